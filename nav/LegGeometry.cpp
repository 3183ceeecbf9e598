/*
 * Geometry helpers for leg computation: where a leg starts, how far a climb runs, and a stepped
 * search along a course for a DME distance. No function keeps state between calls; FailureReport
 * only remembers whether it has printed.
 */
#include "nav/LegGeometry.h"

#include "nav/Navaid.h"

#include <cmath>
#include <cstdio>

namespace Corvane {
namespace Navigation {
namespace detail {

namespace {
const double kFiveDegrees = 0.08726646259971647;
// One knot expressed in feet per minute.
const double kFeetPerMinutePerKnot = 101.26859142607172;
} // namespace

// The active leg starts at the aircraft's present position when the state has one; otherwise the
// leg starts at the previous waypoint.
const Waypoint* legOrigin(bool active, const AircraftState* state, const Waypoint* previous) {
    if (active && state != nullptr && state->ppos_ != nullptr)
        return state->ppos_;
    return previous;
}

double distanceAtFiveDegreesNm(double targetFt, double fromFt) {
    return units::toNauticalMiles(units::Feet(targetFt - fromFt)).m_rep / std::sin(kFiveDegrees);
}

double distanceToTargetAltitudeNm(const AircraftState& state, const Waypoint::Restrictions& restriction) {
    double heightNm = 0.0;
    const AltitudeRestriction type = restriction.altitude_restriction_type_;
    if ((type == AltitudeRestriction::At || type == AltitudeRestriction::AtOrAbove) &&
        restriction.altitude_restriction1_ft_.m_rep > state.altitude_ft_)
        heightNm = units::toNauticalMiles(
                       units::Feet(restriction.altitude_restriction1_ft_.m_rep - state.altitude_ft_))
                       .m_rep;
    // Above 80 kt and 200 fpm the path angle comes from the actual speeds, and the distance is
    // capped at 15 NM. For example, 1000 fpm at 200 kt gives about 0.049 rad.
    if (state.ground_speed_kt_ > 80.0 && std::fabs(state.vertical_speed_fpm_) > 200.0) {
        double flightPathAngle = state.vertical_speed_fpm_ / state.ground_speed_kt_ / kFeetPerMinutePerKnot;
        double distance = heightNm / std::sin(flightPathAngle);
        return distance >= 15.0 ? 15.0 : distance;
    }
    return heightNm / std::sin(kFiveDegrees);
}

void FailureReport::failed(const char* format, const char* message) {
    // Only the first failure is printed.
    if (reported_)
        return;
    reported_ = true;
    std::printf(format, message);
}

LatLonPair stepToDmeDistance(const LatLonPair& start, double trueCourse, const Navaid& dme,
                             double startDistanceNm, double dmeDistanceNm) {
    const bool inbound = startDistanceNm > dmeDistanceNm;
    LatLonPair point = start;
    // Steps go out in half-mile increments to 49.5 NM. The loop stops at the first point past the
    // DME distance; otherwise the last step is returned.
    for (int step = 1; step <= 99; ++step) {
        point = destinationPoint(start, trueCourse, step * 0.5);
        double distance = dme.distanceTo(point).m_rep;
        if (inbound ? distance < dmeDistanceNm : distance > dmeDistanceNm)
            break;
    }
    return point;
}

} // namespace detail
} // namespace Navigation
} // namespace Corvane
