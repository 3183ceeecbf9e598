/*
 * Draws the PLN picture. First come the fixed north arrow, the ring arcs and the compass letters.
 * Then it centres the shared projection on the shown waypoint and draws the routes and the own
 * aircraft inside a clip box. Last come the range texts and, in a second pass in the same box, the
 * route labels. The first pass fills the SymbolPoints lists that drawLabelsOf reads in the second
 * pass, so the route draws must come before the labels. The map is north up: every route call gets
 * rotation 0, and only the aircraft symbol turns.
 */
#include "nd/NdPlanMode.h"
#include "nd/NdDrawRecord.h"

#include "nav/FlightRoute.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/MapProjection.h"
#include "nd/NdCanvas.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdInputs.h"
#include "nd/NdLayers.h"
#include "nd/NdRouteLayer.h"
#include "nd/NdShapes.h"
#include "nd/NdTextFormats.h"

#include <algorithm>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

constexpr int planPixelsPerRange = 360;
// Both clipped passes use this one box, so routes and their labels stop at the same edges.
constexpr int planClipX = 50, planClipY = 55, planClipWidth = 400, planClipHeight = 315;
// The outer ring carries the half-range text and the inner ring the quarter-range text. For
// example, at a 40 NM range the outer ring reads 20.
constexpr float outerRingPixels = 180.0f, innerRingPixels = 90.0f;
constexpr int southLetterY = 1, outerRingBottomLabelY = 19;

// The waypoint the LEGS page shows; the shown index may stand one past the end, which shows the last.
const Waypoint* shownWaypoint(const FlightRoute& route) {
    // An empty route gives no centre, and draw then leaves the projection as it was.
    if (route.size() == 0)
        return nullptr;
    // The clamp keeps the index in bounds. With 5 waypoints and a shown index of 5, min(5, 4)
    // picks the last one.
    return &route.waypointAt(static_cast<int>(std::min(route.clampedShowIndex(), route.size() - 1)));
}

} // namespace

void NdPlanMode::draw() {
    const NdRoutes& routes = inputs_.routes;
    SymbolPoints active, displayed, modification;

    canvas_.useAlphaTestedLineState();
    setColour(NdColours::green);
    const float northArrow[] = {258, 425, 258, 440, 252, 435, 258, 440, 264, 435};
    drawStrip(northArrow);
    setColour(NdColours::white);
    {
        NdPartScope part(NdPart::Compass);
        // Each ring is drawn as two arcs. This leaves gaps of 6 degrees on the outer ring and 12
        // on the inner, centred on 90 and 270 in drawArc's angles. The range texts at the centre
        // column stand in those gaps.
        drawArc(ndCentreX, ndCentredAircraftY, outerRingPixels, 93, 174, automaticSegments);
        drawArc(ndCentreX, ndCentredAircraftY, outerRingPixels, 273, 174, automaticSegments);
        drawArc(ndCentreX, ndCentredAircraftY, innerRingPixels, 96, 168, automaticSegments);
        drawArc(ndCentreX, ndCentredAircraftY, innerRingPixels, 276, 168, automaticSegments);
    }

    // routes.shown is dereferenced with no test, so it must be set whenever this mode draws.
    const Waypoint* centre = shownWaypoint(*routes.shown);
    // The modification takes over the centre only while the shown route is the active one and the
    // modification has at least one waypoint.
    if (routes.shownIsActive && routes.modification != nullptr &&
        shownWaypoint(*routes.modification) != nullptr)
        centre = shownWaypoint(*routes.modification);
    if (centre != nullptr)
        projection_.configure(centre->position(), inputs_.efis.rangeNm, planPixelsPerRange);

    {
        ScopedClipBox clip(planClipX, planClipY, planClipWidth, planClipHeight);
        if (routes.active != nullptr) {
            // Only the active route gets pseudo-waypoint circles. Each route kind fills its own
            // points list for the label pass.
            layers_.route().draw(*routes.active, ndCentredAircraftY, 0.0f, RouteKind::Active, active);
            layers_.route().drawPseudoWaypoints(*routes.active, ndCentredAircraftY);
        }
        if (routes.inactive() != nullptr)
            layers_.route().draw(*routes.inactive(), ndCentredAircraftY, 0.0f, RouteKind::Inactive,
                                 displayed);
        if (routes.modification != nullptr)
            layers_.route().draw(*routes.modification, ndCentredAircraftY, 0.0f, RouteKind::Modification,
                                 modification);
        canvas_.useLineState();
        setColour(NdColours::white);
        NdPartScope part(NdPart::Aircraft);
        // The aircraft goes through the same projection as the routes, so it moves across the
        // plan. It is turned by its true heading, negated, because the map does not turn.
        const MapPoint aircraft = projection_.projectPosition(inputs_.irs.position);
        canvas_.drawAirplaneSymbol(static_cast<int>(aircraft.x + ndCentreX),
                                   static_cast<int>(aircraft.y + ndCentredAircraftY),
                                   -static_cast<float>(normalisedDegrees(inputs_.irs.trueHeading)));
    }

    canvas_.useTextState();
    canvas_.drawText("N", 239, 425, true, NdColours::green);
    // S stands whole on the bottom edge, the outer ring's distance above it in the ring's gap.
    canvas_.drawCenteredText("S", static_cast<int>(ndCentreX), southLetterY, true, NdColours::green);
    canvas_.drawText("W", 20, 195, true, NdColours::green);
    canvas_.drawText("E", 470, 195, true, NdColours::green);
    const double range = inputs_.efis.rangeNm;
    // For example, a 40 NM range gives a half text of 20. The quarter text comes from
    // quarterRangeText.
    const std::string quarter = quarterRangeText(range), half = fieldText("%d", range / 2);
    canvas_.drawCenteredText(quarter, static_cast<int>(ndCentreX), 103, false, NdColours::white);
    canvas_.drawCenteredText(quarter, static_cast<int>(ndCentreX), 283, false, NdColours::white);
    canvas_.drawCenteredText(half, static_cast<int>(ndCentreX), outerRingBottomLabelY, false,
                             NdColours::white);
    canvas_.drawCenteredText(half, static_cast<int>(ndCentreX), 373, false, NdColours::white);

    // The labels are placed in this order: the active route, then the modification, then the
    // inactive route. The last argument is false, so PLN labels carry no altitude or time lines.
    ScopedClipBox clip(planClipX, planClipY, planClipWidth, planClipHeight);
    if (routes.active != nullptr) {
        // true marks the active route, so its active waypoint is magenta and is placed before the
        // others.
        layers_.route().drawLabelsOf(*routes.active, active, ndCentredAircraftY, 0.0f, true, false);
        layers_.route().drawVerticalPointLabels(*routes.active, ndCentredAircraftY, 0.0f);
    }
    if (routes.modification != nullptr)
        layers_.route().drawLabelsOf(*routes.modification, modification, ndCentredAircraftY, 0.0f, false,
                                     false);
    if (routes.inactive() != nullptr)
        layers_.route().drawLabelsOf(*routes.inactive(), displayed, ndCentredAircraftY, 0.0f, false, false);
}

} // namespace VorlundQ8
