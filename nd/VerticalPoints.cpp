#include "nd/VerticalPoints.h"

#include "nav/FlightRoute.h"

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

namespace {
constexpr double fl100CruiseAltitudeFt = 10000;
}

std::vector<VerticalPointMark> verticalPointsToDraw(const FlightRoute& route, const NdGuidance& guidance) {
    std::vector<VerticalPointMark> marks;
    if (!guidance.predictionsValid)
        return marks;
    const std::uint32_t from = route.fromWaypointIndex();
    auto placed = [&](const FlightRoute::VerticalPointInfo& point) {
        return point.index != 0 && point.index >= from;
    };
    if (placed(route.toc_waypoint_after_))
        marks.push_back({"T/C", route.topOfClimbWaypoint()});
    if (placed(route.clb100_waypoint_after_) && guidance.cruiseAltitudeFt > fl100CruiseAltitudeFt)
        marks.push_back({"FL100", route.fl100Waypoint()});
    if (placed(route.next_step_after_))
        marks.push_back({"S/C", route.stepClimbWaypoint()});
    if (placed(route.tod_waypoint_before_))
        marks.push_back({"T/D", route.topOfDescentWaypoint()});
    return marks;
}

} // namespace VorlundQ8
