#include "perf/model/LevelOffSearches.h"

#include "nav/FlightRoute.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

// Calls visit(waypoint) for the indexes from the active one up to and including `last`, inside the
// route, until visit returns true; returns the index it stopped at, or none.
template <class Visit>
std::optional<std::size_t> indexFromActive(const FlightRoute& route, std::int64_t last, Visit visit) {
    const std::int64_t end = std::min<std::int64_t>(last, std::int64_t(route.size()) - 1);
    for (std::int64_t i = route.activeWaypointIndex(); i <= end; ++i)
        if (visit(route.waypoints()[static_cast<std::size_t>(i)]))
            return static_cast<std::size_t>(i);
    return std::nullopt;
}

template <class Visit>
const Waypoint* findFromActive(const FlightRoute& route, std::int64_t last, Visit visit) {
    const std::optional<std::size_t> index = indexFromActive(route, last, visit);
    return index ? &route.waypoints()[*index] : nullptr;
}

// The index of the first constraint that `deletes` from the active waypoint up to `last`.
template <class Deletes>
std::optional<std::size_t> firstConstraintToDelete(const FlightRoute& route, std::int64_t last,
                                                   Deletes deletes) {
    return indexFromActive(route, last, [&](const Waypoint& waypoint) {
        const AltitudeConstraint constraint = AltitudeConstraint::of(waypoint);
        return constraint.exists() && deletes(constraint);
    });
}

// More than this off the active leg's course the aircraft flies away from the leg: out in a course
// reversal, or still in the turn onto it.
constexpr double awayFromLegDegrees = 90.0;

// Short of the active leg (the distance to go is longer than the leg), or flying away from it.
bool yetToReachLeg(const FlightRoute& route, const Waypoint& active, std::optional<double> trueTrackDegrees) {
    if (route.distanceToActiveWaypoint().m_rep > active.legData().distToWptNM.m_rep)
        return true;
    if (!trueTrackDegrees)
        return false;
    const double offCourse = std::remainder(*trueTrackDegrees - active.legData().trkToWpt.degrees(), 360.0);
    return std::fabs(offCourse) > awayFromLegDegrees;
}

} // namespace

AltitudeConstraint AltitudeConstraint::of(const Waypoint& waypoint) {
    const AltitudeRestriction kind = waypoint.restriction().altitude_restriction_type_;
    AltitudeConstraint constraint;
    constraint.altitudeFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
    constraint.atOrAbove = kind == AltitudeRestriction::At || kind == AltitudeRestriction::AtOrAbove;
    constraint.atOrBelow = kind == AltitudeRestriction::At || kind == AltitudeRestriction::AtOrBelow;
    return constraint;
}

double speedConstraintKt(const Waypoint& waypoint) {
    return waypoint.restriction().speed_restriction_kts_.m_rep;
}

double climbLevelOffAltitude(const FlightRoute& route, double cruiseAltitudeFt) {
    double found = cruiseAltitudeFt;
    findFromActive(route, route.verticalPoint(VerticalPointKind::TopOfClimb).index,
                   [&](const Waypoint& waypoint) {
                       const AltitudeConstraint constraint = AltitudeConstraint::of(waypoint);
                       if (constraint.exists() && constraint.atOrBelow)
                           found = constraint.altitudeFt; // the last one before the top of climb wins
                       return false;
                   });
    return std::min(cruiseAltitudeFt, found);
}

double descentLevelOffAltitude(const FlightRoute& route, std::optional<double> trueTrackDegrees) {
    // A waypoint is sequenced before the aircraft reaches it, at the start of the turn there or abeam it
    // off the track: its AT or AT OR ABOVE constraint is to be crossed no lower until the aircraft is on
    // the leg after it. In a course reversal the next fix already lies behind the aircraft when the turn
    // starts, so the distance to go is no sign: the track, pointing away from the leg, is.
    const Waypoint* from = route.fromWaypoint();
    const Waypoint* active = route.activeWaypoint();
    if (from != nullptr && active != nullptr && yetToReachLeg(route, *active, trueTrackDegrees)) {
        const AltitudeConstraint sequenced = AltitudeConstraint::of(*from);
        if (sequenced.exists() && sequenced.atOrAbove)
            return sequenced.altitudeFt;
    }
    const Waypoint* found = findFromActive(route, route.destinationIndex(), [](const Waypoint& waypoint) {
        const AltitudeConstraint constraint = AltitudeConstraint::of(waypoint);
        return constraint.exists() && constraint.atOrAbove;
    });
    return found != nullptr ? AltitudeConstraint::of(*found).altitudeFt : 0.0;
}

std::optional<std::size_t> descentConstraintAbove(const FlightRoute& route, double mcpAltitudeFt) {
    return firstConstraintToDelete(route, route.destinationIndex(),
                                   [&](const AltitudeConstraint& constraint) {
                                       return constraint.altitudeFt > mcpAltitudeFt && constraint.atOrAbove;
                                   });
}

std::optional<std::size_t> climbConstraintBelow(const FlightRoute& route, double mcpAltitudeFt) {
    return firstConstraintToDelete(route, route.verticalPoint(VerticalPointKind::TopOfClimb).index,
                                   [&](const AltitudeConstraint& constraint) {
                                       return constraint.altitudeFt < mcpAltitudeFt && constraint.atOrBelow;
                                   });
}

double firstClimbSpeedConstraint(const FlightRoute& route) {
    const Waypoint* found =
        findFromActive(route, route.verticalPoint(VerticalPointKind::TopOfClimb).index,
                       [](const Waypoint& waypoint) { return speedConstraintKt(waypoint) > 0; });
    return found != nullptr ? speedConstraintKt(*found) : 0.0;
}

// Level in the cruise no top of climb lies ahead: the active waypoint is the first of the cruise.
const Waypoint* firstCruiseWaypoint(const FlightRoute& route) {
    const std::uint64_t climb = route.verticalPoint(VerticalPointKind::TopOfClimb).index;
    std::uint64_t index = std::max<std::uint64_t>(route.activeWaypointIndex(), climb + 1);
    // From the top of descent's waypoint on the speeds are the descent's.
    const std::uint64_t descent = route.verticalPoint(VerticalPointKind::TopOfDescent).index;
    if (descent > climb + 1)
        index = std::min(index, descent - 1);
    return index < route.size() ? &route.waypoints()[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace VorlundQ8
