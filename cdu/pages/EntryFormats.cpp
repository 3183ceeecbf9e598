/*
 * Parsers for scratchpad text. Each returns nullopt when the text is not in its format. The
 * "leading" readers stop at the first character that does not belong and accept what follows. The
 * "whole" readers allow only blanks after the number. The digit readers accept ASCII digits only
 * and cap their length before std::stoi. The remaining readers build altitudes, times, positions
 * and constraints on these.
 */
#include "cdu/pages/EntryFormats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

std::optional<int> leadingInteger(const std::string& text) {
    int value = 0;
    char following = 0;
    // Nine digits always fit an int; a tenth digit following them means the number does not.
    const int fields = std::sscanf(text.c_str(), "%9d%c", &value, &following);
    // The %d conversion skips leading blanks. "1234ABC" gives 1234, while "1234567890" fills nine
    // digits, finds '0' next and is refused.
    if (fields < 1 || (fields == 2 && std::isdigit(static_cast<unsigned char>(following))))
        return std::nullopt;
    return value;
}

std::optional<double> leadingNumber(const std::string& text) {
    // The value is read as a float, so "250.3" comes back rounded to float precision. isfinite
    // refuses the "inf" and "nan" that %f accepts.
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Nothing but blanks from `from` on, and nothing but digits, signs and a point before: a crew types no
// exponent.
bool wholeNumberText(const std::string& text, int from) {
    // `from` stays -1 when %n was never reached. The second test scans the whole text, so "1e3",
    // which %lf consumes entirely, is still refused for its 'e'.
    return from >= 0 && text.find_first_not_of(' ', static_cast<std::size_t>(from)) == std::string::npos &&
           text.find_first_not_of(" +-.0123456789") == std::string::npos;
}

} // namespace

std::optional<int> wholeInteger(const std::string& text) {
    int value = 0;
    int consumed = -1;
    // "12 " gives 12; "12A" leaves 'A' after the number and "1234567890" leaves '0' after nine
    // digits, so both are refused.
    if (std::sscanf(text.c_str(), "%9d%n", &value, &consumed) != 1 || !wholeNumberText(text, consumed))
        return std::nullopt;
    return value;
}

std::optional<double> wholeNumber(const std::string& text) {
    double value = 0.0;
    int consumed = -1;
    if (std::sscanf(text.c_str(), "%lf%n", &value, &consumed) != 1 || !std::isfinite(value) ||
        !wholeNumberText(text, consumed))
        return std::nullopt;
    return value;
}

namespace {

// An empty string is not all digits, and neither signs nor blanks count as digits.
bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<int> digitsEntry(const std::string& text, std::size_t maximumDigits, int lowest, int highest) {
    // The length check comes before std::stoi, so it never reads more than maximumDigits digits.
    // For example, ("045", 3, 0, 359) gives 45.
    if (!allDigits(text) || text.size() > maximumDigits)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<double> tenthsEntry(const std::string& text, double lowest, double highest) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string decimals = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Accepted forms are "12", "12.5" and ".5": at most two whole digits and exactly one decimal.
    // "5." and "." are refused.
    if ((!whole.empty() && !allDigits(whole)) || whole.size() > 2 ||
        (point != std::string::npos && (decimals.size() != 1 || !allDigits(decimals))) ||
        (whole.empty() && decimals.empty()))
        return std::nullopt;
    // "2.5" gives 2 + 5 / 10.0 = 2.5, and ".5" gives 0.5.
    const double value =
        (whole.empty() ? 0 : std::stoi(whole)) + (decimals.empty() ? 0 : (decimals[0] - '0') / 10.0);
    // The tolerance keeps a value equal to a bound from being refused for a floating-point
    // rounding difference.
    if (value < lowest - 1e-9 || value > highest + 1e-9)
        return std::nullopt;
    return value;
}

std::optional<int> integerPrefix(const std::string& text, std::size_t* end) {
    int value = 0;
    // std::from_chars skips no blanks and takes no '+', but it takes a '-'. A number too large for
    // int sets an error code and is refused.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    if (end != nullptr)
        *end = static_cast<std::size_t>(result.ptr - text.data());
    return value;
}

std::optional<double> slashDistanceEntry(const std::string& text, double longestNm) {
    if (text.size() < 2 || text[0] != '/')
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + 1, text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !(value > 0.0 && value <= longestNm))
        return std::nullopt;
    return value;
}

