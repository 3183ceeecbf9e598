// The MAP modes: the track-up moving map, expanded (aircraft near the bottom, compass arc) or centred
// (full rose), layer by layer. Without the IRS in NAV only the fixed symbology, the readouts and the
// yellow MAP flag show.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdShapes.h"
#include "nd/NdTextFormats.h"
#include "nd/VerticalPoints.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

namespace {

// What differs between the two forms of the mode.
struct MapLayout {
    // Screen y of the aircraft point. Every rotation in these modes turns about (ndCentreX,
    // aircraftY), and projected map points are offset by it.
    float aircraftY;
    int pixelsPerRange;
    // Clip box in pixels as x, y, width, height. Both clip blocks in drawMapMode use it, so the
    // routes and symbols are cut to the same area as their labels.
    int clipX, clipY, clipWidth, clipHeight;
    // Three x,y pairs drawn in white as a closed loop before anything else, outside the clip and
    // any rotation, so they never turn.
    float triangle[6];
    // Drawn as a strip, not a loop, so the side from the last corner back to the first stays open.
    float trackBox[8];
    // Three pixels wider than trackBox on each side. It is drawn in yellow only while the IRS is
    // Off.
    float unalignedBox[8];
    // Vertex pairs for GL_LINES, so trackLineVertices must be even: 8 vertices give 4 segments.
    const float* trackLine;
    int trackLineVertices;
    // Drawn by drawMapHeadingPointer, turned about the aircraft point by the drift.
    float headingPointer[6];
    // Yellow loop round the MAP flag text at mapFlagY, shown only when the IRS is not in NAV.
    float mapFlagBox[8];
    int mapFlagY;
    int trackReadoutY;
};

// A long line, then three 10-pixel ticks. Measured from y 93.5, the apex of the expanded triangle,
// the ticks stand 78.625, 157.25 and 235.875 pixels up, the radii of weatherArcRadii.
const float expandedTrackLine[] = {250, 118.5f, 250, 408,    245, 172.125f, 255, 172.125f,
                                   245, 250.75f, 255, 250.75f, 245, 329.375f, 255, 329.375f};
// Two segments leave a gap from 155 to 235 about the centred aircraft point at 200. The ticks at
// 280 and 120 stand 80 pixels off, the radius of the centred weather circle.
const float centredTrackLine[] = {250, 360, 250, 235, 250, 155, 250, 40, 245, 280, 255, 280, 245, 120, 255, 120};

// Initialised in MapLayout's field order, so a field added to or moved in the struct must be
// matched here and in centredLayout.
const MapLayout expandedLayout{
    ndExpandedAircraftY,
    314,
    0, 55, 500, 350,
    {250, 93.5f, 239, 60.5f, 261, 60.5f},
    {235, 435, 235, 415, 270, 415, 270, 435},
    {232, 438, 232, 415, 273, 415, 273, 438},
    expandedTrackLine, 8,
    {250, 407, 255, 415, 245, 415},
    {230, 295, 275, 295, 275, 320, 230, 320},
    300,
    420,
};

const MapLayout centredLayout{
    ndCentredAircraftY,
    320,
    50, 40, 400, 320,
    {250, 200, 239, 167, 261, 167},
    {235, 390, 235, 370, 270, 370, 270, 390},
    {232, 393, 232, 370, 273, 370, 273, 393},
    centredTrackLine, 8,
    {250, 360, 255, 370, 245, 370},
    {230, 225, 275, 225, 275, 250, 230, 250},
    230,
    375,
};

// Quarter steps of 314.5 pixels: 314.5 / 4 = 78.625, then 157.25 and 235.875.
constexpr float weatherArcRadii[] = {78.625f, 157.25f, 235.875f};
// The arcs run from 10 to 170 degrees. The circle radius of 80 is a quarter of the centred 320
// pixels.
constexpr float weatherArcStart = 10.0f, weatherArcSweep = 160.0f, weatherCircleRadius = 80.0f;
// The vertical deviation scale of the descent: 400 ft to a side of 40 pixels.
constexpr double fullScaleDeviationFt = 400.0, deviationScalePixels = 40.0, deviationCentreY = 118.5;
// Deviations of 20 ft or less show only the pointer, with no feet readout.
constexpr double smallestDeviationShownFt = 20.0;

} // namespace

// Both entry points pass only the form to drawMapMode.
template <class GaugeBase> void openGLND<GaugeBase>::drawMapExpanded(int, int) { drawMapMode(false); }

template <class GaugeBase> void openGLND<GaugeBase>::drawMapCentered(int, int) { drawMapMode(true); }

