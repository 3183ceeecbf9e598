/*
 * Helpers that turn numbers and glyphs into the fixed-width texts of the performance pages. Each
 * text is limited to one 24-column row.
 */
#include "perf/pages/PageText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace VorlundQ8 {

namespace {
constexpr int rowWidth = 24;
constexpr double largestShown = 99999999.0;
} // namespace

std::string formatText(const char* format, ...) {
    // Twenty-four characters plus the terminator. vsnprintf cuts any longer output to fit.
    char buffer[rowWidth + 1] = {0};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

int truncated(double value) {
    if (std::isnan(value))
        return 0;
    if (value > largestShown)
        return static_cast<int>(largestShown);
    if (value < -largestShown)
        return static_cast<int>(-largestShown);
    return static_cast<int>(value);
}

std::string timeOfDay(double hours) {
    if (!std::isfinite(hours))
        hours = 0;
    // Adding 24 or 60 before the final modulo brings negative times into range. For example, 25.5
    // h shows as "0130", and -0.25 h gives hours -1 → 23 and minutes -15 → 45, shown as "2345".
    const int wholeHours = static_cast<int>(std::fmod(std::floor(hours), 24.0) + 24.0) % 24;
    const int minutes = static_cast<int>(std::fmod(std::trunc(hours * 60.0), 60.0) + 60.0) % 60;
    return formatText("%04d", wholeHours * 100 + minutes);
}

std::string entryBoxes(int count) {
    // A negative count gives an empty string.
    return std::string(static_cast<size_t>(count < 0 ? 0 : count), entryBox);
}

std::string weightBoxes() {
    return entryBoxes(3) + "." + entryBoxes(1);
}

std::string degreesCelsius() {
    return std::string(1, degreeGlyph) + "C";
}

std::string separatorLine() {
    return std::string(rowWidth, '-');
}

double degrees360(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    const double wrapped = degrees - 360.0 * std::floor(degrees / 360.0);
    // A tiny negative angle wraps to 360 itself in floating point.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

int wholeDegrees360(double degrees) {
    return static_cast<int>(degrees360(degrees));
}

} // namespace VorlundQ8
