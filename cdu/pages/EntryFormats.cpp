#include "cdu/pages/EntryFormats.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

std::optional<int> leadingInteger(const std::string& text) {
    int value = 0;
    char following = 0;
    // Nine digits always fit an int; a tenth digit following them means the number does not.
    const int fields = std::sscanf(text.c_str(), "%9d%c", &value, &following);
    if (fields < 1 || (fields == 2 && std::isdigit(static_cast<unsigned char>(following))))
        return std::nullopt;
    return value;
}

std::optional<double> leadingNumber(const std::string& text) {
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Nothing but blanks from `from` on, and nothing but digits, signs and a point before: a crew types no
// exponent.
bool wholeNumberText(const std::string& text, int from) {
    return from >= 0 && text.find_first_not_of(' ', static_cast<std::size_t>(from)) == std::string::npos &&
           text.find_first_not_of(" +-.0123456789") == std::string::npos;
}

} // namespace

std::optional<int> wholeInteger(const std::string& text) {
    int value = 0;
    int consumed = -1;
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
    if (std::sscanf(text.c_str(), "%c%2d%4f%c%3d%4f", &entry.northSouth, &entry.latitudeDegrees,
                    &latitudeMinutes, &entry.eastWest, &entry.longitudeDegrees, &longitudeMinutes) == 6 &&
        isNorthSouth(entry.northSouth) && isEastWest(entry.eastWest)) {
        entry.withMinutes = true;
        entry.latitudeMinutes = latitudeMinutes;
        entry.longitudeMinutes = longitudeMinutes;
        return entry;
    }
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
    const double latitude = latitudeDegrees + latitudeMinutes / 60.0;
    const double longitude = longitudeDegrees + longitudeMinutes / 60.0;
    if (!(latitude >= 0.0 && latitude <= 90.0 && longitude >= 0.0 && longitude <= 180.0))
        return std::nullopt;
    return std::make_pair(northSouth == 'S' ? -latitude : latitude, eastWest == 'W' ? -longitude : longitude);
}

} // namespace VorlundQ8
