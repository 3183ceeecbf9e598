/*
 * Models a constant-radius arc ending at a fix. The constructor keeps centre, radius and sweep,
 * and warns when the end point lies more than 1 NM off the radius. computeLeg lets the base
 * compute first, then, given a previous waypoint, sets both radials from the centre and makes the
 * leg's track the tangent at the arc's start, with no turn angle.
 */
#include "nav/RFRadiusToFix.h"

#include <cmath>
#include <cstdio>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

RFRadiusToFix::RFRadiusToFix() = default;

RFRadiusToFix::RFRadiusToFix(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                             const Waypoint& centre, units::NauticalMiles radius, Angle<0> sweepAngle,
                             const std::string& name, const std::string& country)
    : ArcLeg(ident, latitude, longitude, name, country), center_(centre), radius_(radius),
      sweep_angle_(sweepAngle) {
    double distance = distanceTo(center_).m_rep;
    if (std::fabs(radius_.m_rep - distance) > 1.0)
        std::printf("warning, distance %f doesn't match radius %f\n", distance, radius_.m_rep);
}

RFRadiusToFix::~RFRadiusToFix() = default;

RFRadiusToFix* RFRadiusToFix::clone() const {
    return new RFRadiusToFix(*this);
}

// Route's refresh then leaves in place the zero turn angle that computeLeg sets.
bool RFRadiusToFix::keepsOwnTurnAngle() const {
    return true;
}

bool RFRadiusToFix::computesItsOwnLeg(bool) const {
    return true;
}

void RFRadiusToFix::computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) {
    const double offset = tangentOffset();
    Waypoint::computeLeg(active, state, previous, next);
    // Without a previous waypoint the arc has no start: the radials stay as they were.
    if (previous == nullptr)
        return;
    const double variation = variationAt(state, *this);
    // Radials are the centre's true courses plus the variation; the track below takes the
    // variation back off, so it stays true.
    final_radial_ = courseSum(center_.courseTo(*this), variation);
    start_radial_ = courseSum(center_.courseTo(*previous), variation);
    leg_cache_data_.trkToWpt = Angle<3>(courseDifference(courseSum(start_radial_, offset), variation));
    leg_cache_data_.trkAngleDiff = Angle<0>(0.0);
}

Waypoint RFRadiusToFix::centre() const {
    return center_;
}
units::NauticalMiles RFRadiusToFix::radius() const {
    return radius_;
}
Angle<5> RFRadiusToFix::startAngle() const {
    return start_radial_;
}
Angle<5> RFRadiusToFix::endAngle() const {
    return final_radial_;
}

} // namespace Navigation
} // namespace Corvane