// The order is fixed symbology, then the clipped and rotated map, then the text pass, then the
// clipped and rotated labels. The labels reuse the symbol points the route pass fills in.
template <class GaugeBase> void openGLND<GaugeBase>::drawMapMode(bool centred) {
    const MapLayout& layout = centred ? centredLayout : expandedLayout;
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    const bool magnetic = irs.headingReference == HeadingReference::Magnetic;
    const float variation = irs.magneticVariation;
    // The compass scale is turned by this track-up angle about the aircraft point.
    const float up = static_cast<float>(inputs_.irs.trackUpDegrees());
    // The map layers turn with the scale; with a magnetic scale they are drawn in one more turn by
    // minus the variation, the projection being true north up.
    const float mapRotation = magnetic ? up - variation : up;
    // The grid box and grid track are only drawn in the expanded form.
    const bool polar = !centred && irs.polar;
    // The deviation scale and its feet readout are only drawn in the expanded form during a VNAV
    // descent.
    const bool descending = !centred && inputs_.guidance.vnavPhase == VnavPhase::Descent;
    // These lists are filled by drawMapRoutes in the first clip block and read by drawRouteLabels
    // in the second, so they live for the whole call.
    SymbolPoints active, displayed, modification;

    useLineState();
    setColour(NdColours::white);
    drawLoop(layout.triangle);
    drawStrip(layout.trackBox);
    if (polar) {
        const float gridBox[] = {335, 440, 335, 400, 385, 400, 385, 440};
        drawLoop(gridBox);
    }
    // The colour goes back to white so the track line and later white drawing are not yellow.
    if (state == IrsState::Off) {
        setColour(NdColours::yellow);
        drawLoop(layout.unalignedBox);
        setColour(NdColours::white);
    }
    // Track line, trend arc and altitude arc need valid IRS data, so they are drawn only in NAV.
    if (state == IrsState::Nav) {
        drawVertices(GL_LINES, layout.trackLine, layout.trackLineVertices);
        drawTrendVector(centred);
        drawAltitudeRangeArc(centred);
        // drawAltitudeRangeArc may leave green set.
        setColour(NdColours::white);
        if (descending)
            drawVerticalDeviationScale();
    }
    if (centred)
        drawWindArrow();

    {
        // The scopes end with the block. The rotation is undone before the clip, in reverse order
        // of creation.
        ScopedClipBox clip(layout.clipX, layout.clipY, layout.clipWidth, layout.clipHeight);
        ScopedRotation scaleFrame(ndCentreX, layout.aircraftY, up);
        if (centred) {
            drawCompassRoseCentered();
        } else {
            drawCompassLabelsExpanded();
            drawCompassArcExpanded();
        }
        if (state == IrsState::Nav) {
            {
                // Held in an optional so the extra -variation turn exists only with a magnetic
                // scale, nested inside the scale turn.
                std::optional<ScopedRotation> trueNorth;
                if (magnetic)
                    trueNorth.emplace(ndCentreX, layout.aircraftY, -variation);
                // The projection must be set before routes and symbols are projected, and the
                // label pass below reuses it.
                configureMapProjection(centred);
                drawMapRoutes(centred, mapRotation, active, displayed, modification);
                drawMapSymbols(centred, mapRotation);
            }
            // Drawn after trueNorth has ended, so the pointers and bug turn with the scale alone,
            // not with the variation.
            if (centred) {
                drawBearingPointersCentered();
                drawHeadingBugCentered();
            } else {
                drawBearingPointersExpanded();
                drawHeadingBugExpanded();
            }
        }
        // The centred flag box lies within the clip and the scale turn; the -up rotation cancels
        // that turn.
        if (centred && state != IrsState::Nav) {
            // The flag box stands upright whatever the scale's turn.
            ScopedRotation upright(ndCentreX, layout.aircraftY, -up);
            useLineState();
            setColour(NdColours::yellow);
            drawLoop(layout.mapFlagBox);
        }
        if (centred) {
            useLineState();
            if (inputs_.efis.weather) {
                setColour(NdColours::white);
                drawCircle(ndCentreX, ndCentredAircraftY, weatherCircleRadius, automaticSegments);
            }
        }
    }
    // The labels get a fresh scale rotation, since the clip block's rotation has ended.
    if (centred) {
        // Drawn outside the clip box, which would cut it off above the rose.
        drawMapHeadingPointer(centred);
        ScopedRotation scaleFrame(ndCentreX, layout.aircraftY, up);
        drawCompassLabelsCentered();
    } else {
        // In the expanded form the flag box, weather arcs and wind arrow stay unclipped and
        // unturned.
        useLineState();
        if (state != IrsState::Nav) {
            setColour(NdColours::yellow);
            drawLoop(layout.mapFlagBox);
        }
        drawWeatherArcs();
        drawWindArrow();
        drawMapHeadingPointer(centred);
    }

    useTextState();
    if (polar) {
        drawCenteredText("GRID", 359, 423, false, NdColours::white);
        drawCenteredText(fieldText("%03d", irs.gridTrack), 359, 406, true, NdColours::white);
    }
    drawSpeedBox();
    drawWindText();
    // Centred: a quarter-range label above and below the aircraft. Expanded: half the range, so a
    // 40 nm range shows "20" at y 252.
    const double range = inputs_.efis.rangeNm;
    if (centred) {
        const std::string quarter = quarterRangeText(range);
        drawRangeLabel(quarter, 282);
        drawRangeLabel(quarter, 105);
    } else {
        drawRangeLabel(fieldText("%d", range * 0.5), 252);
    }
    drawDirectionReadout(layout.trackReadoutY, up, "TRK");
    drawActiveWaypointBox();

    // Without NAV only the yellow MAP flag is added. The return skips the deviation feet, all
    // symbol and route labels, and the annunciations.
    if (state != IrsState::Nav) {
        drawCenteredText("MAP", static_cast<int>(ndCentreX), layout.mapFlagY, true, NdColours::yellow);
        return;
    }
    // The deviation in feet beside the scale: outside the clip box, which would cut off its foot below
    // the scale.
    const double error = inputs_.guidance.verticalTrackErrorFt;
    // Example: -137 ft gives 137 / 10 = 13.7, truncated to 13, times 10 = "130". A positive error
    // prints at y 53 below the scale, a negative one at 163 above it.
    if (descending && std::fabs(error) > smallestDeviationShownFt)
        drawText(fieldText("%3d", static_cast<double>(static_cast<int>(std::fabs(error) / 10) * 10)), 458,
                 error > 0 ? 53 : 163, false, NdColours::white);
    {
        // The same clip and frames as the drawing pass are rebuilt, so the text lands on the
        // symbol points filled there.
        ScopedClipBox clip(layout.clipX, layout.clipY, layout.clipWidth, layout.clipHeight);
        ScopedRotation scaleFrame(ndCentreX, layout.aircraftY, up);
        std::optional<ScopedRotation> trueNorth;
        if (magnetic)
            trueNorth.emplace(ndCentreX, layout.aircraftY, -variation);
        drawMapSymbolLabels(centred, mapRotation);
        drawRouteLabels(centred, active, displayed, modification, mapRotation);
    }
    drawAnnunciations();
}

