/*
 * Walks the route's vertical-point style table in order and keeps a mark for each point still
 * ahead. Each mark pairs the style's ident with the waypoint the route gives for that kind.
 */
#include "nd/VerticalPoints.h"

#include "nav/FlightRoute.h"

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::kVerticalPointStyles;
using Corvane::Navigation::VerticalPointInfo;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::VerticalPointStyle;

namespace {
constexpr double fl100CruiseAltitudeFt = 10000;
}

std::vector<VerticalPointMark> verticalPointsToDraw(const FlightRoute& route, const NdGuidance& guidance) {
    std::vector<VerticalPointMark> marks;
    if (!guidance.predictionsValid)
        return marks;
    const std::uint32_t from = route.fromWaypointIndex();
    for (const VerticalPointStyle& style : kVerticalPointStyles) {
        const VerticalPointInfo& point = route.verticalPoint(style.kind);
        // Index 0 is skipped, as is any index before the from-waypoint. With the from-waypoint at
        // 5, a T/D at index 4 is dropped.
        if (point.index == 0 || point.index < from)
            continue;
        // A cruise at or below FL100 has no FL100 point worth a mark.
        if (style.kind == VerticalPointKind::Fl100 && !(guidance.cruiseAltitudeFt > fl100CruiseAltitudeFt))
            continue;
        marks.push_back({style.ident, route.verticalPointMark(style.kind)});
    }
    return marks;
}

} // namespace VorlundQ8
