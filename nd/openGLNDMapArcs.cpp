// The arcs the MAP modes draw about the aircraft: the turn-trend arc and the arc where the aircraft
// reaches the MCP altitude.
#include "nd/openGLND.h"

#include "nd/DrawPrimitives.h"
#include "nd/NdDrawRecord.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"

#include <cmath>

namespace VorlundQ8 {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double secondsPerHour = 3600;
constexpr double minutesPerHour = 60;
constexpr double slowestTrendGroundSpeedKt = 40;
constexpr float smallestTrendRadius = 5.0f, largestTrendRadius = 500.0f;
constexpr double trendPixelsPerRangeExpanded = 314.5, trendPixelsPerRangeCentred = 320;
constexpr double smallestAltitudeGapFt = 200, slowestVerticalSpeedFpm = 200;
constexpr float altitudeArcStartDegrees = 67.5f, altitudeArcSweepDegrees = 45.0f;

// Look-ahead of the trend arc: longer on the wider ranges.
double trendSeconds(double rangeNm) {
    return rangeNm > 20 ? 90 : rangeNm > 10 ? 60 : 30;
}

} // namespace

template <class GaugeBase> void openGLND<GaugeBase>::drawTrendVector(bool centred) {
    const double yawRate = inputs_.irs.yawRateDegreesPerSecond;
    const double groundSpeed = inputs_.irs.groundSpeedKt;
    const double range = inputs_.efis.rangeNm;
    const double turnRadiusNm = (360.0 / std::fabs(yawRate)) / secondsPerHour * groundSpeed / twoPi;
    const double pixelsPerRange = centred ? trendPixelsPerRangeCentred : trendPixelsPerRangeExpanded;
    const float radius = static_cast<float>(pixelsPerRange * turnRadiusNm / range);
    // No yaw gives an infinite radius, which the bounds below leave out.
    if (groundSpeed < slowestTrendGroundSpeedKt ||
        !(radius > smallestTrendRadius && radius < largestTrendRadius))
        return;
    const float aircraftY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    const float sweep = static_cast<float>(-yawRate * trendSeconds(range));
    NdPartScope part(NdPart::Arc);
    canvas_.useLineState();
    ScopedStipple dashed;
    if (yawRate > 0)
        drawArc(ndCentreX + radius, aircraftY, radius, 180.0f, sweep, automaticSegments);
    else
        drawArc(ndCentreX - radius, aircraftY, radius, 0.0f, sweep, automaticSegments);
}

// The projection is set for this frame first: the arc must not take the scale a previous frame or
// another mode left. A level-off beyond the range shown has no arc: drawn, it would lie over the
// compass and the boxes above it.
template <class GaugeBase> void openGLND<GaugeBase>::drawAltitudeRangeArc(bool centred) {
    const double altitudeToGo = inputs_.guidance.altitudeToGoFt;
    const double verticalSpeed = inputs_.guidance.verticalSpeedFpm;
    if (!(std::fabs(altitudeToGo) > smallestAltitudeGapFt &&
          std::fabs(verticalSpeed) > slowestVerticalSpeedFpm))
        return;
    const double minutes = altitudeToGo / verticalSpeed;
    if (!(minutes > 0))
        return;
    configureMapProjection(centred);
    const double distanceNm = inputs_.irs.groundSpeedKt * minutes / minutesPerHour;
    const float radius = static_cast<float>(distanceNm * projection_.scale_);
    const NdGeometry& geometry = centred ? NdGeometry::centredForm() : NdGeometry::expanded();
    if (!(radius <= geometry.compassRadius))
        return;
    NdPartScope part(NdPart::Arc);
    canvas_.useLineState();
    setColour(NdColours::green);
    drawArc(ndCentreX, centred ? ndCentredAircraftY : ndExpandedAircraftY, radius, altitudeArcStartDegrees,
            altitudeArcSweepDegrees, automaticSegments);
}

template void openGLND<Sablek::OverlayGauge>::drawTrendVector(bool);
template void openGLND<Sablek::OverlayGauge>::drawAltitudeRangeArc(bool);

} // namespace VorlundQ8
