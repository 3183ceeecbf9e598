// A route's waypoint as a test plants in it what the route derives itself or what no crew enters (leg
// data, predicted times and fuel, a role), to show what a page or a display makes of it. Everywhere else
// the route is the one writer of its waypoints and notes what changed for its next frame: a test plants
// only where no frame of the route follows before it looks, or where the next frame computes every leg.
#pragma once

#include "nav/FlightRoute.h"

#include <cstddef>

namespace testkit {

inline Corvane::Navigation::Waypoint& planted(Corvane::Navigation::FlightRoute& route, std::size_t index) {
    return static_cast<Corvane::Navigation::Route&>(route).wpt_list_.at(index);
}

} // namespace testkit
