// What the MAP modes draw over the map besides routes and symbols: the turn-trend arc, the arc where
// the aircraft reaches the MCP altitude, and the labels along the drawn routes with the vertical-path
// points and the DATA lines.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdTextFormats.h"
#include "nd/VerticalPoints.h"

#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

// Used in drawTrendVector to turn the length of one full turn into its radius.
constexpr double twoPi = 6.283185307179586;
constexpr double secondsPerHour = 3600;
constexpr double minutesPerHour = 60;
// Below 40 kt no trend arc is drawn.
constexpr double slowestTrendGroundSpeedKt = 40;
// Bounds in pixels. A radius outside them, or infinite with no yaw, draws no arc.
constexpr float smallestTrendRadius = 5.0f, largestTrendRadius = 500.0f;
constexpr double trendPixelsPerRangeExpanded = 314.5, trendPixelsPerRangeCentred = 320;
constexpr double smallestAltitudeGapFt = 200, slowestVerticalSpeedFpm = 200;
// The arc runs from 67.5 to 112.5 degrees, 22.5 degrees each side of 90.
constexpr float altitudeArcStartDegrees = 67.5f, altitudeArcSweepDegrees = 45.0f;
// Offsets in pixels from the symbol point: 15 right, ident 10 below, then altitude and time in
// 14-pixel steps.
constexpr int labelDx = 15, identDy = -10, altitudeDy = -24, timeDy = -38;

// Look-ahead of the trend arc: longer on the wider ranges.
double trendSeconds(double rangeNm) {
    // Example: 40 nm gives 90 s, 20 nm gives 60 s (not above 20), and 10 nm gives 30 s.
    return rangeNm > 20 ? 90 : rangeNm > 10 ? 60 : 30;
}

} // namespace

template <class GaugeBase> void openGLND<GaugeBase>::drawTrendVector(bool centred) {
    const double yawRate = inputs_.irs.yawRateDegreesPerSecond;
    const double groundSpeed = inputs_.irs.groundSpeedKt;
    const double range = inputs_.efis.rangeNm;
    // A full turn takes 360 / |rate| seconds. Example: 3°/s at 240 kt is 120 s, or 1/30 h,
    // covering 8 nm of circle, so the radius is 8 / 2π ≈ 1.273 nm.
    const double turnRadiusNm = (360.0 / std::fabs(yawRate)) / secondsPerHour * groundSpeed / twoPi;
    const double pixelsPerRange = centred ? trendPixelsPerRangeCentred : trendPixelsPerRangeExpanded;
    // Continuing the example in the expanded form at 40 nm: 314.5 × 1.273 / 40 ≈ 10 pixels, inside
    // the bounds.
    const float radius = static_cast<float>(pixelsPerRange * turnRadiusNm / range);
    // No yaw gives an infinite radius, which the bounds below leave out.
    if (groundSpeed < slowestTrendGroundSpeedKt ||
        !(radius > smallestTrendRadius && radius < largestTrendRadius))
        return;
    const float aircraftY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    // The look-ahead times the rate: 3°/s at 40 nm gives -270 degrees.
    const float sweep = static_cast<float>(-yawRate * trendSeconds(range));
    useLineState();
    // The stipple scope dashes only this arc and ends with the call.
    ScopedStipple dashed;
    // The centre is set one radius to the right for a positive rate and to the left otherwise, so
    // the circle passes through the aircraft point.
    if (yawRate > 0)
        drawArc(ndCentreX + radius, aircraftY, radius, 180.0f, sweep, automaticSegments);
    else
        drawArc(ndCentreX - radius, aircraftY, radius, 0.0f, sweep, automaticSegments);
}

// The projection is set for this frame first: the arc must not take the scale a previous frame or
// another mode left.
template <class GaugeBase> void openGLND<GaugeBase>::drawAltitudeRangeArc(bool centred) {
    const double altitudeToGo = inputs_.guidance.altitudeToGoFt;
    const double verticalSpeed = inputs_.guidance.verticalSpeedFpm;
    // Gaps of 200 ft or less, or vertical speeds of 200 fpm or less, draw no arc.
    if (!(std::fabs(altitudeToGo) > smallestAltitudeGapFt &&
          std::fabs(verticalSpeed) > slowestVerticalSpeedFpm))
        return;
    // Example: 3000 ft to go at 1500 fpm is 2 minutes. A negative result, moving away from the
    // altitude, draws nothing.
    const double minutes = altitudeToGo / verticalSpeed;
    if (!(minutes > 0))
        return;
    configureMapProjection(centred);
    // Continuing the example: 300 kt for 2 minutes is 10 nm, and the radius is 10 times the
    // projection's pixels per nm.
    const double distanceNm = inputs_.irs.groundSpeedKt * minutes / minutesPerHour;
    const float radius = static_cast<float>(distanceNm * projection_.scale_);
    useLineState();
    setColour(NdColours::green);
    drawArc(ndCentreX, centred ? ndCentredAircraftY : ndExpandedAircraftY, radius, altitudeArcStartDegrees,
            altitudeArcSweepDegrees, automaticSegments);
}

