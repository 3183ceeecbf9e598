// Texts of the performance pages: bounded formatting, numbers brought safely to whole units, times
// of day and the CDU font's special characters. Nothing here writes beyond a screen row.
#pragma once

#include "cdu/ScreenCell.h"

#include <string>

namespace VorlundQ8 {

// The screen codes the performance pages write with.
namespace PageStyle {
using Align = Corvane::CDU::Align;
using Colour = Corvane::CDU::Colour;
using TextSize = Corvane::CDU::TextSize;
constexpr Colour White = Colour::White;
constexpr Colour Green = Colour::Green;
constexpr Colour Magenta = Colour::Magenta;
constexpr TextSize Large = TextSize::Large;
constexpr TextSize Small = TextSize::Small;
} // namespace PageStyle

// The CDU font's degree glyph and entry box.
constexpr char degreeGlyph = 28;
constexpr char entryBox = 29;

// printf into a bounded buffer, cut to the 24 columns of a row.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Truncated toward zero, limited to eight digits either way; not a number gives 0. A value shown
// with "%d" never overflows the conversion or the row.
int truncated(double value);

// "%04d" of HH x 100 + MM: HH the whole hours modulo 24, MM the truncated minutes modulo 60.
std::string timeOfDay(double hours);

// `count` entry boxes; the weight field is three boxes, a point and one box.
std::string entryBoxes(int count);
std::string weightBoxes();

// A degree glyph followed by "C".
std::string degreesCelsius();

// The 24 dashes of the separating label.
std::string separatorLine();

// An angle in degrees brought into [0, 360) by x - 360 floor(x / 360); not a number gives 0.
double degrees360(double degrees);
// The same, truncated.
int wholeDegrees360(double degrees);

} // namespace VorlundQ8
