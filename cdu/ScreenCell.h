// One character cell of the CDU screen, and the values its fields and the writers take.
#pragma once

#include <cstdint>

namespace Corvane::CDU {

struct ScreenCell {
    // 0 and the space are blank; 176 (and the CDU font's 28) is the degree sign, 29 an entry box.
    unsigned char character = 0;
    int32_t colour = 7;
    int32_t size = 0;
    // Stored and copied with the cell; nothing draws it.
    unsigned char attribute = 0;
};

inline bool operator==(const ScreenCell& a, const ScreenCell& b) {
    return a.character == b.character && a.colour == b.colour && a.size == b.size && a.attribute == b.attribute;
}
inline bool operator!=(const ScreenCell& a, const ScreenCell& b) { return !(a == b); }

// Colour indexes of a cell.
struct Colour {
    static constexpr int Black = 0;
    static constexpr int Cyan = 1;
    static constexpr int Red = 2;
    static constexpr int Yellow = 3;
    static constexpr int Green = 4;
    static constexpr int Magenta = 5;
    static constexpr int Amber = 6;
    static constexpr int White = 7;
};

// Character sizes of a cell.
struct TextSize {
    static constexpr int Large = 0;
    static constexpr int Small = 1;
};

// Alignments taken by the writers.
struct Align {
    static constexpr int Left = 0;
    static constexpr int Centre = 1;
    static constexpr int Right = 2;
};

} // namespace Corvane::CDU
