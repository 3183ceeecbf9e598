// The colours of the navigation display (red, green, blue, alpha).
#pragma once

namespace VorlundQ8 {

struct NdColour {
    float red, green, blue, alpha;
};

namespace NdColours {
constexpr NdColour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr NdColour green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr NdColour magenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr NdColour cyan{100.0f / 255.0f, 239.0f / 255.0f, 241.0f / 255.0f, 1.0f};
constexpr NdColour yellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr NdColour amber{0.88f, 0.88f, 0.4f, 1.0f};
constexpr NdColour brightCyan{0.0f, 239.0f / 255.0f, 241.0f / 255.0f, 1.0f};
} // namespace NdColours

// glColor4f of the colour.
void setColour(const NdColour& colour);

} // namespace VorlundQ8
