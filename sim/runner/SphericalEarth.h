// Great-circle geometry on a sphere, in degrees and nautical miles, for the runner's flight model
// and its GPS.
#pragma once

#include <algorithm>
#include <cmath>

namespace runner::earth {

// Radius of the sphere in nautical miles; distances and central angles convert through it.
constexpr double pi = 3.14159265358979323846;
constexpr double radiusNm = 3440.065;

inline double radians(double degrees) {
    return degrees * pi / 180.0;
}
inline double degrees(double radians) {
    return radians * 180.0 / pi;
}
// Into [0, 360) and into [-180, 180].
inline double wrap360(double degrees) {
    // The floor keeps the result non-negative for negative input: -30 gives -30 - 360 * (-1) =
    // 330, and 360 itself gives 0.
    return degrees - 360.0 * std::floor(degrees / 360.0);
}
inline double wrap180(double degrees) {
    // std::remainder rounds the quotient to the nearest integer, so 190 gives -170. An exact half
    // rounds to even, so 180 stays 180 while 540 gives -180.
    return std::remainder(degrees, 360.0);
}

struct Point {
    double latitudeDegrees;
    double longitudeDegrees;
};

// Forward azimuth of the great circle from the first point toward the second, wrapped into [0,
// 360). atan2 resolves the quadrant, and two equal points give atan2(0, 0) = 0.
inline double initialTrueCourseDegrees(const Point& from, const Point& to) {
    const double lat1 = radians(from.latitudeDegrees), lat2 = radians(to.latitudeDegrees);
    const double dLon = radians(to.longitudeDegrees - from.longitudeDegrees);
    return wrap360(degrees(
        std::atan2(std::sin(dLon) * std::cos(lat2),
                   std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon))));
}

// Haversine distance, which stays accurate for short legs.
inline double distanceNm(const Point& from, const Point& to) {
    const double lat1 = radians(from.latitudeDegrees), lat2 = radians(to.latitudeDegrees);
    const double dLat = lat2 - lat1, dLon = radians(to.longitudeDegrees - from.longitudeDegrees);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // The min clamps a rounding excess of sqrt(h) above 1 for nearly antipodal points, where asin
    // would otherwise return NaN.
    return 2.0 * radiusNm * std::asin(std::min(1.0, std::sqrt(h)));
}

inline Point destination(const Point& from, double trueCourseDegrees, double distanceNm) {
    // The distance becomes the central angle in radians.
    const double angle = distanceNm / radiusNm;
    const double lat1 = radians(from.latitudeDegrees), lon1 = radians(from.longitudeDegrees);
    const double course = radians(trueCourseDegrees);
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(angle) + std::cos(lat1) * std::sin(angle) * std::cos(course));
    const double lon2 = lon1 + std::atan2(std::sin(course) * std::sin(angle) * std::cos(lat1),
                                          std::cos(angle) - std::sin(lat1) * std::sin(lat2));
    // Wrapping keeps the longitude in [-180, 180] when the track crosses the antimeridian.
    return {degrees(lat2), wrap180(degrees(lon2))};
}

} // namespace runner::earth
