#include "nd/NdRouteLayer.h"
#include "nd/NdDrawRecord.h"

#include "nav/Airport.h"
#include "nav/ArcLeg.h"
#include "nav/FixOverlay.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"
#include "nav/PIProcedureTurn.h"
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

namespace VorlundQ8 {

using Corvane::Navigation::FixOverlay;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

namespace {

constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr double radiansPerDegree = 1.0 / degreesPerRadian;
// A turn arc is drawn only where it meets the path into it and the path out of it.
constexpr double turnJoinToleranceNm = 0.05;
// A first waypoint whose turn ended farther away than this is drawn from the waypoint itself.
constexpr double farthestLegStartNm = 10.0;
constexpr double radialLinePixels = 1000.0;
constexpr float crossingCirclePixels = 7.0f;
// The FIX INFO page keeps the pilot's radials (lines 2 to 4) magnetic and the abeam point's course
// (line 5) true.
constexpr int firstTrueRadialSlot = FixOverlay::kAbeamSlot;
// The holding pattern in its own units: turns of radius 7.5 about x = 7 at both ends of a 25-unit
// straight, the fix at the origin and the outbound track along +y.
constexpr int holdTurnCentreX = 7, holdStraightLength = 25, holdBox = 15;
constexpr float holdStraightX = 15.0f;
constexpr int halfTurnSixteenths = 180 * 16;

bool isSet(const LatLonPair& position) {
    return !position.isPlaceholder();
}

// Nothing is drawn out of a discontinuity or a leg the crew ends: the path resumes at the next fix.
bool endsPath(const Waypoint* waypoint) {
    return waypoint != nullptr &&
           (waypoint->flag_ == WaypointRole::Discontinuity || waypoint->isManualTermination());
}

bool turnsByItsLeg(const Waypoint& waypoint) {
    return waypoint.asRunway() != nullptr || waypoint.asArc() != nullptr || waypoint.isHold();
}

LatLonPair turnEntryOf(const Waypoint& waypoint) {
    return LatLonPair(waypoint.turnEntryLatitude(), waypoint.turnEntryLongitude());
}

// Where the path into a waypoint starts: where the turn at the previous one rejoined the leg, or the
// previous waypoint itself before that turn has been computed.
LatLonPair pathStartAfter(const Waypoint& previous) {
    const LatLonPair rejoin = turnEntryOf(previous);
    return isSet(rejoin) ? rejoin : previous.position();
}

// Where the turn at a waypoint begins: its anticipation before it on the path in.
LatLonPair turnStartOf(const Waypoint& waypoint, const Waypoint& previous) {
    const LatLonPair from = pathStartAfter(previous);
    const std::optional<double> share =
        turnStartFraction(static_cast<float>(from.distanceTo(waypoint.position()).get()),
                          static_cast<float>(waypoint.turnAnticipationDistance().get()));
    return share ? Corvane::Navigation::intermediatePoint(from, waypoint.position(), *share) : from;
}

void setPathStyle(RouteKind kind) {
    switch (kind) {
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
    const FixOverlay& overlay = *inputs_.fixOverlay;
    const float variation = inputs_.irs.magneticVariation;
    auto screen = [&](const LatLonPair& position) {
        const MapPoint map = projection_.projectPosition(position);
        return ScreenPoint{static_cast<float>(map.x + ndCentreX), static_cast<float>(map.y + aircraftY)};
    };
    setColour(NdColours::green);
    for (int page = 0; page < FixOverlay::kFixPages; ++page) {
        const Waypoint& fix = overlay.page(page).fix;
        if (!isSet(fix.position()))
            continue;
        const ScreenPoint at = screen(fix.position());
        canvas_.drawNavaidSymbol(static_cast<int>(at.x), static_cast<int>(at.y), rotation, true, true, true);
        for (int slot = 0; slot < FixOverlay::kSlots; ++slot) {
            const FixOverlay::Slot& shown = overlay.page(page).slots[static_cast<std::size_t>(slot)];
            const int radial = shown.radialDegrees;
            const float distance = shown.distanceNm;
            if (radial >= 0) {
                const double trueRadial = slot < firstTrueRadialSlot ? radial - variation : radial;
                const double angle = trueRadial * radiansPerDegree;
                ScopedStipple dashed;
                drawLine(at.x, at.y,
                         at.x + static_cast<float>(static_cast<int>(std::sin(angle) * radialLinePixels)),
                         at.y + static_cast<float>(static_cast<int>(std::cos(angle) * radialLinePixels)));
            } else if (distance > 0) {
                ScopedStipple dashed;
                drawCircle(at.x, at.y, static_cast<float>(distance * projection_.scale_), automaticSegments);
            }
        }
    }
    const FlightRoute* active = inputs_.routes.active;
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
    for (std::uint32_t index = route.fromWaypointIndex(); index < route.size(); ++index) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        if (!hasRouteSymbol(waypoint))
            continue;
        const bool active = kind == RouteKind::Active && index == route.activeWaypointIndex();
        setColour(active ? NdColours::magenta : NdColours::white);
        const MapPoint map = projection_.projectWaypoint(waypoint);
        const int x = static_cast<int>(map.x + ndCentreX), y = static_cast<int>(map.y + aircraftY);
        canvas_.drawWaypointStar(x, y, rotation);
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
}

// P is where the path has got to: each waypoint draws from P to where its turn starts (or to itself),
// its turn, and hands on the point where the path after the turn joins the next leg. A leg that fails
// is skipped, the walk goes on, and its error is reported once.
void NdRouteLayer::drawRoutePath(const FlightRoute& route, float aircraftY, RouteKind kind) {
    auto screenX = [](const MapPoint& point) { return static_cast<float>(point.x + ndCentreX); };
    auto screenY = [&](const MapPoint& point) { return static_cast<float>(point.y + aircraftY); };
    auto line = [&](const MapPoint& from, const MapPoint& to) {
        drawLine(screenX(from), screenY(from), screenX(to), screenY(to));
    };
    const std::uint32_t from = route.fromWaypointIndex(), count = route.size();
    std::optional<std::string> firstError;
    MapPoint path;
    for (std::uint32_t index = from; index < count; ++index) {
        try {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            const Waypoint* previous = index > 0 ? &route.waypointAt(static_cast<int>(index) - 1) : nullptr;
            const Waypoint* next =
                index + 1 < count ? &route.waypointAt(static_cast<int>(index) + 1) : nullptr;
            const LatLonPair nextPosition = next != nullptr ? next->position() : waypoint.position();
            if (index == from) {
                const LatLonPair legStart = waypoint.legStartPoint();
                path = legStart.distanceTo(waypoint.position()).get() <= farthestLegStartNm
                           ? projection_.projectPosition(legStart)
                           : projection_.projectWaypoint(waypoint);
                if (index >= 2 && next != nullptr)
                    drawTurnArc(waypoint, *previous, turnStartOf(waypoint, *previous), nextPosition,
                                aircraftY);
                continue;
            }
            MapPoint to;
            if (waypoint.flag_ == WaypointRole::Discontinuity) {
                // It lies at latitude 0, longitude 0: no line or turn is drawn there across the world.
                to = projection_.projectWaypoint(waypoint);
            } else if (waypoint.restriction_.overfly_restriction_ && !turnsByItsLeg(waypoint)) {
                to = projection_.projectWaypoint(waypoint);
                drawTurnArc(waypoint, *previous, waypoint.position(), nextPosition, aircraftY);
                if (!endsPath(previous))
                    line(path, to);
                if (next != nullptr)
                    to = projection_.projectPosition(turnEntryOf(waypoint));
            } else if (waypoint.turnAnticipationDistance().get() > 0 || turnsByItsLeg(waypoint)) {
                to = projection_.projectPosition(turnStartOf(waypoint, *previous));
                drawTurnArc(waypoint, *previous, turnStartOf(waypoint, *previous), nextPosition, aircraftY);
                // A turn of more than 90 degrees ends heading for the next leg, which it joins further on.
                const LatLonPair turnEnd = waypoint.legStartPoint(), join = turnEntryOf(waypoint);
                if (next != nullptr && turnEnd != join)
                    line(projection_.projectPosition(turnEnd), projection_.projectPosition(join));
                if (waypoint.asArc() != nullptr) {
                    drawArcLeg(waypoint, aircraftY);
                } else if (const auto* turn =
                               dynamic_cast<const Corvane::Navigation::PIProcedureTurn*>(&waypoint)) {
                    const MapPoint outboundEnd = projection_.projectPosition(turn->outbound_end_);
                    if (!endsPath(previous))
                        line(path, to);
                    line(to, outboundEnd);
                    line(outboundEnd, projection_.projectPosition(turn->first_turn_end_));
                } else if (waypoint.isHold()) {
                    drawHoldingPattern(waypoint, to, aircraftY);
                } else if (const auto* runway = waypoint.asRunway()) {
                    drawRunway(*runway, to, aircraftY, kind);
                } else if (!endsPath(previous)) {
                    line(path, to);
                }
                if (next != nullptr)
                    to = projection_.projectPosition(turnEntryOf(waypoint));
            } else {
                to = projection_.projectWaypoint(waypoint);
                if (!endsPath(previous))
                    line(path, to);
                if (next != nullptr && waypoint.isManualTermination())
                    to = projection_.projectPosition(turnEntryOf(waypoint));
            }
            path = to;
        } catch (const std::exception& error) {
            if (!firstError)
                firstError = error.what();
        }
    }
    guard_.run("route path", [&] {
        if (firstError)
            throw std::runtime_error(*firstError);
    });
}

// The turn is drawn on its circle from where it begins to where the leg after it starts, the way the
// aircraft turns: the side of its path in on which the centre lies. A turn that would not meet both
// (its points from a computation that did not join them) is not drawn, rather than drawn loose.
void NdRouteLayer::drawTurnArc(const Waypoint& waypoint, const Waypoint& previous, const LatLonPair& begins,
                               const LatLonPair& nextPosition, float aircraftY) {
    const double radiusNm = waypoint.turnRadius().get();
    const double radius = radiusNm * projection_.scale_;
    if (!(radius > FLT_EPSILON))
        return;
    const LatLonPair centre(waypoint.turnCentreLatitude(), waypoint.turnCentreLongitude());
    const LatLonPair ends = waypoint.legStartPoint();
    if (!(std::fabs(centre.distanceTo(begins).get() - radiusNm) <= turnJoinToleranceNm) ||
        !(std::fabs(centre.distanceTo(ends).get() - radiusNm) <= turnJoinToleranceNm))
        return;
    const MapPoint centrePoint = projection_.projectPosition(centre);
    const double centreX = std::trunc(centrePoint.x + ndCentreX),
                 centreY = std::trunc(centrePoint.y + aircraftY);
    auto screenAngle = [&](const LatLonPair& position) {
        const MapPoint point = projection_.projectPosition(position);
        return std::atan2(point.y + aircraftY - centreY, point.x + ndCentreX - centreX) * degreesPerRadian;
    };
    // The centre lies right of the way into the turn for a right turn, and right of the way out of it:
    // the way in unless that is too short to have a direction, else the way out.
    auto centreOnTheRight = [&](const LatLonPair& from, const LatLonPair& to, const LatLonPair& onCircle) {
        const MapPoint a = projection_.projectPosition(from), b = projection_.projectPosition(to),
                       point = projection_.projectPosition(onCircle);
        return (b.x - a.x) * (centrePoint.y - point.y) - (b.y - a.y) * (centrePoint.x - point.x) < 0;
    };
    const LatLonPair pathIn = pathStartAfter(previous), join = turnEntryOf(waypoint);
    const bool right = pathIn.distanceTo(waypoint.position()).get() > Waypoint::kShortestLegWithDirectionNm
                           ? centreOnTheRight(pathIn, waypoint.position(), begins)
                       : ends != join ? centreOnTheRight(ends, join, ends)
                                      : centreOnTheRight(ends, nextPosition, ends);
    const std::optional<SixteenthsArc> arc = turnArcBetween(screenAngle(begins), screenAngle(ends), right);
    if (!arc)
        return;
    const float box = static_cast<float>(2 * radius);
    drawArcSixteenths(static_cast<int>(centreX), static_cast<int>(centreY), box, box, arc->start, arc->sweep);
}

// An arc given no turn direction has no angles to draw: it is left out and the path goes on. Its
// radials are magnetic, as the guidance flies them; the map is true, so they turn by the variation at
// the arc's centre, else the arc would be drawn beside the fixes it joins.
void NdRouteLayer::drawArcLeg(const Waypoint& waypoint, float aircraftY) {
    const Corvane::Navigation::ArcLeg& arcLeg = *waypoint.asArc();
    const double radiusNm = arcLeg.radius().get();
    const Waypoint arcCentre = arcLeg.centre();
    const double variationDegrees = variation_.variationAt(arcCentre) * degreesPerRadian;
    const std::optional<SixteenthsArc> arc = arcLegArc(
        arcLeg.startAngle().degrees() - variationDegrees, arcLeg.endAngle().degrees() - variationDegrees,
        arcLeg.direction(), waypoint.turnAnticipationDistance().get(), radiusNm);
    if (!arc)
        return;
    const MapPoint centre = projection_.projectWaypoint(arcCentre);
    const float box = static_cast<float>(2 * radiusNm * projection_.scale_);
    drawArcSixteenths(static_cast<int>(centre.x + ndCentreX), static_cast<int>(centre.y + aircraftY), box,
                      box, arc->start, arc->sweep);
}

// Left turns put the pattern on the right of the outbound track (+x), right turns mirror it.
void NdRouteLayer::drawHoldingPattern(const Waypoint& waypoint, const MapPoint& fix, float aircraftY) {
    const Corvane::Navigation::HMHoldingToManualTermination& hold = *waypoint.asHold();
    const float scale = holdingPatternScale(inputs_.efis.rangeNm);
    ScopedTranslation at(static_cast<float>(fix.x + ndCentreX), static_cast<float>(fix.y + aircraftY));
    glRotatef(inputs_.irs.magneticVariation - static_cast<float>(hold.holding_out_track_), 0.0f, 0.0f, 1.0f);
    glScalef(hold.is_left_holding_ ? scale : -scale, scale, 1.0f);
    drawArcSixteenths(holdTurnCentreX, 0, holdBox, holdBox, 0, -halfTurnSixteenths);
    drawLine(holdStraightX, 0.0f, holdStraightX, static_cast<float>(holdStraightLength));
    drawArcSixteenths(holdTurnCentreX, holdStraightLength, holdBox, holdBox, halfTurnSixteenths,
                      -halfTurnSixteenths);
    drawLine(0.0f, static_cast<float>(holdStraightLength), 0.0f, 0.0f);
}

void NdRouteLayer::drawActiveRunways(const FlightRoute& route, float aircraftY, RouteKind kind) {
    for (const Corvane::Navigation::Airport* airport : {route.destination(), route.origin()}) {
        if (airport == nullptr || airport->active_runway_ == nullptr)
            continue;
        const MapPoint threshold = projection_.projectWaypoint(*airport->active_runway_);
        drawRunway(*airport->active_runway_, threshold, aircraftY, kind);
    }
}

void NdRouteLayer::drawRunway(const Corvane::Navigation::Runway& runway, const MapPoint& threshold,
                              float aircraftY, RouteKind kind) {
    canvas_.drawRunway(runway, threshold.x, threshold.y, kind, aircraftY, projection_.scale_,
                       inputs_.irs.magneticVariation);
}

void NdRouteLayer::drawLabels(float aircraftY, const SymbolPoints& active, const SymbolPoints& displayed,
                              const SymbolPoints& modification, float rotation) {
    const NdRoutes& routes = inputs_.routes;
    canvas_.useTextState();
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
    const bool predicted =
        inputs_.guidance.predictionsValid &&
        (&route == routes.active || (&route == routes.modification && routes.modifiesActive));
    std::vector<std::pair<std::size_t, ScreenPoint>> labelled;
    for (size_t index = from; index < route.size() && labelled.size() < points.size(); ++index)
        if (hasRouteSymbol(route.waypointAt(static_cast<int>(index))))
            labelled.emplace_back(index, points[labelled.size()]);
    // The waypoint flown to keeps its label wherever others stand.
    const std::size_t activeIndex = route.activeWaypointIndex();
    if (active)
        std::stable_partition(labelled.begin(), labelled.end(),
                              [&](const auto& label) { return label.first == activeIndex; });
    for (const auto& [index, point] : labelled) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        const bool isActive = active && index == activeIndex;
        std::vector<NdLabelLine> lines{{waypoint.id(), isActive ? NdColours::magenta : NdColours::white}};
        if (data && index > from) {
            lines.push_back({fieldText("%5d", waypoint.estimated_.altitude_ft_.get()), NdColours::white});
            lines.push_back({dataLineTimeText(predicted ? waypoint.estimated_.overfly_time_.get() : 0),
                             NdColours::white});
        }
        labels_.draw(lines, static_cast<int>(point.x), static_cast<int>(point.y), ndCentreX, aircraftY,
                     rotation);
    }
}

void NdRouteLayer::drawVerticalPointLabels(const FlightRoute& route, float aircraftY, float rotation) {
    NdPartScope part(NdPart::Label);
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        labels_.draw({{mark.name, NdColours::green}}, static_cast<int>(map.x + ndCentreX),
                     static_cast<int>(map.y + aircraftY), ndCentreX, aircraftY, rotation);
    }
}

void NdRouteLayer::drawPseudoWaypoints(const FlightRoute& route, float aircraftY) {
    NdPartScope part(NdPart::Map);
    canvas_.useLineState();
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        canvas_.drawPseudoWaypointCircle(static_cast<int>(map.x + ndCentreX),
                                         static_cast<int>(map.y + aircraftY));
    }
}

} // namespace VorlundQ8
