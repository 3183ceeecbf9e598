// The formats of what the crew types into the CDU's fields, one library for every page: numbers,
// whole entries of several items, and positions. Every reader refuses what its type cannot hold (an
// integer of more than nine digits) and what is no number (NAN, INF, 1E40).
#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace VorlundQ8 {

// Numbers read as scanf's conversions read them ("%d", "%f": blanks skipped, a sign allowed, the
// leading number taken).

std::optional<int> leadingInteger(const std::string& text);
std::optional<double> leadingNumber(const std::string& text);
// The whole text as one such number, blanks around it allowed: "35X" and "350.5" are no integer, "2.0X"
// and "1E2" no number.
std::optional<int> wholeInteger(const std::string& text);
std::optional<double> wholeNumber(const std::string& text);

// An entry of several items read by a scanf format ("%d", "%f", "%c%f", "%d/%d" ...): an entry counts
// only when every item is filled, every number is finite, and nothing but blanks follows the last item:
// "35X" or "350.5" is no entry of "%d", where the conversion alone would take 35 or 350. Conversions of
// integers carry a width of at most nine digits, so that the number always fits an int.
namespace detail {
template <class Field> bool isFiniteField(const Field* field) {
    if constexpr (std::is_floating_point_v<Field>)
        return std::isfinite(*field);
    else
        return true;
}
} // namespace detail

// True when `format` fills all of `fields` from the whole of `text` and no floating field is NaN or
// infinite.
template <class... Fields> bool scanEntry(const std::string& text, const char* format, Fields*... fields) {
    int consumed = -1;
    const std::string whole = std::string(format) + "%n";
    const int filled = std::sscanf(text.c_str(), whole.c_str(), fields..., &consumed);
    return filled == static_cast<int>(sizeof...(Fields)) && consumed >= 0 &&
           text.find_first_not_of(' ', static_cast<std::size_t>(consumed)) == std::string::npos &&
           (detail::isFiniteField(fields) && ...);
}

// Figures typed as the line shows them, the whole entry and nothing else: no sign, blank or exponent.
// One to `maximumDigits` digits, within [lowest, highest].
std::optional<int> digitsEntry(const std::string& text, std::size_t maximumDigits, int lowest, int highest);
// At most two digits and one decimal ("2", "1.5", ".5"), within [lowest, highest].
std::optional<double> tenthsEntry(const std::string& text, double lowest, double highest);

// The whole number a text begins with, as "%d" reads it but without blanks or a plus sign ("090X" is 90,
// with `end` at the X); none when it begins with no number or the number does not fit.
std::optional<int> integerPrefix(const std::string& text, std::size_t* end = nullptr);
// "/10" or "/10.5": a distance in nautical miles above 0 and at most `longestNm`.
std::optional<double> slashDistanceEntry(const std::string& text, double longestNm);
// "1230Z": a number followed by Z; its hours of the day, none outside 0000Z to 2359Z.
bool isTimeOfDayEntry(const std::string& text);
std::optional<double> timeOfDayEntry(const std::string& text);
// "FL350" (hundreds of feet) or "5000" (feet): feet above 0 and at most `highestFt`.
std::optional<double> altitudeEntryFt(const std::string& text, int highestFt);

// A cruise altitude: FL350, 350 (hundreds of feet), 9500 or 35000 (feet, cut to tens); above 0.
std::optional<double> cruiseAltitudeEntryFt(const std::string& text);

// "250" (a CAS in knots) or "/.84" (a Mach number after a slash), as "%f" reads each.
struct SpeedEntry {
    bool mach = false;
    float value = 0.0f;
};
std::optional<SpeedEntry> speedOrMachEntry(const std::string& text);

// An altitude constraint as typed: feet ("12000") or a level ("FL120") of at most five digits, followed by A
// (at or above) or B (at or below), or by nothing (at).
struct AltitudeConstraintEntry {
    int feet = 0;
    char kind = ' '; // 'A', 'B', or ' ' for at
};
std::optional<AltitudeConstraintEntry> altitudeConstraintEntry(std::string text);
// SPEED/ALTITUDE ("250/10000A"), SPEED/ ("250/"), /ALTITUDE or ALTITUDE alone, the speed in at most five
// digits; at least one of them given.
struct SpeedAltitudeEntry {
    std::optional<int> speedKt;
    std::optional<AltitudeConstraintEntry> altitude;
};
std::optional<SpeedAltitudeEntry> speedAltitudeEntry(const std::string& text);

// The items of an entry between slashes, empty ones too: "ABC/" is two, the second empty.
std::vector<std::string> slashItems(const std::string& text);
// "ABC090": a place's ident before the last three characters, which begin with the bearing's figures.
struct PlaceBearingEntry {
    std::string place;
    int bearingDegrees = 0;
};
std::optional<PlaceBearingEntry> placeBearingEntry(const std::string& item);

// A position typed as degrees and decimal minutes, "N4730.5W12218.3" (two and three digits of degrees,
// minutes of at most four characters), or, where a field takes it, as whole degrees, "N47W122".
struct LatLonEntry {
    bool withMinutes = false;
    char northSouth = 'N';
    char eastWest = 'E';
    int latitudeDegrees = 0; // as typed
    int longitudeDegrees = 0;
    double latitudeMinutes = 0.0;
    double longitudeMinutes = 0.0;

    // Degrees north and east (south and west negative), when the entry names a place: minutes under 60 and
    // at most 90 degrees of latitude and 180 of longitude, none of them negative.
    std::optional<std::pair<double, double>> degrees() const;
};
// The hemisphere letters must be N or S, then E or W; the degrees-and-minutes form is read first.
std::optional<LatLonEntry> readLatLon(const std::string& text, bool wholeDegreesToo);

} // namespace VorlundQ8