// Each route's labels read the symbol points filled when that route was drawn, so the same list
// must be passed for the same route.
template <class GaugeBase>
void openGLND<GaugeBase>::drawRouteLabels(bool centred, const SymbolPoints& active,
                                          const SymbolPoints& displayed, const SymbolPoints& modification,
                                          float rotation) {
    const NdRoutes& routes = inputs_.routes;
    useTextState();
    if (routes.active != nullptr) {
        drawRouteLabelsOf(*routes.active, active, rotation, true, inputs_.efis.data);
        // Vertical-path names go with the active route only, as their circles do.
        drawVerticalPointLabels(*routes.active, centred ? ndCentredAircraftY : ndExpandedAircraftY, rotation);
    }
    if (routes.inactive() != nullptr)
        drawRouteLabelsOf(*routes.inactive(), displayed, rotation, false, inputs_.efis.data);
    if (routes.modification != nullptr)
        drawRouteLabelsOf(*routes.modification, modification, rotation, false, inputs_.efis.data);
}

// The k-th waypoint with a symbol from the from-waypoint on takes the k-th symbol point; DATA adds the
// predicted altitude and time below every ident but the from-waypoint's.
template <class GaugeBase>
void openGLND<GaugeBase>::drawRouteLabelsOf(const FlightRoute& route, const SymbolPoints& points,
                                            float rotation, bool active, bool data) {
    const std::uint32_t from = route.fromWaypointIndex();
    size_t labelled = 0;
    // The loop stops at the route's end or when the symbol points run out, whichever comes first.
    for (size_t index = from; index < route.size() && labelled < points.size(); ++index) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        if (!hasRouteSymbol(waypoint))
            continue;
        const ScreenPoint point = points[labelled++];
        const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
        // Only the active waypoint of the active route is magenta.
        const bool isActive = active && index == route.activeWaypointIndex();
        drawRotatedText(waypoint.id(), x, y, rotation, labelDx, identDy, false,
                        isActive ? NdColours::magenta : NdColours::white);
        // The from-waypoint and any earlier index get the ident alone.
        if (!data || index <= from)
            continue;
        drawRotatedText(fieldText("%5d", waypoint.estimated_.altitude_ft_.get()), x, y, rotation, labelDx,
                        altitudeDy, false, NdColours::white);
        drawRotatedText(dataLineTimeText(waypoint.estimated_.overfly_time_.get()), x, y, rotation, labelDx,
                        timeDy, false, NdColours::white);
    }
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawVerticalPointLabels(const FlightRoute& route, float aircraftY, float rotation) {
    // Projection and offsets match drawPseudoWaypoints, so each green name sits beside its circle.
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance.cruiseAltitudeFt)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        drawRotatedText(mark.name, static_cast<int>(map.x + ndCentreX), static_cast<int>(map.y + aircraftY),
                        rotation, labelDx, identDy, false, NdColours::green);
    }
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawPseudoWaypoints(const FlightRoute& route, float aircraftY) {
    useLineState();
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance.cruiseAltitudeFt)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        drawPseudoWaypointCircle(static_cast<int>(map.x + ndCentreX), static_cast<int>(map.y + aircraftY));
    }
}

// Explicit instantiations for the one gauge base that callers in other files link to.
template void openGLND<Sablek::OverlayGauge>::drawTrendVector(bool);
template void openGLND<Sablek::OverlayGauge>::drawPseudoWaypoints(const FlightRoute&, float);
template void openGLND<Sablek::OverlayGauge>::drawAltitudeRangeArc(bool);
template void openGLND<Sablek::OverlayGauge>::drawRouteLabels(bool, const SymbolPoints&, const SymbolPoints&,
                                                              const SymbolPoints&, float);
template void openGLND<Sablek::OverlayGauge>::drawRouteLabelsOf(const FlightRoute&, const SymbolPoints&,
                                                                float, bool, bool);
template void openGLND<Sablek::OverlayGauge>::drawVerticalPointLabels(const FlightRoute&, float, float);

} // namespace VorlundQ8
