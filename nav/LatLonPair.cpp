#include "nav/LatLonPair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

namespace {

double clampUnit(double x) {
    return std::max(-1.0, std::min(1.0, x));
}

// A course measured anticlockwise, as the textbook formulas with west-positive longitudes want it.
double anticlockwise(double course) {
    return (360.0 - course * kDegreesPerRadian) * kRadiansPerDegree;
}

// Whole degrees and minutes, truncated to tenths of a minute. The small epsilon keeps exact decimal
// inputs exact (2.3 degrees is 02°18.0, not 02°17.9; 15 degrees, which comes back from radians as
// 14.999999999999998, is 15°00.0) without moving a truncated value by a printable amount. Degrees and
// minutes are cut from one count of tenths so that a carry reaches the degrees.
struct TextParts {
    int wholeDegrees;
    double minutes;
};
TextParts textParts(double radians) {
    const int tenthsPerDegree = 600;
    double degrees = std::fabs(radians * kDegreesPerRadian);
    long tenths = static_cast<long>(degrees * tenthsPerDegree + 1e-7);
    return {static_cast<int>(tenths / tenthsPerDegree), (tenths % tenthsPerDegree) / 10.0};
}

} // namespace

LatLonPair LatLonPair::fromDegrees(double latitudeDegrees, double longitudeDegrees) {
    return LatLonPair(latitudeFromDegrees(latitudeDegrees), longitudeFromDegrees(longitudeDegrees));
}

units::NauticalMiles LatLonPair::distanceTo(const LatLonPair& other) const {
    double sinHalfLat = std::sin((lat_ - other.lat_) / 2.0);
    double sinHalfLon = std::sin((lon_ - other.lon_) / 2.0);
    double a = sinHalfLat * sinHalfLat + std::cos(lat_) * std::cos(other.lat_) * sinHalfLon * sinHalfLon;
    return units::NauticalMiles(2.0 * kEarthRadiusNm * std::asin(std::sqrt(std::max(0.0, std::min(1.0, a)))));
}

Angle<5> LatLonPair::courseTo(const LatLonPair& other) const {
    double lat1 = lat_, lat2 = other.lat_;
    if (std::cos(lat1) <= 0.001)
        return Angle<5>(lat1 > 0.0 ? kPi : 0.0);
    if (std::cos(lat2) <= 0.001)
        return Angle<5>(lat2 > 0.0 ? 0.0 : kPi);
    double deltaLon = lon_ - other.lon_;
    double course = kTwoPi - std::atan2(std::sin(deltaLon) * std::cos(lat2),
                                        std::cos(lat1) * std::sin(lat2) -
                                            std::sin(lat1) * std::cos(lat2) * std::cos(deltaLon));
    return Angle<5>(course);
}

bool LatLonPair::operator==(const LatLonPair& other) const {
    return distanceTo(other).m_rep <= kSamePositionNm;
}

std::string LatLonPair::text() const {
    TextParts latitude = textParts(lat_);
    TextParts longitude = textParts(lon_);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%c%02i\260%04.1f%c%03i\260%04.1f", lat_ > 0.0 ? 'N' : 'S',
                  latitude.wholeDegrees, latitude.minutes, lon_ > 0.0 ? 'E' : 'W', longitude.wholeDegrees,
                  longitude.minutes);
    return buffer;
}

LatLonPair destinationPoint(const LatLonPair& start, double trueCourse, units::NauticalMiles distance) {
    double angular = distance.m_rep * kPi / 10800.0;
    double course = anticlockwise(trueCourse);
    double lat1 = start.lat_;
    double lat = std::asin(clampUnit(std::sin(lat1) * std::cos(angular) +
                                     std::cos(lat1) * std::sin(angular) * std::cos(course)));
    double deltaLon = std::atan2(std::sin(course) * std::sin(angular) * std::cos(lat1),
                                 std::cos(angular) - std::sin(lat1) * std::sin(lat));
    double lon = floorMod(start.lon_ - deltaLon + kPi, kTwoPi) - kPi;
    // floorMod of a tiny negative value rounds up to 2 pi, which would give +pi.
    if (lon >= kPi)
        lon -= kTwoPi;
    return LatLonPair(Angle<1>(lat), Angle<2>(lon));
}

