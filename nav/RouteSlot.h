// RouteSlot: which of the two stored flight plans a route number names, or none. The values are the
// route numbers the crew sees (RTE 1, RTE 2).
#pragma once

#include <cstddef>

namespace Corvane::Navigation {

enum class RouteSlot : int { None = 0, Route1 = 1, Route2 = 2 };

// Route 2 for route 1 and route 1 for route 2, as the RTE toggle and RTE COPY pair them; none stays none.
constexpr RouteSlot otherRouteSlot(RouteSlot slot) {
    switch (slot) {
    case RouteSlot::Route1:
        return RouteSlot::Route2;
    case RouteSlot::Route2:
        return RouteSlot::Route1;
    case RouteSlot::None:
        break;
    }
    return RouteSlot::None;
}

// 0 for route 1 and 1 for route 2, for state kept per route.
constexpr std::size_t routeSlotIndex(RouteSlot slot) {
    return slot == RouteSlot::Route2 ? 1 : 0;
}

} // namespace Corvane::Navigation
