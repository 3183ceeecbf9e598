// How the navigation display writes its numbers.
#pragma once

#include <string>

namespace VorlundQ8 {

// A time of day as HHMM: hours modulo 24 and truncated minutes; hours may exceed 24 (25.5 is 130).
int timeOfDayDigits(double hours);
// "HHMM Z" in the active-waypoint box, "HHMMZ" on a DATA line; dashes for a time not predicted (0 or less).
std::string waypointBoxTimeText(double hours);
std::string dataLineTimeText(double hours);
// A distance to a waypoint: one decimal below 100 NM ("12.3 NM"), none from 100 on ("123 NM").
std::string waypointDistanceText(double nauticalMiles);
// A DME distance: one decimal below 100 NM ("12.3"), whole miles truncated from 100 on ("123").
std::string dmeDistanceText(double nauticalMiles);
// A VOR or ILS frequency from its 10-kHz value: 11030 is "110.30".
std::string navFrequencyText(int tenKilohertz);
// An ADF frequency in kHz: 350 is "350.0".
std::string adfFrequencyText(int kilohertz);
// Seconds as minutes and seconds: 725 is "12:05".
std::string alignmentTimeText(int seconds);
// Wind direction (degrees, from where it blows) and speed: "270/ 35".
std::string windText(double directionDegrees, double speedKnots);
// A quarter of the range, beside the inner range marks: "2.5" below 20 NM, whole miles from there ("10").
std::string quarterRangeText(double rangeNm);
// A truncated number in a field: "%3d" (speeds), "%03d" (courses and headings), "%5d" (altitudes).
std::string fieldText(const char* format, double value);

} // namespace VorlundQ8
