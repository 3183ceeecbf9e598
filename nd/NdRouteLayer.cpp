/*
 * Draws one flight route on the map. The order is the FIX INFO overlays, the waypoint stars, the
 * computed path and the active runways, in the route kind's colour and dashing; the labels come in
 * a later call. draw fills a SymbolPoints list with each star's pixel. drawLabelsOf pairs the k-th
 * waypoint that has a symbol with the k-th point, so both calls must see the same route with the
 * same from-waypoint in the frame. drawRoutePath turns the route into pieces held in path_, and
 * std::visit hands each one to the matching drawPathPiece overload.
 */
#include "nd/NdRouteLayer.h"
#include "nd/NdDrawRecord.h"

#include "nav/Airport.h"
#include "nav/FixOverlay.h"
#include "nav/FlightRoute.h"
#include "nav/Runway.h"
#include "nd/DrawPrimitives.h"
#include "nd/MapProjection.h"
#include "nd/NdCanvas.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdInputs.h"
#include "nd/NdLabelPlacer.h"
#include "nd/NdTextFormats.h"
#include "nd/RoutePathGeometry.h"
#include "nd/VerticalPoints.h"
#include "util/FrameStepGuard.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>

namespace VorlundQ8 {

using Corvane::Navigation::FixOverlay;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::PathArc;
using Corvane::Navigation::PathHold;
using Corvane::Navigation::PathLine;
using Corvane::Navigation::PathPiece;
using Corvane::Navigation::PathRunway;
using Corvane::Navigation::PathTurn;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr double radiansPerDegree = 1.0 / degreesPerRadian;
// Long enough that a radial line runs off the display from any fix shown on it.
constexpr double radialLinePixels = 1000.0;
constexpr float crossingCirclePixels = 7.0f;
// The FIX INFO page keeps the pilot's radials (lines 2 to 4) magnetic and the abeam point's course
// (line 5) true.
constexpr int firstTrueRadialSlot = FixOverlay::kAbeamSlot;
// The holding pattern in its own units: turns of radius 7.5 about x = 7 at both ends of a 25-unit
// straight, the fix at the origin and the outbound track along +y.
constexpr int holdTurnCentreX = 7, holdStraightLength = 25, holdBox = 15;
// The x of the outer straight. The inbound straight runs along x 0, back to the fix at the origin.
constexpr float holdStraightX = 15.0f;
// 180 degrees in sixteenths, which is 2880, for the sixteenths arc calls of the hold.
constexpr int halfTurnSixteenths = 180 * 16;

bool isSet(const LatLonPair& position) {
    // A placeholder position marks an unset fix or crossing, which is then skipped.
    return !position.isPlaceholder();
}

void setPathStyle(RouteKind kind) {
    switch (kind) {
    // Only the active route returns before the stipple is turned on, so it alone is solid. draw
    // turns the stipple off again after the other kinds.
    case RouteKind::Active:
        setColour(NdColours::magenta);
        setStipple(false);
        return;
    case RouteKind::Modification:
        setColour(NdColours::white);
        break;
    case RouteKind::Inactive:
        setColour(NdColours::cyan);
        break;
    }
    setStipple(true);
}

} // namespace

void NdRouteLayer::draw(const FlightRoute& route, float aircraftY, float rotation, RouteKind kind,
                        SymbolPoints& points) {
    NdPartScope part(NdPart::Map);
    // The points are cleared first, so an empty route leaves an empty list. The fix overlays are
    // still drawn for an empty route.
    points.clear();
    canvas_.useLineState();
    drawFixOverlays(aircraftY, rotation);
    if (route.size() == 0)
        return;
    drawRouteSymbols(route, aircraftY, rotation, kind, points);
    setPathStyle(kind);
    drawRoutePath(route, aircraftY, kind);
    drawActiveRunways(route, aircraftY, kind);
    if (kind != RouteKind::Active)
        setStipple(false);
}

