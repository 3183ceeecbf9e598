// The route numbers as the CDU pages name them.
#pragma once

#include "nav/RouteSlot.h"

namespace VorlundQ8 {

using Corvane::Navigation::otherRouteSlot;
using Corvane::Navigation::RouteSlot;
using Corvane::Navigation::routeSlotIndex;

// "RTE 1" or "RTE 2"; the displayed route, the only one shown by name, is never none.
constexpr const char* routeSlotName(RouteSlot slot) {
    return slot == RouteSlot::Route2 ? "RTE 2" : "RTE 1";
}

} // namespace VorlundQ8