// The active route with its vertical-path points, the displayed route when it is another, and a
// pending modification, each filling its list of symbol points for the labels.
template <class GaugeBase>
void openGLND<GaugeBase>::drawMapRoutes(bool centred, float rotation, SymbolPoints& active, SymbolPoints& displayed,
                                        SymbolPoints& modification) {
    const NdRoutes& routes = inputs_.routes;
    const float aircraftY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    // Only the active route gets vertical-path circles.
    if (routes.active != nullptr) {
        drawRoute(centred, *routes.active, rotation, RouteKind::Active, active);
        drawPseudoWaypoints(*routes.active, aircraftY);
    }
    if (routes.inactive() != nullptr)
        drawRoute(centred, *routes.inactive(), rotation, RouteKind::Inactive, displayed);
    if (routes.modification != nullptr)
        drawRoute(centred, *routes.modification, rotation, RouteKind::Modification, modification);
}

// The projection gives offsets from the aircraft point, so ndCentreX and aircraftY are added.
// configureMapProjection must have run this frame.
template <class GaugeBase> void openGLND<GaugeBase>::drawPseudoWaypoints(const FlightRoute& route, float aircraftY) {
    useLineState();
    for (const VerticalPointMark& mark : verticalPointsToDraw(route, inputs_.guidance.cruiseAltitudeFt)) {
        const MapPoint map = projection_.projectWaypoint(mark.waypoint);
        drawPseudoWaypointCircle(static_cast<int>(map.x + ndCentreX), static_cast<int>(map.y + aircraftY));
    }
}