void NdRouteLayer::drawFixOverlays(float aircraftY, float rotation) {
    // fixOverlay is dereferenced with no test, so it must always be set.
    const FixOverlay& overlay = *inputs_.fixOverlay;
    const float variation = inputs_.irs.magneticVariation;
    auto screen = [&](const LatLonPair& position) {
        const MapPoint map = projection_.projectPosition(position);
        return ScreenPoint{static_cast<float>(map.x + ndCentreX), static_cast<float>(map.y + aircraftY)};
    };
    setColour(NdColours::green);
    // For each FIX page with a set fix, a navaid symbol is drawn, then a radial line or a distance
    // circle for each slot.
    for (int page = 0; page < FixOverlay::kFixPages; ++page) {
        const Waypoint& fix = overlay.page(page).fix;
        if (!isSet(fix.position()))
            continue;
        const ScreenPoint at = screen(fix.position());
        canvas_.drawNavaidSymbol(static_cast<int>(at.x), static_cast<int>(at.y), rotation, true, true, true);
        for (int slot = 0; slot < FixOverlay::kSlots; ++slot) {
            const FixOverlay::Slot& shown = overlay.page(page).slots[static_cast<std::size_t>(slot)];
            // A radial of 0 or more draws a line. Failing that, a positive distance draws a
            // circle, and a slot with neither draws nothing.
            const int radial = shown.radialDegrees;
            const float distance = shown.distanceNm;
            if (radial >= 0) {
                // For example, a magnetic slot's radial of 090 with a variation of 5 is drawn at
                // 085.
                const double trueRadial = slot < firstTrueRadialSlot ? radial - variation : radial;
                const double angle = trueRadial * radiansPerDegree;
                ScopedStipple dashed;
                // Sine goes to x and cosine to y, so 0 degrees runs along +y and 90 along +x. The
                // offsets are truncated to whole pixels before they are added.
                drawLine(at.x, at.y,
                         at.x + static_cast<float>(static_cast<int>(std::sin(angle) * radialLinePixels)),
                         at.y + static_cast<float>(static_cast<int>(std::cos(angle) * radialLinePixels)));
            } else if (distance > 0) {
                ScopedStipple dashed;
                // The radius is the distance in NM times the projection's scale.
                drawCircle(at.x, at.y, static_cast<float>(distance * projection_.scale_), automaticSegments);
            }
        }
    }
    const FlightRoute* active = inputs_.routes.active;
    // The two ETA crossings and the two altitude crossings are each found against the active route
    // and drawn as circles where set.
    for (const LatLonPair& crossing :
         {overlay.etaCrossing(0, active), overlay.etaCrossing(1, active), overlay.altitudeCrossing(0, active),
          overlay.altitudeCrossing(1, active)}) {
        if (!isSet(crossing))
            continue;
        const ScreenPoint at = screen(crossing);
        drawCircle(static_cast<float>(static_cast<int>(at.x)), static_cast<float>(static_cast<int>(at.y)),
                   crossingCirclePixels, automaticSegments);
    }
}

void NdRouteLayer::drawRouteSymbols(const FlightRoute& route, float aircraftY, float rotation, RouteKind kind,
                                    SymbolPoints& points) {
    // Waypoints before the from-waypoint get no star, and neither does any waypoint without a
    // route symbol.
    for (std::uint32_t index = route.fromWaypointIndex(); index < route.size(); ++index) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        if (!hasRouteSymbol(waypoint))
            continue;
        // Only the active route's active waypoint turns magenta. Every other star is white.
        const bool active = kind == RouteKind::Active && index == route.activeWaypointIndex();
        setColour(active ? NdColours::magenta : NdColours::white);
        const MapPoint map = projection_.projectWaypoint(waypoint);
        const int x = static_cast<int>(map.x + ndCentreX), y = static_cast<int>(map.y + aircraftY);
        canvas_.drawWaypointStar(x, y, rotation);
        // The points are pushed in the same order that drawLabelsOf walks the route.
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
}

// The path as the route's legs give it, piece by piece in their order. A leg that failed is left out
// of the path, and its error is reported once.
void NdRouteLayer::drawRoutePath(const FlightRoute& route, float aircraftY, RouteKind kind) {
    // path_ is a member filled afresh on each call, and the pieces are drawn in the order they
    // come.
    Corvane::Navigation::drawnPathOf(route, variation_, path_);
    for (const PathPiece& piece : path_.pieces())
        std::visit([&](const auto& shape) { drawPathPiece(shape, aircraftY, kind); }, piece);
    // The first leg error is thrown inside guard_.run, after every piece that did compute has been
    // drawn.
    guard_.run("route path", [&] {
        if (path_.firstError())
            throw std::runtime_error(*path_.firstError());
    });
}

ScreenPoint NdRouteLayer::screenPoint(const LatLonPair& position, float aircraftY) const {
    const MapPoint map = projection_.projectPosition(position);
    return {static_cast<float>(map.x + ndCentreX), static_cast<float>(map.y + aircraftY)};
}

void NdRouteLayer::drawPathPiece(const PathLine& line, float aircraftY, RouteKind) {
    const ScreenPoint from = screenPoint(line.from, aircraftY), to = screenPoint(line.to, aircraftY);
    drawLine(from.x, from.y, to.x, to.y);
}

