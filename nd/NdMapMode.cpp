#include "nd/NdMapMode.h"
#include "nd/NdDrawRecord.h"

#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdCanvas.h"
#include "nd/NdCompassLayer.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdInputs.h"
#include "nd/NdLayers.h"
#include "nd/NdReadoutsLayer.h"
#include "nd/NdRouteLayer.h"
#include "nd/NdShapes.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace VorlundQ8 {

namespace {

// The mode's own outlines of each form.
struct MapOutlines {
    float triangle[6];
    float trackBox[8];
    float unalignedBox[8];
    float trackLine[16];
    float headingPointer[6];
};

const MapOutlines expandedOutlines{
    {250, 93.5f, 239, 60.5f, 261, 60.5f},
    {235, 435, 235, 415, 270, 415, 270, 435},
    {232, 438, 232, 415, 273, 415, 273, 438},
    {250, 118.5f, 250, 408, 245, 172.125f, 255, 172.125f, 245, 250.75f, 255, 250.75f, 245, 329.375f, 255,
     329.375f},
    {250, 407, 255, 415, 245, 415},
};

const MapOutlines centredOutlines{
    {250, 200, 239, 167, 261, 167},
    {235, 390, 235, 370, 270, 370, 270, 390},
    {232, 393, 232, 370, 273, 370, 273, 393},
    {250, 360, 250, 235, 250, 155, 250, 40, 245, 280, 255, 280, 245, 120, 255, 120},
    {250, 360, 255, 370, 245, 370},
};

const MapOutlines& outlinesOf(const NdGeometry& geometry) {
    return geometry.centred ? centredOutlines : expandedOutlines;
}

constexpr float weatherCircleRadius = 80.0f;
// The vertical deviation scale of the descent: 400 ft to a side of 40 pixels.
constexpr double fullScaleDeviationFt = 400.0, deviationScalePixels = 40.0, deviationCentreY = 118.5;
constexpr double smallestDeviationShownFt = 20.0;
// The deviation figure starts right of the scale, and ends this many pixels inside the display at most.
constexpr int deviationTextX = 458, deviationEdgeMargin = 2;

} // namespace

void NdMapMode::draw(const NdGeometry& geometry) {
    const MapOutlines& outlines = outlinesOf(geometry);
    const bool centred = geometry.centred;
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    const bool magnetic = irs.headingReference == HeadingReference::Magnetic;
    const float variation = irs.magneticVariation;
    const float up = static_cast<float>(irs.trackUpDegrees());
    // The map layers turn with the scale; with a magnetic scale they are drawn in one more turn by
    // minus the variation, the projection being true north up.
    const float mapRotation = magnetic ? up - variation : up;
    // The grid track and the descent's deviation scale have room only beside the arc.
    const bool polar = !centred && irs.polar;
    const bool descending = !centred && inputs_.guidance.vnavPhase == VnavPhase::Descent;
    SymbolPoints active, displayed, modification;

    canvas_.useLineState();
    setColour(NdColours::white);
    {
        NdPartScope part(NdPart::Aircraft);
        drawLoop(outlines.triangle);
    }
    drawStrip(outlines.trackBox);
    if (polar) {
        const float gridBox[] = {335, 440, 335, 400, 385, 400, 385, 440};
        drawLoop(gridBox);
    }
    if (state == IrsState::Off) {
        setColour(NdColours::yellow);
        drawLoop(outlines.unalignedBox);
        setColour(NdColours::white);
    }
    if (state == IrsState::Nav) {
        {
            NdPartScope part(NdPart::Aircraft);
            drawSegments(outlines.trackLine);
        }
        layers_.drawTrendVector(centred);
        layers_.drawAltitudeRangeArc(centred);
        setColour(NdColours::white);
        if (descending)
            drawVerticalDeviationScale();
    }

    const NdClipBox& clipBox = geometry.mapClip;
    {
        ScopedClipBox clip(clipBox.x, clipBox.y, clipBox.width, clipBox.height);
        ScopedRotation scaleFrame(ndCentreX, geometry.aircraftY, up);
        if (!geometry.compassLabelsOnTop)
            layers_.compass().drawLabels(geometry);
        layers_.compass().drawScale(geometry);
        if (state == IrsState::Nav) {
            {
                std::optional<ScopedRotation> trueNorth;
                if (magnetic)
                    trueNorth.emplace(ndCentreX, geometry.aircraftY, -variation);
                layers_.configureMapProjection(centred);
                NdRouteLayer& route = layers_.route();
                const float aircraftY = geometry.aircraftY;
                if (inputs_.routes.active != nullptr) {
                    route.draw(*inputs_.routes.active, aircraftY, mapRotation, RouteKind::Active, active);
                    route.drawPseudoWaypoints(*inputs_.routes.active, aircraftY);
                }
                if (inputs_.routes.inactive() != nullptr)
                    route.draw(*inputs_.routes.inactive(), aircraftY, mapRotation, RouteKind::Inactive,
                               displayed);
                if (inputs_.routes.modification != nullptr)
                    route.draw(*inputs_.routes.modification, aircraftY, mapRotation, RouteKind::Modification,
                               modification);
                layers_.drawMapSymbols(centred, mapRotation);
            }
            layers_.compass().drawBearingPointers(geometry);
            layers_.compass().drawHeadingBug(geometry);
        }
    }
    canvas_.useLineState();
    if (state != IrsState::Nav) {
        setColour(NdColours::yellow);
        drawLoop(geometry.mapFlagBox);
    }
    drawWeather(geometry, up);
    layers_.readouts().drawWindArrow();
    drawHeadingPointer(geometry);
    if (geometry.compassLabelsOnTop) {
        // Outside the clip box, which would cut them off above the rose.
        ScopedRotation scaleFrame(ndCentreX, geometry.aircraftY, up);
        layers_.compass().drawLabels(geometry);
    }

    canvas_.useTextState();
    if (polar) {
        canvas_.drawCenteredText("GRID", 359, 423, false, NdColours::white);
        canvas_.drawCenteredText(fieldText("%03d", irs.gridTrack), 359, 406, true, NdColours::white);
    }
    layers_.readouts().drawSpeedBox();
    layers_.readouts().drawWindText();
    drawRangeLabels(geometry);
    layers_.readouts().drawDirectionReadout(geometry.readoutY, up, "TRK");
    layers_.readouts().drawActiveWaypointBox();

    if (state != IrsState::Nav) {
        canvas_.drawCenteredText("MAP", static_cast<int>(ndCentreX), geometry.mapFlagY, true,
                                 NdColours::yellow);
        return;
    }
    // The deviation in feet beside the scale: outside the clip box, which would cut off its foot below
    // the scale. A figure too long to end inside the display there moves left until it does.
    const double error = inputs_.guidance.verticalTrackErrorFt;
    if (descending && std::fabs(error) > smallestDeviationShownFt) {
        const std::string deviation =
            fieldText("%3d", static_cast<double>(static_cast<int>(std::fabs(error) / 10) * 10));
        const float room =
            static_cast<float>(ndTextureWidth - deviationEdgeMargin) - canvas_.textWidth(deviation, false);
        canvas_.drawText(deviation, std::min(deviationTextX, static_cast<int>(std::floor(room))),
                         error > 0 ? 53 : 163, false, NdColours::white);
    }
    {
        ScopedClipBox clip(clipBox.x, clipBox.y, clipBox.width, clipBox.height);
        ScopedRotation scaleFrame(ndCentreX, geometry.aircraftY, up);
        std::optional<ScopedRotation> trueNorth;
        if (magnetic)
            trueNorth.emplace(ndCentreX, geometry.aircraftY, -variation);
        // The routes' labels take their places before the nearby symbols' do.
        layers_.route().drawLabels(geometry.aircraftY, active, displayed, modification, mapRotation);
        layers_.drawMapSymbolLabels(centred, mapRotation);
    }
    layers_.drawAnnunciations();
}

