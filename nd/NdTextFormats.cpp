/*
 * Turns raw numbers into the display's fixed text fields. Every formatter goes through one
 * snprintf helper with a 32-byte buffer. Only the two time formatters share timeOfDayDigits.
 */
#include "nd/NdTextFormats.h"

#include "nd/CompassGeometry.h"

#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

namespace {

constexpr int hoursPerDay = 24;
constexpr int minutesPerHour = 60;
constexpr double decimalsDropFromNm = 100.0;

// snprintf always terminates the buffer, so output longer than 31 characters is cut off rather
// than overflowing.
template <typename... Values> std::string printed(const char* format, Values... values) {
    char text[32];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

int timeOfDayDigits(double hours) {
    // Minutes come from the whole product, not the fraction. For 13.99 hours, floor gives 13 and
    // 60 * 13.99 = 839.4 truncates to 839, which modulo 60 is 59, so the result is 1359.
    const int wholeHours = static_cast<int>(std::floor(hours)) % hoursPerDay;
    const int minutes = static_cast<int>(minutesPerHour * hours) % minutesPerHour;
    return wholeHours * 100 + minutes;
}

std::string waypointBoxTimeText(double hours) {
    // A time of exactly 0 also shows dashes. For 1.5 hours the digits are 130, and zero padding
    // prints "0130 Z".
    return hours > 0 ? printed("%04d Z", timeOfDayDigits(hours)) : "----- Z";
}

std::string dataLineTimeText(double hours) {
    return hours > 0 ? printed("%04dZ", timeOfDayDigits(hours)) : "----Z";
}

std::string waypointDistanceText(double nauticalMiles) {
    // The two distance texts differ from 100 NM on: 123.6 rounds here to "124 NM", but
    // dmeDistanceText truncates it to "123".
    return nauticalMiles < decimalsDropFromNm ? printed("%3.1f NM", nauticalMiles)
                                              : printed("%.0f NM", nauticalMiles);
}

std::string dmeDistanceText(double nauticalMiles) {
    return nauticalMiles >= decimalsDropFromNm ? printed("%d", static_cast<int>(nauticalMiles))
                                               : printed("%3.1f", nauticalMiles);
}

std::string navFrequencyText(int tenKilohertz) {
    return printed("%5.2f", tenKilohertz / 100.0);
}

std::string adfFrequencyText(int kilohertz) {
    return printed("%4.1f", static_cast<double>(kilohertz));
}

std::string alignmentTimeText(int seconds) {
    return printed("%2d:%02d", seconds / 60, seconds % 60);
}

std::string windText(double directionDegrees, double speedKnots) {
    // The direction goes through normalisedDegrees before truncation to an int. The speed is
    // truncated too, so 34.9 knots shows as " 34".
    return printed("%03d/%3d", static_cast<int>(normalisedDegrees(directionDegrees)),
                   static_cast<int>(speedKnots));
}

std::string quarterRangeText(double rangeNm) {
    constexpr double decimalsBelowNm = 20.0;
    // Range 50 gives a quarter of 12.5, which is truncated to "12".
    return rangeNm < decimalsBelowNm ? printed("%2.1f", rangeNm / 4)
                                     : printed("%d", static_cast<int>(rangeNm / 4));
}

std::string fieldText(const char* format, double value) {
    return printed(format, static_cast<int>(value));
}

} // namespace VorlundQ8
