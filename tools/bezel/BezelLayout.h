// Where the CDU bezel image has its screen and keys, in pixels from its bottom-left corner
// (the pop-up window's coordinates): each key lies inside the box that the CDU gauge tests
// its clicks against, left <= x < right and bottom <= y < top.
#pragma once

#include <vector>

namespace bezel {

constexpr int imageWidth = 450;
constexpr int imageHeight = 730;

// The gauge draws its 360 x 288 screen 45 pixels in from the left and down from the top.
constexpr int screenLeft = 45;
constexpr int screenRight = 405;
constexpr int screenTop = 685;
constexpr int screenBottom = 397;

// The EXEC lamp the gauge lights while a modification is pending.
constexpr int execLampLeft = 350;
constexpr int execLampRight = 380;
constexpr int execLampBottom = 320;
constexpr int execLampTop = 326;

struct KeyBox {
    const char* label; // lines separated by '\n'
    int left, right, bottom, top;
    int labelSize;     // pixels
};

inline std::vector<KeyBox> keyBoxes() {
    std::vector<KeyBox> keys;
    // Line select keys beside the screen.
    const int lineBottoms[] = {614, 580, 546, 513, 480, 446};
    for (int line = 0; line < 6; ++line) {
        static const char* left[] = {"L1", "L2", "L3", "L4", "L5", "L6"};
        static const char* right[] = {"R1", "R2", "R3", "R4", "R5", "R6"};
        keys.push_back({left[line], 8, 42, lineBottoms[line], lineBottoms[line] + 17, 9});
        keys.push_back({right[line], 412, 446, lineBottoms[line], lineBottoms[line] + 17, 9});
    }
    // Mode keys.
    const int modeColumns[][2] = {{60, 114}, {115, 169}, {169, 223}, {228, 282}, {284, 338}, {340, 394}};
    const int modeRows[][2] = {{340, 376}, {295, 331}, {250, 286}, {205, 241}};
    const char* modeLabels[4][6] = {{"INIT\nREF", "RTE", "DEP\nARR", "ALTN", "VNAV", nullptr},
                                    {"FIX", "LEGS", "HOLD", "FMC\nCOMM", "PROG", "EXEC"},
                                    {"MENU", "NAV\nRAD", nullptr, nullptr, nullptr, nullptr},
                                    {"PREV\nPAGE", "NEXT\nPAGE", nullptr, nullptr, nullptr, nullptr}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            if (modeLabels[row][column])
                keys.push_back({modeLabels[row][column], modeColumns[column][0], modeColumns[column][1],
                                modeRows[row][0], modeRows[row][1], 10});
    // Numeric keys.
    const int numericColumns[][2] = {{50, 82}, {92, 124}, {135, 167}};
    const int numericRows[][2] = {{160, 196}, {114, 150}, {69, 105}, {23, 59}};
    const char* numericLabels[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "+/-"}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            keys.push_back({numericLabels[row][column], numericColumns[column][0], numericColumns[column][1],
                            numericRows[row][0], numericRows[row][1], column == 2 && row == 3 ? 11 : 16});
    // Alphabetic keys.
    const int alphaColumns[][2] = {{176, 208}, {221, 253}, {266, 298}, {310, 342}, {356, 388}};
    const int alphaRows[][2] = {{248, 284}, {205, 241}, {160, 196}, {114, 150}, {69, 105}, {23, 59}};
    const char* alphaLabels[6][5] = {{"A", "B", "C", "D", "E"}, {"F", "G", "H", "I", "J"},
                                     {"K", "L", "M", "N", "O"}, {"P", "Q", "R", "S", "T"},
                                     {"U", "V", "W", "X", "Y"}, {"Z", "SP", "DEL", "/", "CLR"}};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column) {
            const char* label = alphaLabels[row][column];
            keys.push_back({label, alphaColumns[column][0], alphaColumns[column][1], alphaRows[row][0],
                            alphaRows[row][1], label[1] ? 11 : 16});
        }
    return keys;
}

} // namespace bezel