// The scale of the descent path at the right edge and its pointer, 400 ft to full scale.
template <class GaugeBase> void openGLND<GaugeBase>::drawVerticalDeviationScale() {
    useLineState();
    setColour(NdColours::white);
    // A strip with ticks at 158.5, 118.5 and 78.5: 40 pixels each side of the centre.
    const float scale[] = {450, 158.5f, 458, 158.5f, 458, 118.5f, 450, 118.5f, 458, 118.5f, 458, 78.5f, 450, 78.5f};
    drawStrip(scale);
    // Dividing by -400 puts a positive error below the centre. Example: -200 ft gives share 0.5
    // and y 138.5. Beyond ±400 ft the pointer stops at the scale's end.
    const double share =
        std::clamp(inputs_.guidance.verticalTrackErrorFt / -fullScaleDeviationFt, -1.0, 1.0);
    const float y = static_cast<float>(deviationCentreY + deviationScalePixels * share);
    setColour(NdColours::magenta);
    const float pointer[] = {460, y, 468, y + 8, 476, y, 468, y - 8};
    drawLoop(pointer);
    // Back to white for the callers' following white drawing.
    setColour(NdColours::white);
}

// The heading on the track-up scale: the triangle turned from the top by the drift.
template <class GaugeBase> void openGLND<GaugeBase>::drawMapHeadingPointer(bool centred) {
    const MapLayout& layout = centred ? centredLayout : expandedLayout;
    const NdIrs& irs = inputs_.irs;
    // Example: track 95, heading 90 gives a drift of 5, so the triangle turns 5 degrees about the
    // aircraft point.
    const double drift = normalisedDegrees(irs.magneticTrack) - normalisedDegrees(irs.magneticHeading);
    useLineState();
    setColour(NdColours::white);
    ScopedRotation pointerFrame(ndCentreX, layout.aircraftY, static_cast<float>(drift));
    drawLoop(layout.headingPointer);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawWeatherArcs() {
    // Without the weather switch nothing is drawn and the line state is left as it was.
    if (!inputs_.efis.weather)
        return;
    useLineState();
    setColour(NdColours::white);
    for (float radius : weatherArcRadii)
        drawArc(ndCentreX, ndExpandedAircraftY, radius, weatherArcStart, weatherArcSweep, automaticSegments);
}

// Small white text ending at x 240, beside the range ticks.
template <class GaugeBase> void openGLND<GaugeBase>::drawRangeLabel(const std::string& text, int y) {
    // Right-aligned: a label 14 pixels wide starts at x 226.
    drawText(text, static_cast<int>(240.0f - textWidth(text, false)), y, false, NdColours::white);
}

// The heading or track at the top: digits in NAV, dashes while aligning, the yellow name before;
// then the green name and the reference.
template <class GaugeBase>
void openGLND<GaugeBase>::drawDirectionReadout(int y, double upDegrees, const char* name) {
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    const int x = static_cast<int>(ndCentreX);
    // %03d pads the angle, so 5 shows as "005".
    if (state == IrsState::Nav)
        drawCenteredText(fieldText("%03d", upDegrees), x, y, true, NdColours::white);
    else if (state != IrsState::Off)
        drawCenteredText("---", x, y, true, NdColours::white);
    else
        drawCenteredText(name, x, y, true, NdColours::yellow);
    // With the IRS Off only the yellow name shows; the green name and reference are skipped.
    if (state == IrsState::Off)
        return;
    drawText(name, 197, y, false, NdColours::green);
    // With no heading reference set, neither MAG nor TRU is drawn.
    if (irs.headingReference)
        drawText(*irs.headingReference == HeadingReference::Magnetic ? "MAG" : "TRU", 275, y, false,
                 NdColours::green);
}

// Explicit instantiations for the one gauge base, so callers in other files link to these template
// definitions.
template void openGLND<Sablek::OverlayGauge>::drawMapExpanded(int, int);
template void openGLND<Sablek::OverlayGauge>::drawMapCentered(int, int);
template void openGLND<Sablek::OverlayGauge>::drawPseudoWaypoints(const FlightRoute&, float);
template void openGLND<Sablek::OverlayGauge>::drawWeatherArcs();
template void openGLND<Sablek::OverlayGauge>::drawRangeLabel(const std::string&, int);
template void openGLND<Sablek::OverlayGauge>::drawDirectionReadout(int, double, const char*);

template void openGLND<Sablek::OverlayGauge>::drawMapMode(bool);
template void openGLND<Sablek::OverlayGauge>::drawMapRoutes(bool, float, SymbolPoints&, SymbolPoints&, SymbolPoints&);
template void openGLND<Sablek::OverlayGauge>::drawVerticalDeviationScale();
template void openGLND<Sablek::OverlayGauge>::drawMapHeadingPointer(bool);
} // namespace VorlundQ8
