// One character cell of the CDU screen, and the values its fields and the writers take.
#pragma once

#include <cstdint>

namespace Corvane::CDU {

// Colour of a cell; the gauge and the HTML page give each index its drawing colour.
enum class Colour : int32_t {
    Black = 0,
    Cyan = 1,
    Red = 2,
    Yellow = 3,
    Green = 4,
    Magenta = 5,
    Amber = 6,
    White = 7,
};

// Character size of a cell.
enum class TextSize : int32_t {
    Large = 0,
    Small = 1,
};

// Alignment taken by the writers.
enum class Align : int {
    Left = 0,
    Centre = 1,
    Right = 2,
};

struct ScreenCell {
    // 0 and the space are blank; 176 (and the CDU font's 28) is the degree sign, 29 an entry box.
    unsigned char character = 0;
    Colour colour = Colour::White;
    TextSize size = TextSize::Large;
    // Stored and copied with the cell; nothing draws it.
    unsigned char attribute = 0;
};

inline bool operator==(const ScreenCell& a, const ScreenCell& b) {
    return a.character == b.character && a.colour == b.colour && a.size == b.size &&
           a.attribute == b.attribute;
}
inline bool operator!=(const ScreenCell& a, const ScreenCell& b) {
    return !(a == b);
}

} // namespace Corvane::CDU
