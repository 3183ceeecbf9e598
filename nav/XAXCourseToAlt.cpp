/*
 * Places the end of a course- or heading-to-altitude leg. computeLeg marks the end as overflown,
 * sets its predicted altitude to the target, then puts the end along the course: from the aircraft
 * on the active leg, else from the previous waypoint at a 5-degree climb. ownLegInputs offers the
 * numbers that fix the end away from the aircraft, and inboundCourse corrects a heading by drift.
 */
#include "nav/XAXCourseToAlt.h"

#include "nav/Airport.h"
#include "nav/LegGeometry.h"
#include "nav/Runway.h"

#include <algorithm>
#include <cmath>

namespace Corvane {
namespace Navigation {
namespace detail {

using namespace Geometry;

namespace {

// The altitude expected where a leg after `previous` starts: the predicted altitude there, or on the
// ground, the runway's or the airport's elevation (the prediction at the aircraft's position is its
// present altitude, whatever that is).
double expectedAltitudeFt(const Waypoint& previous) {
    // A runway or an airport before the leg means it starts on the ground, so that elevation
    // replaces the predicted altitude.
    if (const Runway* runway = previous.asRunway())
        return runway->threshold_elevation_ft_.m_rep;
    if (const Airport* airport = previous.asAirport())
        return airport->elevation_ft_.m_rep;
    return previous.estimated().altitude_ft_.m_rep;
}

} // namespace

template <int N> XAXCourseToAlt<N>::XAXCourseToAlt() = default;

template <int N>
XAXCourseToAlt<N>::XAXCourseToAlt(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                                  Angle<N> course, units::Feet altitude, const std::string& name,
                                  const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), hdg_to_hold_(course) {
    // The target lives in the first altitude restriction, which computeLeg, ownLegInputs and
    // takesEstimatedAltitude all read.
    restriction_.altitude_restriction1_ft_ = altitude;
}

template <int N> XAXCourseToAlt<N>::~XAXCourseToAlt() = default;

template <int N> XAXCourseToAlt<N>* XAXCourseToAlt<N>::clone() const {
    return new XAXCourseToAlt<N>(*this);
}

template <int N> bool XAXCourseToAlt<N>::takesEstimatedAltitude(units::Feet altitude) const {
    // With a 3000 ft target, an estimate of 2500 ft gives false and is ignored, while 3000 ft or
    // more is taken.
    return restriction_.altitude_restriction1_ft_ <= altitude;
}

template <int N> bool XAXCourseToAlt<N>::computesItsOwnLeg(bool) const {
    return true;
}

template <int N>
std::optional<Waypoint::OwnLegInputs> XAXCourseToAlt<N>::ownLegInputs(bool active,
                                                                      const Waypoint* previous) const {
    // On the active leg the end follows the aircraft's live state, so these inputs do not describe
    // it.
    if (active)
        return std::nullopt;
    // Target altitude, course in radians, the altitude expected at the start (0 without a previous
    // waypoint) and the current estimate.
    return OwnLegInputs{{restriction_.altitude_restriction1_ft_.m_rep, hdg_to_hold_.rad(),
                         previous != nullptr ? expectedAltitudeFt(*previous) : 0.0,
                         estimated_.altitude_ft_.m_rep}};
}

template <int N>
void XAXCourseToAlt<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                   Waypoint* next) {
    // Set on every computation, before the base computation runs.
    restriction_.overfly_restriction_ = true;
    Waypoint::computeLeg(active, state, previous, next);
    // Set after the base computation, so the end's prediction is always the target.
    setEstimatedAltitude(restriction_.altitude_restriction1_ft_);

    // The distance is taken as an absolute value, so the end is always placed ahead along the
    // course, made true by the aircraft's variation.
    if (active && state != nullptr && state->ppos_ != nullptr) {
        double distance = std::fabs(distanceToTargetAltitudeNm(*state, restriction_));
        lat_lon_ = destinationPoint(state->ppos_->position(),
                                    courseDifference(hdg_to_hold_, state->magnetic_variation_), distance);
    } else if (previous != nullptr) {
        // A climb to an altitude the leg starts above ends where it starts; one below it is flown at
        // 5 degrees from the altitude expected there.
        const double distance =
            std::max(0.0, distanceAtFiveDegreesNm(restriction_.altitude_restriction1_ft_.m_rep,
                                                  expectedAltitudeFt(*previous)));
        lat_lon_ = destinationPoint(previous->position(),
                                    courseDifference(hdg_to_hold_, variationAt(state, *previous)), distance);
    }
}

template <int N> Angle<5> XAXCourseToAlt<N>::inboundCourse(double) const {
    // Only a heading (N == 6) with an aircraft state gets drift: true track minus magnetic heading
    // plus variation in degrees. For example, a track of 95, a heading of 92 and no variation give
    // 3, so a coded 90 is flown as 93.
    if (N == 6 && aircraft_state_ != nullptr) {
        const AircraftState& state = *aircraft_state_;
        double driftDegrees = state.true_track_.degrees() - state.magnetic_heading_.degrees() +
                              state.magnetic_variation_ * kDegreesPerRadian;
        return Angle<5>((hdg_to_hold_.degrees() + driftDegrees) * kRadiansPerDegree);
    }
    // A course, or a heading with no aircraft state, comes back as coded.
    return Angle<5>(hdg_to_hold_.rad());
}

template <int N> std::optional<Waypoint::CodedCourse> XAXCourseToAlt<N>::codedCourse() const {
    // N picks the kind (5 a track, 6 a heading); the angle is the stored magnetic one.
    return CodedCourse{N == 5 ? CodedCourse::Kind::Track : CodedCourse::Kind::Heading, hdg_to_hold_.rad()};
}

// The header declares both forms extern, so they are built only here.
template class XAXCourseToAlt<5>;
template class XAXCourseToAlt<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