// The turn's sweep is worked out on the screen from where its ends project about its centre's pixel.
void NdRouteLayer::drawPathPiece(const PathTurn& turn, float aircraftY, RouteKind) {
    const double radius = turn.radiusNm * projection_.scale_;
    // The negated test also skips a NaN radius, since every comparison with NaN is false.
    if (!(radius > FLT_EPSILON))
        return;
    const MapPoint centrePoint = projection_.projectPosition(turn.centre);
    // The centre is truncated before the angles are measured, so the end angles and the drawn arc
    // share one pixel centre.
    const double centreX = std::trunc(centrePoint.x + ndCentreX),
                 centreY = std::trunc(centrePoint.y + aircraftY);
    auto screenAngle = [&](const LatLonPair& position) {
        const MapPoint point = projection_.projectPosition(position);
        // atan2 gives screen angles from -180 to 180 degrees, measured from +x toward +y.
        return std::atan2(point.y + aircraftY - centreY, point.x + ndCentreX - centreX) * degreesPerRadian;
    };
    const std::optional<SixteenthsArc> arc =
        turnArcBetween(screenAngle(turn.begins), screenAngle(turn.ends), turn.right);
    if (!arc)
        return;
    // The box is the diameter. For example, 2 NM at 20 pixels per NM gives a radius of 40 and a
    // box of 80.
    const float box = static_cast<float>(2 * radius);
    drawArcSixteenths(static_cast<int>(centreX), static_cast<int>(centreY), box, box, arc->start, arc->sweep);
}

// An arc given no turn direction has no angles to draw: it is left out and the path goes on.
void NdRouteLayer::drawPathPiece(const PathArc& arcLeg, float aircraftY, RouteKind) {
    const std::optional<SixteenthsArc> arc = arcLegArc(arcLeg.startRadialDegrees, arcLeg.endRadialDegrees,
                                                       arcLeg.direction, arcLeg.shortenedNm, arcLeg.radiusNm);
    if (!arc)
        return;
    const MapPoint centre = projection_.projectPosition(arcLeg.centre);
    const float box = static_cast<float>(2 * arcLeg.radiusNm * projection_.scale_);
    drawArcSixteenths(static_cast<int>(centre.x + ndCentreX), static_cast<int>(centre.y + aircraftY), box,
                      box, arc->start, arc->sweep);
}

// Left turns put the pattern on the right of the outbound track (+x), right turns mirror it.
void NdRouteLayer::drawPathPiece(const PathHold& hold, float aircraftY, RouteKind) {
    // The hold is drawn in its own units, scaled by a factor from the range, not at the map's NM
    // scale.
    const float scale = holdingPatternScale(inputs_.efis.rangeNm);
    const ScreenPoint fix = screenPoint(hold.fix, aircraftY);
    ScopedTranslation at(fix.x, fix.y);
    // The rotation is the variation minus the outbound track. For example, an outbound track of
    // 180 with a variation of 5 turns the pattern by -175.
    glRotatef(inputs_.irs.magneticVariation - static_cast<float>(hold.outboundTrackDegrees), 0.0f, 0.0f,
              1.0f);
    // A negative x scale mirrors the pattern, which puts right turns on the other side of the
    // outbound track.
    glScalef(hold.leftTurns ? scale : -scale, scale, 1.0f);
    // The pattern is drawn in four pieces: the first turn, the outer straight, the second turn,
    // and the inbound straight back to the fix.
    drawArcSixteenths(holdTurnCentreX, 0, holdBox, holdBox, 0, -halfTurnSixteenths);
    drawLine(holdStraightX, 0.0f, holdStraightX, static_cast<float>(holdStraightLength));
    drawArcSixteenths(holdTurnCentreX, holdStraightLength, holdBox, holdBox, halfTurnSixteenths,
                      -halfTurnSixteenths);
    drawLine(0.0f, static_cast<float>(holdStraightLength), 0.0f, 0.0f);
}

void NdRouteLayer::drawPathPiece(const PathRunway& runway, float aircraftY, RouteKind kind) {
    const MapPoint threshold = projection_.projectPosition(runway.threshold);
    // The threshold goes in as raw projection offsets, with aircraftY and the scale passed
    // alongside it.
    canvas_.drawRunway(runway.headingDegrees, runway.lengthMetres, threshold.x, threshold.y, kind, aircraftY,
                       projection_.scale_, inputs_.irs.magneticVariation);
}

