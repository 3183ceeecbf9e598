// The keys of the CDU bezel and the boxes the CDU gauge tests its clicks against, in pixels from
// the pop-up's bottom-left corner (y up): a click hits a key when left <= x < right and
// bottom <= y < top. The boxes do not overlap. The bezel image is drawn from the same table, so
// its keys lie where the gauge looks for them.
#pragma once

#include <string>
#include <vector>

namespace VorlundQ8 {

enum class CduKeyGroup { Line, Mode, Numeric, Alphabetic };

struct CduKeyBox {
    // As the bezel labels the key: "L1".."R6", "INIT REF" and the other mode keys, "A".."Z",
    // "0".."9", ".", "+/-", "SP", "DEL", "/", "CLR".
    std::string name;
    CduKeyGroup group;
    int left, right, bottom, top;
};

inline std::vector<CduKeyBox> cduKeyBoxes() {
    std::vector<CduKeyBox> keys;
    const int lineBottoms[] = {614, 580, 546, 513, 480, 446};
    for (int line = 0; line < 6; ++line) {
        const std::string number = std::to_string(line + 1);
        keys.push_back({"L" + number, CduKeyGroup::Line, 8, 42, lineBottoms[line], lineBottoms[line] + 17});
        keys.push_back({"R" + number, CduKeyGroup::Line, 412, 446, lineBottoms[line], lineBottoms[line] + 17});
    }
    // A grid of columns (x ranges) and rows (y ranges); an empty name is no key.
    auto addGrid = [&](CduKeyGroup group, const std::vector<std::vector<int>>& columns,
                       const std::vector<std::vector<int>>& rows, const std::vector<std::vector<std::string>>& names) {
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < columns.size(); ++column)
                if (!names[row][column].empty())
                    keys.push_back({names[row][column], group, columns[column][0], columns[column][1], rows[row][0],
                                    rows[row][1]});
    };
    addGrid(CduKeyGroup::Mode, {{60, 114}, {115, 169}, {169, 223}, {228, 282}, {284, 338}, {340, 394}},
            {{340, 376}, {295, 331}, {250, 286}, {205, 241}},
            {{"INIT REF", "RTE", "DEP ARR", "ALTN", "VNAV", ""},
             {"FIX", "LEGS", "HOLD", "FMC COMM", "PROG", "EXEC"},
             {"MENU", "NAV RAD", "", "", "", ""},
             {"PREV PAGE", "NEXT PAGE", "", "", "", ""}});
    addGrid(CduKeyGroup::Numeric, {{50, 82}, {92, 124}, {135, 167}}, {{160, 196}, {114, 150}, {69, 105}, {23, 59}},
            {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "+/-"}});
    addGrid(CduKeyGroup::Alphabetic, {{176, 208}, {221, 253}, {266, 298}, {310, 342}, {356, 388}},
            {{248, 284}, {205, 241}, {160, 196}, {114, 150}, {69, 105}, {23, 59}},
            {{"A", "B", "C", "D", "E"},
             {"F", "G", "H", "I", "J"},
             {"K", "L", "M", "N", "O"},
             {"P", "Q", "R", "S", "T"},
             {"U", "V", "W", "X", "Y"},
             {"Z", "SP", "DEL", "/", "CLR"}});
    return keys;
}

} // namespace VorlundQ8
