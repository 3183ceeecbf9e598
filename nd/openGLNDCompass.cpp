// The compass scales that turn with the aircraft, the selected-heading marker and the VOR/ADF
// bearing pointers, all drawn inside the frame the display mode turns by the up angle.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"

#include <GL/glew.h>

#include <cstdio>

namespace VorlundQ8 {

namespace {

// The expanded compass is an arc of radius 312 about the aircraft point.
constexpr float expandedArcRadius = 312.0f;
// Shifts the arc's own centre (312, 312) onto (ndCentreX, ndExpandedAircraftY). The values in the
// comments follow from 250 − 312 and 93.5 − 312.
constexpr float expandedArcShiftX = ndCentreX - expandedArcRadius;           // -62
constexpr float expandedArcShiftY = ndExpandedAircraftY - expandedArcRadius; // -218.5
// Measured in the shifted arc frame, so the labels stand 589 − 312 = 277 px above the arc centre.
constexpr float expandedLabelY = 589.0f;
constexpr float centredLabelY = 330.0f;
// The dashed selected-heading line runs from these heights down to the aircraft point.
constexpr float headingMarkerTopExpanded = 406.0f;
constexpr float headingMarkerTopCentred = 360.0f;
// The pointer without a station lies across the display, head to the left, on a magnetic heading-up scale.
constexpr float noStationPointerDegrees = 90.0f;

// Uses indexed drawing when the outline carries indices, and a plain vertex list otherwise.
void drawOutline(const Outline& outline) {
    if (outline.indices != nullptr)
        drawIndexedVertices(outline.primitive, outline.vertices, outline.indices, outline.indexCount);
    else
        drawVertices(outline.primitive, outline.vertices, outline.vertexCount);
}

} // namespace

// Asked between frames too: read from the IRS as it is now.
template <class GaugeBase> double openGLND<GaugeBase>::headingUpAngle() const {
    // Reads the IRS directly because inputs_ is filled only inside drawPowered, and this can be
    // asked between frames.
    return NdIrs::read(fms_->irs_).headingUpDegrees();
}

template <class GaugeBase> double openGLND<GaugeBase>::trackUpAngle() const {
    return NdIrs::read(fms_->irs_).trackUpDegrees();
}

// The arc is drawn about its own centre (312, 312), shifted onto the aircraft point.
template <class GaugeBase> void openGLND<GaugeBase>::drawCompassArcExpanded() {
    // With the IRS off, neither the arc nor its ticks are drawn.
    if (inputs_.irs.state == IrsState::Off)
        return;
    useLineState();
    setColour(NdColours::white);
    // The shift is undone when the scope ends, so later drawing is back in display coordinates.
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawCircle(expandedArcRadius, expandedArcRadius, expandedArcRadius, automaticSegments);
    const std::vector<float>& ticks = expandedArcTicks();
    // The ticks are stored as x, y pairs, so the vertex count is half the number of floats.
    drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassLabelsExpanded() {
    // Uses the same shift as the arc, so that the label height of 589 is measured in the arc's
    // frame.
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawCompassLabelsAbout(expandedArcRadius, expandedArcRadius, expandedLabelY);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassRoseCentered() {
    if (inputs_.irs.state == IrsState::Off)
        return;
    useLineState();
    setColour(NdColours::white);
    const std::vector<float>& ticks = centredRoseTicks();
    drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassLabelsCentered() {
    drawCompassLabelsAbout(ndCentreX, ndCentredAircraftY, centredLabelY);
}

// Tens of degrees every 30 degrees, only with the IRS in NAV.
template <class GaugeBase>
void openGLND<GaugeBase>::drawCompassLabelsAbout(float centreX, float centreY, float labelY) {
    // The scales show in any state but Off; the labels show only in NAV.
    if (inputs_.irs.state != IrsState::Nav)
        return;
    useTextState();
    // Large enough for the widest label, "33", plus its terminator.
    char label[4];
    // Twelve labels: 0, 3, …, 33. Each is turned by −10 × tens; for example, "9" is turned −90,
    // which is clockwise to the east.
    for (int tens = 0; tens < 36; tens += 3) {
        std::snprintf(label, sizeof label, "%d", tens);
        ScopedRotation labelFrame(centreX, centreY, -10.0f * static_cast<float>(tens));
        drawCenteredText(label, static_cast<int>(centreX), static_cast<int>(labelY), true, NdColours::white);
    }
}

template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBugExpanded() {
    drawHeadingBugOf(false);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBugCentered() {
    drawHeadingBugOf(true);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassScale(const NdGeometry& geometry) {
    if (geometry.centred)
        drawCompassRoseCentered();
    else
        drawCompassArcExpanded();
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassLabels(const NdGeometry& geometry) {
    if (geometry.centred)
        drawCompassLabelsCentered();
    else
        drawCompassLabelsExpanded();
}

template <class GaugeBase> void openGLND<GaugeBase>::drawBearingPointers(const NdGeometry& geometry) {
    drawBearingPointer(geometry.centred, false);
    drawBearingPointer(geometry.centred, true);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBug(const NdGeometry& geometry) {
    drawHeadingBugOf(geometry.centred);
}

// The marker at the MCP heading or track, and a dashed line from it to the aircraft.
template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBugOf(bool centred) {
    const float centreY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    useLineState();
    // Negating the MCP heading turns the marker clockwise inside the heading frame that the mode
    // has set.
    ScopedRotation markerFrame(ndCentreX, centreY, -inputs_.guidance.mcpHeading);
    setColour(NdColours::magenta);
    drawOutline(headingMarker(centred, inputs_.guidance.trackSelected));
    // Created after the marker is drawn, so only the line to the aircraft is dashed.
    ScopedStipple dashed;
    drawLine(ndCentreX, centred ? headingMarkerTopCentred : headingMarkerTopExpanded, ndCentreX, centreY);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawBearingPointersExpanded() {
    drawBearingPointer(false, false);
    drawBearingPointer(false, true);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawBearingPointersCentered() {
    drawBearingPointer(true, false);
    drawBearingPointer(true, true);
}

// The left selector drives the single pointer from NAV1 or ADF 1, the right one the double pointer
// from NAV2 or ADF 2.
template <class GaugeBase> void openGLND<GaugeBase>::drawBearingPointer(bool centred, bool right) {
    const NdRadios& radios = inputs_.radios;
    const NdIrs& irs = inputs_.irs;
    const int selector = right ? inputs_.efis.rightPointerSwitch : inputs_.efis.leftPointerSwitch;
    const auto source = static_cast<PointerSource>(EfisControlPanel::pointerSource(selector));
    if (source == PointerSource::Off)
        return;
    const bool vor = source == PointerSource::Vor;
    float bearing;
    // Three cases. VOR with a received station uses the negated radio bearing. VOR without a
    // station, or ADF with type ≤ 0, uses the no-station pointer. ADF with a station uses its
    // negated bearing.
    if (vor && (right ? radios.nav2ReceivesVor : radios.nav1ReceivesVor))
        bearing = -(right ? radios.nav2Bearing : radios.nav1Bearing);
    else if (vor || (right ? radios.adf2Type : radios.adf1Type) <= 0)
        bearing = noStationPointerDegrees - irs.magneticHeading;
    else
        bearing = -(right ? radios.adf2Bearing : radios.adf1Bearing);
    const float centreY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    useLineState();
    ScopedRotation pointerFrame(ndCentreX, centreY, bearing);
    // A true heading reference adds the variation on top; a magnetic reference adds nothing.
    const float variation = irs.headingReference != HeadingReference::Magnetic ? irs.magneticVariation : 0.0f;
    ScopedRotation trueFrame(ndCentreX, centreY, variation);
    // Green for VOR, cyan for ADF.
    setColour(vor ? NdColours::green : NdColours::cyan);
    drawOutline(right ? doublePointerHead(centred) : singlePointerHead(centred));
    drawOutline(right ? doublePointerTail(centred) : singlePointerTail(centred));
}

// Explicit instantiations for the overlay gauge base.
template double openGLND<Sablek::OverlayGauge>::headingUpAngle() const;
template double openGLND<Sablek::OverlayGauge>::trackUpAngle() const;
template void openGLND<Sablek::OverlayGauge>::drawCompassArcExpanded();
template void openGLND<Sablek::OverlayGauge>::drawCompassLabelsExpanded();
template void openGLND<Sablek::OverlayGauge>::drawCompassRoseCentered();
template void openGLND<Sablek::OverlayGauge>::drawCompassLabelsCentered();
template void openGLND<Sablek::OverlayGauge>::drawHeadingBugExpanded();
template void openGLND<Sablek::OverlayGauge>::drawHeadingBugCentered();
template void openGLND<Sablek::OverlayGauge>::drawBearingPointersExpanded();
template void openGLND<Sablek::OverlayGauge>::drawBearingPointersCentered();
template void openGLND<Sablek::OverlayGauge>::drawCompassLabelsAbout(float, float, float);
template void openGLND<Sablek::OverlayGauge>::drawHeadingBugOf(bool);
template void openGLND<Sablek::OverlayGauge>::drawCompassScale(const NdGeometry&);
template void openGLND<Sablek::OverlayGauge>::drawCompassLabels(const NdGeometry&);
template void openGLND<Sablek::OverlayGauge>::drawBearingPointers(const NdGeometry&);
template void openGLND<Sablek::OverlayGauge>::drawHeadingBug(const NdGeometry&);
template void openGLND<Sablek::OverlayGauge>::drawBearingPointer(bool, bool);

} // namespace VorlundQ8
