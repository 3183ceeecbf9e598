// The PLN mode: the flight plan north up about the waypoint the LEGS page shows, with two range rings,
// the north arrow and the compass letters, the routes, the vertical-path points, the own aircraft and
// the waypoint labels.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nav/FlightRoute.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdShapes.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

constexpr int planPixelsPerRange = 360;
constexpr int planClipX = 50, planClipY = 55, planClipWidth = 400, planClipHeight = 315;
constexpr float outerRingPixels = 180.0f, innerRingPixels = 90.0f;
constexpr int southLetterY = 1, outerRingBottomLabelY = 19;

// The waypoint the LEGS page shows; the shown index may stand one past the end, which shows the last.
const Waypoint* shownWaypoint(const FlightRoute& route) {
    if (route.size() == 0)
        return nullptr;
    return &route.waypointAt(static_cast<int>(std::min(route.clampedShowIndex(), route.size() - 1)));
}

} // namespace

template <class GaugeBase> void openGLND<GaugeBase>::drawPlan(int, int) {
    const NdRoutes& routes = inputs_.routes;
    SymbolPoints active, displayed, modification;

    this->setGraphicsState(0, 0, 0, 1, 1, 0, 0);
    setColour(NdColours::green);
    const float northArrow[] = {258, 425, 258, 440, 252, 435, 258, 440, 264, 435};
    drawStrip(northArrow);
    setColour(NdColours::white);
    drawArc(ndCentreX, ndCentredAircraftY, outerRingPixels, 93, 174, automaticSegments);
    drawArc(ndCentreX, ndCentredAircraftY, outerRingPixels, 273, 174, automaticSegments);
    drawArc(ndCentreX, ndCentredAircraftY, innerRingPixels, 96, 168, automaticSegments);
    drawArc(ndCentreX, ndCentredAircraftY, innerRingPixels, 276, 168, automaticSegments);

    // Without a waypoint to show the map stays where it was.
    const Waypoint* centre = shownWaypoint(*routes.shown);
    if (routes.shownIsActive && routes.modification != nullptr && shownWaypoint(*routes.modification) != nullptr)
        centre = shownWaypoint(*routes.modification);
    if (centre != nullptr)
        projection_.configure(centre->position(), inputs_.efis.rangeNm, planPixelsPerRange);

    {
        ScopedClipBox clip(planClipX, planClipY, planClipWidth, planClipHeight);
        if (routes.active != nullptr) {
            drawRoute(true, *routes.active, 0.0f, RouteKind::Active, active);
            drawPseudoWaypoints(*routes.active, ndCentredAircraftY);
        }
        if (routes.inactive() != nullptr)
            drawRoute(true, *routes.inactive(), 0.0f, RouteKind::Inactive, displayed);
        if (routes.modification != nullptr)
            drawRoute(true, *routes.modification, 0.0f, RouteKind::Modification, modification);
        useLineState();
        setColour(NdColours::white);
        const MapPoint aircraft = projection_.projectPosition(inputs_.irs.position);
        drawAirplaneSymbol(static_cast<int>(aircraft.x + ndCentreX), static_cast<int>(aircraft.y + ndCentredAircraftY),
                           -static_cast<float>(normalisedDegrees(inputs_.irs.trueHeading)));
    }

    useTextState();
    drawText("N", 239, 425, true, NdColours::green);
    // S stands whole on the bottom edge, the outer ring's distance above it in the ring's gap.
    drawCenteredText("S", static_cast<int>(ndCentreX), southLetterY, true, NdColours::green);
    drawText("W", 20, 195, true, NdColours::green);
    drawText("E", 470, 195, true, NdColours::green);
    const double range = inputs_.efis.rangeNm;
    const std::string quarter = quarterRangeText(range), half = fieldText("%d", range / 2);
    drawCenteredText(quarter, static_cast<int>(ndCentreX), 103, false, NdColours::white);
    drawCenteredText(quarter, static_cast<int>(ndCentreX), 283, false, NdColours::white);
    drawCenteredText(half, static_cast<int>(ndCentreX), outerRingBottomLabelY, false, NdColours::white);
    drawCenteredText(half, static_cast<int>(ndCentreX), 373, false, NdColours::white);

    ScopedClipBox clip(planClipX, planClipY, planClipWidth, planClipHeight);
    if (routes.active != nullptr) {
        drawRouteLabelsOf(*routes.active, active, 0.0f, true, false);
        drawVerticalPointLabels(*routes.active, ndCentredAircraftY, 0.0f);
    }
    if (routes.modification != nullptr)
        drawRouteLabelsOf(*routes.modification, modification, 0.0f, false, false);
    if (routes.inactive() != nullptr)
        drawRouteLabelsOf(*routes.inactive(), displayed, 0.0f, false, false);
}

template void openGLND<Sablek::OverlayGauge>::drawPlan(int, int);

} // namespace VorlundQ8
