// Where the CDU bezel image has its screen and keys, in pixels from its bottom-left corner
// (the pop-up window's coordinates): each key lies inside the box that the CDU gauge tests
// its clicks against, left <= x < right and bottom <= y < top.
#pragma once

#include "cdu/CduKeys.h"

#include <string>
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
    std::string label; // lines separated by '\n'
    int left, right, bottom, top;
    int labelSize; // pixels
};

// The gauge's keys, each labelled with its name on as many lines as it has words.
inline std::vector<KeyBox> keyBoxes() {
    std::vector<KeyBox> keys;
    for (const VorlundQ8::CduKey& key : VorlundQ8::cduKeys()) {
        std::string label = key.bezelLabel;
        for (char& c : label)
            if (c == ' ')
                c = '\n';
        int size = label.size() == 1 ? 16 : 11;
        if (key.group == VorlundQ8::CduKeyGroup::Line)
            size = 9;
        else if (key.group == VorlundQ8::CduKeyGroup::Mode)
            size = 10;
        keys.push_back({label, key.box.left, key.box.right, key.box.bottom, key.box.top, size});
    }
    return keys;
}

} // namespace bezel
