// RouteSlot: which of the two stored routes a route field of the page manager names, or none. The
// values are the route numbers the CDU shows ("RTE 1", "RTE 2").
#pragma once

#include <cstddef>

namespace VorlundQ8 {

enum class RouteSlot : int { None = 0, Route1 = 1, Route2 = 2 };

// RTE 2 for RTE 1 and RTE 1 for RTE 2, as the RTE toggle and RTE COPY pair them; none stays none.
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

// "RTE 1" or "RTE 2"; the displayed route, the only one shown by name, is never none.
constexpr const char* routeSlotName(RouteSlot slot) {
    return slot == RouteSlot::Route2 ? "RTE 2" : "RTE 1";
}

// 0 for RTE 1 and 1 for RTE 2, for state a page keeps per route.
constexpr std::size_t routeSlotIndex(RouteSlot slot) {
    return slot == RouteSlot::Route2 ? 1 : 0;
}

} // namespace VorlundQ8