namespace {

// Where the two course lines meet, into `meeting`; otherwise why not.
const char* intersect(const LatLonPair& p1, double course13, const LatLonPair& p2, double course23,
                      LatLonPair& meeting) {
    double d12 = p1.distanceTo(p2).m_rep;
    double crs12 = p1.courseTo(p2);
    double crs21 = p2.courseTo(p1);
    double a1 = anticlockwise(course13) - anticlockwise(crs12);
    double a2 = anticlockwise(crs21) - anticlockwise(course23);
    double a3 = kPi - a1 - a2;
    const double tiny = 2.220446e-16;
    if (std::fabs(std::sin(a1)) <= tiny && std::fabs(std::sin(a2)) <= tiny)
        return "infinity of intersections";
    if (std::sin(a1) * std::sin(a2) < 0.0)
        return "intersection ambiguous";
    // Parallel lines never meet; lines that meet only behind both origins have no intersection
    // ahead either. Neither must yield a point (the formulas would give infinity or a point behind).
    if (std::fabs(std::sin(a3)) <= tiny)
        return "intersection ambiguous";
    double d13 = d12 * std::sin(a2) / std::sin(a3);
    double d23 = d12 * std::sin(a1) / std::sin(a3);
    if (d13 < 0.0 && d23 < 0.0)
        return "intersection ambiguous";
    LatLonPair p = destinationPoint(p1, course13, d13);
    LatLonPair q = destinationPoint(p2, course23, d23);
    if (p.distanceTo(q).m_rep > 1.0)
        return "projection error too large";
    meeting = p;
    return nullptr;
}

} // namespace

LatLonPair radialIntersection(const LatLonPair& p1, double course13, const LatLonPair& p2, double course23) {
    LatLonPair meeting;
    if (const char* failure = intersect(p1, course13, p2, course23, meeting))
        throw std::runtime_error(failure);
    return meeting;
}

std::optional<LatLonPair> findRadialIntersection(const LatLonPair& p1, double course13, const LatLonPair& p2,
                                                 double course23, const char** why) {
    LatLonPair meeting;
    if (const char* failure = intersect(p1, course13, p2, course23, meeting)) {
        if (why != nullptr)
            *why = failure;
        return std::nullopt;
    }
    return meeting;
}

LatLonPair intermediatePoint(const LatLonPair& p1, const LatLonPair& p2, double fraction) {
    // On unit vectors: the angle between them from atan2 stays exact near 0 and near pi, where the
    // haversine distance loses half its digits.
    const double x1 = std::cos(p1.lat_) * std::cos(p1.lon_), y1 = std::cos(p1.lat_) * std::sin(p1.lon_);
    const double z1 = std::sin(p1.lat_);
    const double x2 = std::cos(p2.lat_) * std::cos(p2.lon_), y2 = std::cos(p2.lat_) * std::sin(p2.lon_);
    const double z2 = std::sin(p2.lat_);
    const double crossX = y1 * z2 - z1 * y2, crossY = z1 * x2 - x1 * z2, crossZ = x1 * y2 - y1 * x2;
    const double sinD = std::sqrt(crossX * crossX + crossY * crossY + crossZ * crossZ);
    const double cosD = x1 * x2 + y1 * y2 + z1 * z2;
    // Below this the two points lie within a centimetre of each other or of each other's antipode,
    // and the division below would magnify rounding into thousands of miles.
    if (sinD < 1e-9) {
        if (cosD > 0.0)
            return p1;
        // Antipodes have a great circle in every direction: take the one due north from p1.
        return destinationPoint(p1, 0.0, units::NauticalMiles(fraction * 10800.0));
    }
    const double d = std::atan2(sinD, cosD);
    const double a = std::sin((1.0 - fraction) * d) / sinD;
    const double b = std::sin(fraction * d) / sinD;
    const double x = a * x1 + b * x2;
    const double y = a * y1 + b * y2;
    const double z = a * z1 + b * z2;
    return LatLonPair(Angle<1>(std::atan2(z, std::sqrt(x * x + y * y))), Angle<2>(std::atan2(y, x)));
}

} // namespace Navigation
} // namespace Corvane
