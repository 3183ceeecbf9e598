/*
 * An FA leg runs on its magnetic course from a fix until the climb reaches its target altitude. On
 * the active leg, its end is placed ahead of the aircraft at the distance still needed for the
 * climb. Otherwise, its end is placed past the fix at the distance a 5 degree climb from the
 * previous waypoint's estimate needs. In both cases the end is at least 0.1 NM away.
 */
#include "nav/FAFixToAltitude.h"

#include "nav/LegGeometry.h"

#include <algorithm>
#include <cmath>

namespace Corvane {
namespace Navigation {

FAFixToAltitude::FAFixToAltitude() = default;

FAFixToAltitude::FAFixToAltitude(const std::string& ident, Geometry::Angle<1> latitude,
                                 Geometry::Angle<2> longitude, const Waypoint& fix,
                                 const Navaid* recommendedNavaid, Geometry::Angle<5> course,
                                 units::Feet altitude, const std::string& name, const std::string& country)
    : WaypointWithRecNavaid(ident, latitude, longitude, recommendedNavaid, name, country), fix_(fix),
      hdg_to_hold_(course) {
    // The target altitude is stored in the restriction, where computeLeg and
    // takesEstimatedAltitude read it.
    restriction_.altitude_restriction1_ft_ = altitude;
}

FAFixToAltitude::~FAFixToAltitude() = default;

FAFixToAltitude* FAFixToAltitude::clone() const {
    return new FAFixToAltitude(*this);
}

const Waypoint* FAFixToAltitude::startFix() const {
    return &fix_;
}

bool FAFixToAltitude::takesEstimatedAltitude(units::Feet altitude) const {
    // Example: with a 3000 ft target, an estimate of 2500 ft gives false, and 3000 ft or 3500 ft
    // give true.
    return restriction_.altitude_restriction1_ft_ <= altitude;
}

bool FAFixToAltitude::computesItsOwnLeg(bool) const {
    return true;
}

void FAFixToAltitude::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                 Waypoint* next) {
    // This is set before the base computation, so the leg is always computed as overflown.
    restriction_.overfly_restriction_ = true;
    Waypoint::computeLeg(active, state, previous, next);
    // The estimate at the leg's end is the target altitude itself.
    setEstimatedAltitude(restriction_.altitude_restriction1_ft_);

    // The leg never ends closer than 0.1 NM.
    auto atLeastATenth = [](double distanceNm) { return std::max(std::fabs(distanceNm), 0.1); };
    if (active && state != nullptr && state->ppos_ != nullptr) {
        double distance = atLeastATenth(detail::distanceToTargetAltitudeNm(*state, restriction_));
        lat_lon_ =
            destinationPoint(state->ppos_->position(),
                             Geometry::courseDifference(hdg_to_hold_, state->magnetic_variation_), distance);
        return;
    }
    double climbNm = 0.0;
    const AltitudeRestriction type = restriction_.altitude_restriction_type_;
    // Only At and AtOrAbove restrictions above the previous estimate need a climb; in every other
    // case the end lies 0.1 NM from the fix.
    if (previous != nullptr && (type == AltitudeRestriction::At || type == AltitudeRestriction::AtOrAbove) &&
        restriction_.altitude_restriction1_ft_ > previous->estimated().altitude_ft_)
        climbNm = detail::distanceAtFiveDegreesNm(restriction_.altitude_restriction1_ft_.m_rep,
                                                  previous->estimated().altitude_ft_.m_rep);
    double distance = atLeastATenth(climbNm);
    // The variation is taken at the previous waypoint when there is one, and at the fix otherwise.
    double variation = variationAt(state, previous != nullptr ? *previous : fix_);
    lat_lon_ =
        destinationPoint(fix_.position(), Geometry::courseDifference(hdg_to_hold_, variation), distance);
}

Geometry::Angle<5> FAFixToAltitude::inboundCourse(double) const {
    return hdg_to_hold_;
}

std::optional<Waypoint::CodedCourse> FAFixToAltitude::codedCourse() const {
    return CodedCourse{CodedCourse::Kind::Track, hdg_to_hold_.rad()};
}

} // namespace Navigation
} // namespace Corvane