// The scale of the descent path at the right edge and its pointer, 400 ft to full scale.
void NdMapMode::drawVerticalDeviationScale() {
    canvas_.useLineState();
    setColour(NdColours::white);
    const float scale[] = {450,    158.5f, 458,    158.5f, 458,   118.5f, 450,
                           118.5f, 458,    118.5f, 458,    78.5f, 450,    78.5f};
    drawStrip(scale);
    const double share = std::clamp(inputs_.guidance.verticalTrackErrorFt / -fullScaleDeviationFt, -1.0, 1.0);
    const float y = static_cast<float>(deviationCentreY + deviationScalePixels * share);
    setColour(NdColours::magenta);
    const float pointer[] = {460, y, 468, y + 8, 476, y, 468, y - 8};
    drawLoop(pointer);
    setColour(NdColours::white);
}

// The heading on the track-up scale: the triangle turned from the top by the drift.
void NdMapMode::drawHeadingPointer(const NdGeometry& geometry) {
    const NdIrs& irs = inputs_.irs;
    const double drift = normalisedDegrees(irs.magneticTrack) - normalisedDegrees(irs.magneticHeading);
    NdPartScope part(NdPart::Aircraft);
    canvas_.useLineState();
    setColour(NdColours::white);
    ScopedRotation pointerFrame(ndCentreX, geometry.aircraftY, static_cast<float>(drift));
    drawLoop(outlinesOf(geometry).headingPointer);
}

// While WXR is on: the range arcs ahead of the expanded aircraft, a circle about the centred one.
void NdMapMode::drawWeather(const NdGeometry& geometry, float upDegrees) {
    NdPartScope part(NdPart::Compass);
    if (geometry.weatherArcs) {
        layers_.readouts().drawWeatherArcs();
        return;
    }
    if (!inputs_.efis.weather)
        return;
    // In the scale's turn, as the map: the circle's vertices turn with it.
    ScopedRotation scaleFrame(ndCentreX, geometry.aircraftY, upDegrees);
    canvas_.useLineState();
    setColour(NdColours::white);
    drawCircle(ndCentreX, geometry.aircraftY, weatherCircleRadius, automaticSegments);
}

void NdMapMode::drawRangeLabels(const NdGeometry& geometry) {
    const double range = inputs_.efis.rangeNm;
    const std::string label =
        geometry.quarterRangeLabels ? quarterRangeText(range) : fieldText("%d", range * 0.5);
    for (int place = 0; place < geometry.rangeLabelCount; ++place)
        layers_.readouts().drawRangeLabel(label, geometry.rangeLabelYs[place]);
}

} // namespace VorlundQ8