bool isTimeOfDayEntry(const std::string& text) {
    std::size_t end = 0;
    // "1230Z" reads 1230, stops at index 4 and finds 'Z' there. A lone "Z" has no number and is
    // refused.
    return integerPrefix(text, &end).has_value() && end < text.size() && text[end] == 'Z';
}

std::optional<double> timeOfDayEntry(const std::string& text) {
    const std::optional<int> number = integerPrefix(text);
    if (!number)
        return std::nullopt;
    // The time is one HHMM number: 1230 gives hours 12 and minutes 30, so 12.5. 2360 is refused
    // for its minutes, and any trailing 'Z' is ignored.
    const int hours = *number / 100;
    const int minutes = *number % 100;
    if (*number < 0 || hours >= 24 || minutes >= 60)
        return std::nullopt;
    return hours + minutes / 60.0;
}

std::optional<double> altitudeEntryFt(const std::string& text, int highestFt) {
    const bool flightLevel = text.rfind("FL", 0) == 0;
    const std::string figure = flightLevel ? text.substr(2) : text;
    std::size_t end = 0;
    const std::optional<int> number = integerPrefix(figure, &end);
    // "FL350" gives 35000 and "8000" gives 8000. Any character after the digits, as in "8000A", is
    // refused.
    if (!number || end != figure.size())
        return std::nullopt;
    const long feet = flightLevel ? 100L * *number : *number;
    if (feet <= 0 || feet > highestFt)
        return std::nullopt;
    return static_cast<double>(feet);
}

namespace {

bool isNorthSouth(char letter) {
    return letter == 'N' || letter == 'S';
}
bool isEastWest(char letter) {
    return letter == 'E' || letter == 'W';
}
bool minutesInRange(double minutes) {
    return minutes >= 0.0 && minutes < 60.0;
}

} // namespace

std::optional<LatLonEntry> readLatLon(const std::string& text, bool wholeDegreesToo) {
    LatLonEntry entry;
    float latitudeMinutes = 0.0f, longitudeMinutes = 0.0f;
    // "N4730.5W12218.3" reads N, 47, 30.5, W, 122 and 18.3. The %c conversions skip no blanks. For
    // "N47W122", %4f fails at 'W', so the scan returns 2 and the whole-degree form is tried next.
    if (std::sscanf(text.c_str(), "%c%2d%4f%c%3d%4f", &entry.northSouth, &entry.latitudeDegrees,
                    &latitudeMinutes, &entry.eastWest, &entry.longitudeDegrees, &longitudeMinutes) == 6 &&
        isNorthSouth(entry.northSouth) && isEastWest(entry.eastWest)) {
        entry.withMinutes = true;
        entry.latitudeMinutes = latitudeMinutes;
        entry.longitudeMinutes = longitudeMinutes;
        return entry;
    }
    // The reset is needed because the failed scan may already have filled some fields.
    entry = LatLonEntry{};
    if (wholeDegreesToo &&
        std::sscanf(text.c_str(), "%c%9d%c%9d", &entry.northSouth, &entry.latitudeDegrees, &entry.eastWest,
                    &entry.longitudeDegrees) == 4 &&
        isNorthSouth(entry.northSouth) && isEastWest(entry.eastWest))
        return entry;
    return std::nullopt;
}

std::optional<std::pair<double, double>> LatLonEntry::degrees() const {
    if (!minutesInRange(latitudeMinutes) || !minutesInRange(longitudeMinutes))
        return std::nullopt;
    // N47 with 30.0 minutes gives 47.5, and S turns it into -47.5. Minutes of 60 or more are
    // refused before this.
    const double latitude = latitudeDegrees + latitudeMinutes / 60.0;
    const double longitude = longitudeDegrees + longitudeMinutes / 60.0;
    if (!(latitude >= 0.0 && latitude <= 90.0 && longitude >= 0.0 && longitude <= 180.0))
        return std::nullopt;
    return std::make_pair(northSouth == 'S' ? -latitude : latitude, eastWest == 'W' ? -longitude : longitude);
}

