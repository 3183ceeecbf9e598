// Great-circle distance and course on a spherical earth, as the simulator's navaid look-up and its
// radio receivers measure them.
#pragma once

#include <cmath>

namespace standin::detail {

constexpr double kEarthRadiusNm = 3440.065;
constexpr double kRadiansPerDegree = M_PI / 180.0;

inline double distanceNm(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double phi1 = latitude1 * kRadiansPerDegree, phi2 = latitude2 * kRadiansPerDegree;
    const double dPhi = phi2 - phi1, dLambda = (longitude2 - longitude1) * kRadiansPerDegree;
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return 2.0 * kEarthRadiusNm * std::asin(std::sqrt(std::fmin(1.0, a)));
}

// Initial true course from the first point to the second, degrees in [0, 360).
inline double courseDegrees(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double phi1 = latitude1 * kRadiansPerDegree, phi2 = latitude2 * kRadiansPerDegree;
    const double dLambda = (longitude2 - longitude1) * kRadiansPerDegree;
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    const double course = std::atan2(y, x) / kRadiansPerDegree;
    return course < 0 ? course + 360.0 : course;
}

// The point `distance` NM from the first along the initial true course `course` (degrees).
struct GeoPoint {
    double latitude, longitude;
};
inline GeoPoint destination(double latitude, double longitude, double course, double distance) {
    const double phi1 = latitude * kRadiansPerDegree, lambda1 = longitude * kRadiansPerDegree;
    const double theta = course * kRadiansPerDegree, delta = distance / kEarthRadiusNm;
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    const double longitude2 = std::remainder(lambda2 / kRadiansPerDegree, 360.0);
    return {phi2 / kRadiansPerDegree, longitude2};
}

} // namespace standin::detail
