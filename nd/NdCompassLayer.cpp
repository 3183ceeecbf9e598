/*
 * Draws the compass parts of the navigation display with fixed-function OpenGL: the scale, its
 * labels, the heading marker and the two bearing pointers. Each public method opens an
 * NdPartScope, so a draw record files what it draws under the compass part. Each method then picks
 * the centred or expanded shape from the geometry. The expanded arc is drawn about its own centre
 * inside a ScopedTranslation that moves that centre onto the aircraft point, while centred shapes
 * are drawn about the aircraft point directly. Rotations are ScopedRotation frames about the
 * aircraft point, so they nest and unwind when each method returns.
 */
#include "nd/NdCompassLayer.h"
#include "nd/NdDrawRecord.h"

#include "core/systems/EfisControlPanel.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdCanvas.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdInputs.h"

#include <GL/glew.h>

#include <cstdio>

namespace VorlundQ8 {

namespace {

// The arc is drawn about (312, 312), and the shifts below move that point onto (250, 93.5).
constexpr float expandedArcRadius = 312.0f;
constexpr float expandedArcShiftX = ndCentreX - expandedArcRadius;           // -62
constexpr float expandedArcShiftY = ndExpandedAircraftY - expandedArcRadius; // -218.5
// The arc's label baseline is in the arc frame, so on the texture it sits at 589 − 218.5 = 370.5,
// which is 277 above the aircraft point.
constexpr float expandedLabelY = 589.0f;
constexpr float centredLabelY = 330.0f;
// These tops are on the texture and reach the compass radius above the aircraft: 406 − 93.5 =
// 312.5 and 360 − 200 = 160.
constexpr float headingMarkerTopExpanded = 406.0f;
constexpr float headingMarkerTopCentred = 360.0f;
// The pointer without a station lies across the display, head to the left, on a magnetic heading-up scale.
constexpr float noStationPointerDegrees = 90.0f;

void drawOutline(const Outline& outline) {
    // An outline with an index list is drawn indexed; otherwise its plain vertex count is used.
    if (outline.indices != nullptr)
        drawIndexedVertices(outline.primitive, outline.vertices, outline.indices, outline.indexCount);
    else
        drawVertices(outline.primitive, outline.vertices, outline.vertexCount);
}

} // namespace

// The arc is drawn about its own centre (312, 312), shifted onto the aircraft point.
void NdCompassLayer::drawScale(const NdGeometry& geometry) {
    NdPartScope part(NdPart::Compass);
    // With the IRS off nothing of the scale is drawn, not even the arc's circle.
    if (inputs_.irs.state == IrsState::Off)
        return;
    canvas_.useLineState();
    setColour(NdColours::white);
    if (geometry.centred) {
        const std::vector<float>& ticks = centredRoseTicks();
        // The tick list holds x, y pairs, so half its size is the vertex count.
        drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
        return;
    }
    // This only moves the arc's own centre onto the aircraft point; the ticks share the frame.
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawCircle(expandedArcRadius, expandedArcRadius, expandedArcRadius, automaticSegments);
    const std::vector<float>& ticks = expandedArcTicks();
    drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
}

void NdCompassLayer::drawLabels(const NdGeometry& geometry) {
    NdPartScope part(NdPart::Compass);
    if (geometry.centred) {
        drawLabelsAbout(ndCentreX, ndCentredAircraftY, centredLabelY);
        return;
    }
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawLabelsAbout(expandedArcRadius, expandedArcRadius, expandedLabelY);
}

void NdCompassLayer::drawLabelsAbout(float centreX, float centreY, float labelY) {
    // This check is stricter than the scale's: labels need NAV, while the scale only needs the IRS
    // not off.
    if (inputs_.irs.state != IrsState::Nav)
        return;
    canvas_.useTextState();
    // The largest label, "33", plus its terminator fits in four bytes.
    char label[4];
    // This gives twelve labels, 0 to 33; for example, tens = 9 turns its label by −90 degrees, a
    // quarter turn clockwise, to the right of the centre.
    for (int tens = 0; tens < 36; tens += 3) {
        std::snprintf(label, sizeof label, "%d", tens);
        // The frame ends with each pass, so the turns never add up from one label to the next.
        ScopedRotation labelFrame(centreX, centreY, -10.0f * static_cast<float>(tens));
        canvas_.drawCenteredText(label, static_cast<int>(centreX), static_cast<int>(labelY), true,
                                 NdColours::white);
    }
}

void NdCompassLayer::drawHeadingBug(const NdGeometry& geometry) {
    NdPartScope part(NdPart::Compass);
    const bool centred = geometry.centred;
    const float centreY = geometry.aircraftY;
    canvas_.useLineState();
    // The heading is negated because ScopedRotation turns counter-clockwise, while the marker is
    // drawn at the top.
    ScopedRotation markerFrame(ndCentreX, centreY, -inputs_.guidance.mcpHeading);
    setColour(NdColours::magenta);
    // The marker's shape depends on whether track rather than heading is selected.
    drawOutline(headingMarker(centred, inputs_.guidance.trackSelected));
    // The dashes start only after the marker, so only the line down to the aircraft is dashed.
    ScopedStipple dashed;
    drawLine(ndCentreX, centred ? headingMarkerTopCentred : headingMarkerTopExpanded, ndCentreX, centreY);
}

void NdCompassLayer::drawBearingPointers(const NdGeometry& geometry) {
    NdPartScope part(NdPart::Compass);
    drawBearingPointer(geometry, false);
    drawBearingPointer(geometry, true);
}

void NdCompassLayer::drawBearingPointer(const NdGeometry& geometry, bool right) {
    const bool centred = geometry.centred;
    const NdRadios& radios = inputs_.radios;
    const NdIrs& irs = inputs_.irs;
    const int selector = right ? inputs_.efis.rightPointerSwitch : inputs_.efis.leftPointerSwitch;
    // An Off source draws no pointer at all.
    const PointerSource source = EfisControlPanel::pointerSource(selector);
    if (source == PointerSource::Off)
        return;
    const bool vor = source == PointerSource::Vor;
    float bearing;
    // A VOR source with a VOR received uses the negated NAV bearing. A VOR source without one, or
    // an ADF whose type is zero or less, gets the no-station angle. For example, a magnetic
    // heading of 30 gives 90 − 30 = 60.
    if (vor && (right ? radios.nav2ReceivesVor : radios.nav1ReceivesVor))
        bearing = -(right ? radios.nav2Bearing : radios.nav1Bearing);
    else if (vor || (right ? radios.adf2Type : radios.adf1Type) <= 0)
        bearing = noStationPointerDegrees - irs.magneticHeading;
    else
        bearing = -(right ? radios.adf2Bearing : radios.adf1Bearing);
    const float centreY = geometry.aircraftY;
    canvas_.useLineState();
    ScopedRotation pointerFrame(ndCentreX, centreY, bearing);
    // Both frames turn about the same point, so the variation simply adds to the bearing; with a
    // magnetic reference it is 0.
    const float variation = irs.headingReference != HeadingReference::Magnetic ? irs.magneticVariation : 0.0f;
    ScopedRotation trueFrame(ndCentreX, centreY, variation);
    // The colour follows the source, so a VOR pointer is green even without a station.
    setColour(vor ? NdColours::green : NdColours::cyan);
    drawOutline(right ? doublePointerHead(centred) : singlePointerHead(centred));
    drawOutline(right ? doublePointerTail(centred) : singlePointerTail(centred));
}

} // namespace VorlundQ8
