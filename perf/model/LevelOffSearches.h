// Searches of the active route's constraints for the VNAV: the level-off altitudes of the climb and
// the descent, the constraints an MCP altitude push deletes, the speed constraints the speed
// targets obey. Every search keeps its indexes inside the route: the vertical points' indexes come
// from the last prediction pass and may lie beyond an edited route, the destination's may be -1.
#pragma once

#include <cstddef>
#include <optional>

namespace Corvane {
namespace Navigation {
class FlightRoute;
class Waypoint;
} // namespace Navigation
} // namespace Corvane

namespace VorlundQ8 {

// A waypoint's altitude constraint as the searches read it.
struct AltitudeConstraint {
    double altitudeFt = 0;  // not above 0: none
    bool atOrAbove = false; // AT or AT OR ABOVE: not to be crossed lower
    bool atOrBelow = false; // AT or AT OR BELOW: not to be crossed higher

    static AltitudeConstraint of(const Corvane::Navigation::Waypoint& waypoint);
    bool exists() const { return altitudeFt > 0; }
};

// The waypoint's speed constraint in knots; not above 0: none.
double speedConstraintKt(const Corvane::Navigation::Waypoint& waypoint);

// The lower of the cruise altitude and the last AT or AT OR BELOW constraint from the active
// waypoint up to the top of climb.
double climbLevelOffAltitude(const Corvane::Navigation::FlightRoute& route, double cruiseAltitudeFt);
// The first AT or AT OR ABOVE constraint from the active waypoint up to the destination, or that of
// the waypoint before it while the aircraft has yet to reach the active leg or, by its true track
// (degrees; none while it stands), flies away from it; 0 when none.
double descentLevelOffAltitude(const Corvane::Navigation::FlightRoute& route,
                               std::optional<double> trueTrackDegrees);
// The index of the first waypoint with an AT or AT OR ABOVE constraint above the MCP altitude, from the
// active waypoint up to the destination; none when there is none.
std::optional<std::size_t> descentConstraintAbove(const Corvane::Navigation::FlightRoute& route,
                                                  double mcpAltitudeFt);
// The index of the first waypoint with an AT or AT OR BELOW constraint below the MCP altitude, from the
// active waypoint up to the top of climb; none when there is none.
std::optional<std::size_t> climbConstraintBelow(const Corvane::Navigation::FlightRoute& route,
                                                double mcpAltitudeFt);
// The first speed constraint from the active waypoint up to the top of climb; 0 when none.
double firstClimbSpeedConstraint(const Corvane::Navigation::FlightRoute& route);
// The waypoint after the top of climb, or the active one once past it or with none ahead, the last
// before the top of descent at the latest.
const Corvane::Navigation::Waypoint* firstCruiseWaypoint(const Corvane::Navigation::FlightRoute& route);

} // namespace VorlundQ8
