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

constexpr float expandedArcRadius = 312.0f;
constexpr float expandedArcShiftX = ndCentreX - expandedArcRadius;         // -62
constexpr float expandedArcShiftY = ndExpandedAircraftY - expandedArcRadius; // -218.5
constexpr float expandedLabelY = 589.0f;
constexpr float centredLabelY = 330.0f;
constexpr float headingMarkerTopExpanded = 406.0f;
constexpr float headingMarkerTopCentred = 360.0f;
// The ADF elements of "sim/cockpit/radios/nav_type".
constexpr size_t adf1TypeIndex = 2;
constexpr size_t adf2TypeIndex = 3;
// The pointer without a station lies across the display, head to the left, on a magnetic heading-up scale.
constexpr float noStationPointerDegrees = 90.0f;

void drawOutline(const Outline& outline) {
    if (outline.indices != nullptr)
        drawIndexedVertices(outline.primitive, outline.vertices, outline.indices, outline.indexCount);
    else
        drawVertices(outline.primitive, outline.vertices, outline.vertexCount);
}

} // namespace

template <class GaugeBase> double openGLND<GaugeBase>::headingUpAngle() const {
    const IRSSystem& irs = fms_->irs_;
    const std::optional<HeadingReference> reference = irs.headingReference();
    if (!reference)
        return 0.0;
    return normalisedDegrees(*reference == HeadingReference::Magnetic ? irs.mag_hdg_.get()
                                                                      : irs.true_hdg_.get());
}

template <class GaugeBase> double openGLND<GaugeBase>::trackUpAngle() const {
    const IRSSystem& irs = fms_->irs_;
    const std::optional<HeadingReference> reference = irs.headingReference();
    if (!reference)
        return 0.0;
    return normalisedDegrees(*reference == HeadingReference::Magnetic ? irs.mag_trk_.get()
                                                                      : irs.trueTrack().degrees());
}

// The arc is drawn about its own centre (312, 312), shifted onto the aircraft point.
template <class GaugeBase> void openGLND<GaugeBase>::drawCompassArcExpanded() {
    if (fms_->irs_.state() == IrsState::Off)
        return;
    useLineState();
    setColour(NdColours::white);
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawCircle(expandedArcRadius, expandedArcRadius, expandedArcRadius, automaticSegments);
    const std::vector<float>& ticks = expandedArcTicks();
    drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassLabelsExpanded() {
    ScopedTranslation arcFrame(expandedArcShiftX, expandedArcShiftY);
    drawCompassLabels(expandedArcRadius, expandedArcRadius, expandedLabelY);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassRoseCentered() {
    if (fms_->irs_.state() == IrsState::Off)
        return;
    useLineState();
    setColour(NdColours::white);
    const std::vector<float>& ticks = centredRoseTicks();
    drawVertices(GL_LINES, ticks.data(), int(ticks.size() / 2));
}

template <class GaugeBase> void openGLND<GaugeBase>::drawCompassLabelsCentered() {
    drawCompassLabels(ndCentreX, ndCentredAircraftY, centredLabelY);
}

// Tens of degrees every 30 degrees, only with the IRS in NAV.
template <class GaugeBase>
void openGLND<GaugeBase>::drawCompassLabels(float centreX, float centreY, float labelY) {
    if (fms_->irs_.state() != IrsState::Nav)
        return;
    useTextState();
    char label[4];
    for (int tens = 0; tens < 36; tens += 3) {
        std::snprintf(label, sizeof label, "%d", tens);
        ScopedRotation labelFrame(centreX, centreY, -10.0f * static_cast<float>(tens));
        drawCenteredText(label, static_cast<int>(centreX), static_cast<int>(labelY), true, NdColours::white);
    }
}

template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBugExpanded() {
    drawHeadingBug(false);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBugCentered() {
    drawHeadingBug(true);
}

// The marker at the MCP heading or track, and a dashed line from it to the aircraft.
template <class GaugeBase> void openGLND<GaugeBase>::drawHeadingBug(bool centred) {
    const float centreY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    useLineState();
    ScopedRotation markerFrame(ndCentreX, centreY, -fms_->autopilot_.mcp_heading_.get());
    setColour(NdColours::magenta);
    drawOutline(headingMarker(centred, fms_->autopilot_.isTrackSelected()));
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
    const FMCRadios& radios = fms_->radios_;
    const IRSSystem& irs = fms_->irs_;
    const int selector = right ? efis_->right_pointer_switch_.get() : efis_->left_pointer_switch_.get();
    const auto source = static_cast<PointerSource>(EfisControlPanel::pointerSource(selector));
    if (source == PointerSource::Off)
        return;
    const bool vor = source == PointerSource::Vor;
    float bearing;
    if (vor && (right ? radios.nav2ReceivesVor() : radios.nav1ReceivesVor()))
        bearing = -(right ? radios.nav2_bearing_ : radios.nav1_bearing_).get();
    else if (vor || radios.nav_type_.at(right ? adf2TypeIndex : adf1TypeIndex) <= 0)
        bearing = noStationPointerDegrees - irs.mag_hdg_.get();
    else
        bearing = -(right ? radios.adf2_bearing_ : radios.adf1_bearing_).get();
    const float centreY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
    useLineState();
    ScopedRotation pointerFrame(ndCentreX, centreY, bearing);
    const float variation =
        irs.headingReference() != HeadingReference::Magnetic ? irs.magnetic_variation_.get() : 0.0f;
    ScopedRotation trueFrame(ndCentreX, centreY, variation);
    setColour(vor ? NdColours::green : NdColours::cyan);
    drawOutline(right ? doublePointerHead(centred) : singlePointerHead(centred));
    drawOutline(right ? doublePointerTail(centred) : singlePointerTail(centred));
}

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
template void openGLND<Sablek::OverlayGauge>::drawCompassLabels(float, float, float);
template void openGLND<Sablek::OverlayGauge>::drawHeadingBug(bool);
template void openGLND<Sablek::OverlayGauge>::drawBearingPointer(bool, bool);

} // namespace VorlundQ8
