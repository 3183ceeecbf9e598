// How a flown leg is judged: whether it ends at a published point (sequenced at its turn
// anticipation) and whether it is flown along a line. Header only, for tests that link the
// navigation library.
#pragma once

#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/Waypoint.h"
#include "nav/WaypointWithRecNavaid.h"

#include <typeinfo>

namespace testkit {

inline bool endsAtAFix(const Corvane::Navigation::Waypoint& leg) {
    using namespace Corvane::Navigation;
    const std::type_info& type = typeid(leg);
    return type == typeid(WaypointWithRecNavaid) || type == typeid(DFDirectToFix) ||
           type == typeid(CFCourseToFix) || leg.asAirport() != nullptr || leg.asRunway() != nullptr;
}

// Flown along a line rather than round an arc or a hold, on a course until the crew ends it, or (a
// procedure turn) not at all.
inline bool isStraight(const Corvane::Navigation::Waypoint& leg) {
    return leg.asArc() == nullptr && !leg.isHold() && !leg.isManualTermination() && !leg.isProcedureTurn();
}

} // namespace testkit