void NdRouteLayer::drawActiveRunways(const FlightRoute& route, float aircraftY, RouteKind kind) {
    // The destination is drawn before the origin. An airport that is missing or has no active
    // runway is skipped.
    for (const Corvane::Navigation::Airport* airport : {route.destination(), route.origin()}) {
        if (airport == nullptr || airport->active_runway_ == nullptr)
            continue;
        const MapPoint threshold = projection_.projectWaypoint(*airport->active_runway_);
        canvas_.drawRunway(*airport->active_runway_, threshold.x, threshold.y, kind, aircraftY,
                           projection_.scale_, inputs_.irs.magneticVariation);
    }
}

void NdRouteLayer::drawLabels(float aircraftY, const SymbolPoints& active, const SymbolPoints& displayed,
                              const SymbolPoints& modification, float rotation) {
    const NdRoutes& routes = inputs_.routes;
    canvas_.useTextState();
    // The labels are placed in this order: active, inactive, then modification. The DATA switch
    // decides whether altitude and time lines are added.
    if (routes.active != nullptr) {
        drawLabelsOf(*routes.active, active, aircraftY, rotation, true, inputs_.efis.data);
        drawVerticalPointLabels(*routes.active, aircraftY, rotation);
    }
    if (routes.inactive() != nullptr)
        drawLabelsOf(*routes.inactive(), displayed, aircraftY, rotation, false, inputs_.efis.data);
    if (routes.modification != nullptr)
        drawLabelsOf(*routes.modification, modification, aircraftY, rotation, false, inputs_.efis.data);
}

// The k-th waypoint with a symbol from the from-waypoint on takes the k-th symbol point; DATA adds the
// predicted altitude and time below every ident but the from-waypoint's.
void NdRouteLayer::drawLabelsOf(const FlightRoute& route, const SymbolPoints& points, float aircraftY,
                                float rotation, bool active, bool data) {
    NdPartScope part(NdPart::Label);
    const std::uint32_t from = route.fromWaypointIndex();
    // The times are the active route's predictions, or the modification's as it will be predicted once
    // executed.
    const NdRoutes& routes = inputs_.routes;
    // Only the active route, or a modification of the active route, shows predicted times. Any
    // other route passes 0.
    const bool predicted =
        inputs_.guidance.predictionsValid &&
        (&route == routes.active || (&route == routes.modification && routes.modifiesActive));
    std::vector<std::pair<std::size_t, ScreenPoint>> labelled;
    // Stops at whichever runs out first, the route or the points, so a shorter points list drops
    // the last labels.
    for (size_t index = from; index < route.size() && labelled.size() < points.size(); ++index)
        if (hasRouteSymbol(route.waypointAt(static_cast<int>(index))))
            labelled.emplace_back(index, points[labelled.size()]);
    // The waypoint flown to keeps its label wherever others stand.
    const std::size_t activeIndex = route.activeWaypointIndex();
    // stable_partition moves the active waypoint's entry to the front and keeps the others in
    // their order, so the placer serves it first.
    if (active)
        std::stable_partition(labelled.begin(), labelled.end(),
                              [&](const auto& label) { return label.first == activeIndex; });
    for (const auto& [index, point] : labelled) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        const bool isActive = active && index == activeIndex;
        std::vector<NdLabelLine> lines{{waypoint.id(), isActive ? NdColours::magenta : NdColours::white}};
        // index > from leaves the from-waypoint with its ident alone.
        if (data && index > from) {
            lines.push_back({fieldText("%5d", waypoint.estimated().altitude_ft_.get()), NdColours::white});
            lines.push_back({dataLineTimeText(predicted ? waypoint.estimated().overfly_time_.get() : 0),
                             NdColours::white});
        }
        labels_.draw(lines, static_cast<int>(point.x), static_cast<int>(point.y), ndCentreX, aircraftY,
                     rotation);
    }
}

void NdRouteLayer::drawVerticalPointLabels(const FlightRoute& route, float aircraftY, float rotation) {
    NdPartScope part(NdPart::Label);
    // Uses the same verticalPointsToDraw list as drawPseudoWaypoints, so each label matches a
    // circle.
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        labels_.draw({{mark.name, NdColours::green}}, static_cast<int>(map.x + ndCentreX),
                     static_cast<int>(map.y + aircraftY), ndCentreX, aircraftY, rotation);
    }
}

void NdRouteLayer::drawPseudoWaypoints(const FlightRoute& route, float aircraftY) {
    NdPartScope part(NdPart::Map);
    canvas_.useLineState();
    // Each circle is drawn at the projected point of its mark's waypoint, offset by the centre
    // column and the aircraft row.
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        canvas_.drawPseudoWaypointCircle(static_cast<int>(map.x + ndCentreX),
                                         static_cast<int>(map.y + aircraftY));
    }
}

} // namespace VorlundQ8