std::optional<double> cruiseAltitudeEntryFt(const std::string& text) {
    int number = 0;
    double altitude = 0;
    // Three characters are read as hundreds of feet, so "350" gives 35000. Four or five are read
    // as feet cut to tens by integer division, so "12345" gives 12340.
    if (scanEntry(text, "FL%3d", &number))
        altitude = number * 100.0;
    else if (text.size() == 3 && scanEntry(text, "%3d", &number))
        altitude = number * 100.0;
    else if ((text.size() == 4 && scanEntry(text, "%4d", &number)) ||
             (text.size() == 5 && scanEntry(text, "%5d", &number)))
        altitude = number / 10 * 10.0;
    else
        return std::nullopt;
    // A negative or zero altitude would stand as a cruise level that no prediction can fly.
    if (altitude <= 0)
        return std::nullopt;
    return altitude;
}

std::optional<SpeedEntry> speedOrMachEntry(const std::string& text) {
    float value = 0;
    // The slashed form is tried first, so "/.78" sets the first field true and a plain "250"
    // leaves it false.
    if (scanEntry(text, "/%f", &value))
        return SpeedEntry{true, value};
    if (scanEntry(text, "%f", &value))
        return SpeedEntry{false, value};
    return std::nullopt;
}

namespace {

// Digits enough for any speed, altitude or level; more are refused before they are read.
constexpr std::size_t longestConstraintNumber = 5;

// At most five digits keep std::stoi inside int, even after the ×100 applied to a flight level.
bool constraintDigits(const std::string& text) {
    return allDigits(text) && text.size() <= longestConstraintNumber;
}

} // namespace

std::optional<AltitudeConstraintEntry> altitudeConstraintEntry(std::string text) {
    AltitudeConstraintEntry entry;
    // The suffix comes off before the FL prefix, so "FL240B" gives kind 'B' and 24000 feet, and
    // "12000A" gives kind 'A' and 12000 feet.
    if (!text.empty() && (text.back() == 'A' || text.back() == 'B')) {
        entry.kind = text.back();
        text.pop_back();
    }
    int feetPerUnit = 1;
    if (text.rfind("FL", 0) == 0) {
        feetPerUnit = 100;
        text.erase(0, 2);
    }
    if (!constraintDigits(text))
        return std::nullopt;
    entry.feet = std::stoi(text) * feetPerUnit;
    return entry;
}

std::optional<SpeedAltitudeEntry> speedAltitudeEntry(const std::string& text) {
    const std::size_t slash = text.find('/');
    const std::string speedText = slash == std::string::npos ? "" : text.substr(0, slash);
    // "250/10000" gives both values, "/FL100" only the altitude and "250/" only the speed. "250"
    // without a slash is read as an altitude.
    const std::string altitudeText = slash == std::string::npos ? text : text.substr(slash + 1);
    SpeedAltitudeEntry entry;
    if (!altitudeText.empty()) {
        entry.altitude = altitudeConstraintEntry(altitudeText);
        if (!entry.altitude)
            return std::nullopt;
    }
    if (!speedText.empty()) {
        if (!constraintDigits(speedText))
            return std::nullopt;
        entry.speedKt = std::stoi(speedText);
    }
    if (!entry.speedKt && !entry.altitude)
        return std::nullopt;
    return entry;
}

std::vector<std::string> slashItems(const std::string& text) {
    // Starting with one item means the result is never empty: "" gives {""} and "A/B/" gives {"A",
    // "B", ""}.
    std::vector<std::string> items(1);
    for (char character : text) {
        if (character == '/')
            items.emplace_back();
        else
            items.back() += character;
    }
    return items;
}

std::optional<PlaceBearingEntry> placeBearingEntry(const std::string& item) {
    // The last three characters are the bearing and the rest is the place, which this check keeps
    // non-empty: "SEA090" gives "SEA" and 90.
    if (item.size() <= 3)
        return std::nullopt;
    const std::optional<int> bearing = leadingInteger(item.substr(item.size() - 3));
    if (!bearing)
        return std::nullopt;
    return PlaceBearingEntry{item.substr(0, item.size() - 3), *bearing};
}

} // namespace VorlundQ8
