// The readouts around the compass: ground and true airspeed with the alignment countdown, the wind,
// the VOR/ILS receiver box of the APP and VOR modes, the active-waypoint box of the MAP modes, the
// heading or track readout, the range labels and the weather arcs.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

namespace VorlundQ8 {

namespace {

// Converts metres per second to knots.
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
constexpr double slowestTrueAirspeedShownKt = 100;
// Wind appears only when the wind is above 2 kt and the ground speed is above 40 kt, both as
// strict comparisons.
constexpr double lightestWindShownKt = 2;
constexpr double slowestGroundSpeedForWindKt = 40;

// The arrow's pivot sits below the wind text at (10, 407).
constexpr float windArrowX = 30.0f, windArrowY = 385.0f;
// Multiples of 78.625, matching the tick marks on the expanded track line.
constexpr float weatherArcRadii[] = {78.625f, 157.25f, 235.875f};
// A sweep of 160 from 10 leaves 10 degrees free at each end of the horizontal.
constexpr float weatherArcStart = 10.0f, weatherArcSweep = 160.0f;

bool windShown(const NdIrs& irs) {
    return irs.windSpeedKt > lightestWindShownKt && irs.groundSpeedKt > slowestGroundSpeedForWindKt;
}

} // namespace

template <class GaugeBase> void openGLND<GaugeBase>::drawSpeedBox() {
    const NdIrs& irs = inputs_.irs;
    useTextState();
    drawText("GS", 10, 427, false, NdColours::white);
    drawText(fieldText("%3d", irs.groundSpeedKt), 40, 427, true, NdColours::white);
    // For example, 60 m/s gives 116.6 kt, which is shown; 50 m/s gives 97.2 kt, which is hidden.
    const double trueAirspeed = irs.trueAirspeedMetresPerSecond * knotsPerMetrePerSecond;
    if (trueAirspeed > slowestTrueAirspeedShownKt) {
        drawText("TAS", 80, 427, false, NdColours::white);
        drawText(fieldText("%3d", trueAirspeed), 116, 427, true, NdColours::white);
    }
    if (isAligning(irs.state)) {
        drawText("TIME TO ALIGN", 10, 407, true, NdColours::white);
        drawText(alignmentTimeText(irs.alignmentSecondsRemaining), 10, 387, true, NdColours::white);
    }
}

template <class GaugeBase> void openGLND<GaugeBase>::drawWindText() {
    if (!windShown(inputs_.irs))
        return;
    const NdIrs& irs = inputs_.irs;
    useTextState();
    drawText(windText(irs.windHeading, irs.windSpeedKt), 10, 407, true, NdColours::white);
}

// An arrow pointing where the wind blows, relative to the heading.
template <class GaugeBase> void openGLND<GaugeBase>::drawWindArrow() {
    if (!windShown(inputs_.irs))
        return;
    const NdIrs& irs = inputs_.irs;
    useLineState();
    setColour(NdColours::white);
    // For example, wind 270 with heading 240 gives 30, and the negative rotation below turns the
    // arrow 30 degrees clockwise.
    const double relative = normalisedDegrees(irs.windHeading - irs.magneticHeading);
    ScopedTranslation arrowFrame(windArrowX, windArrowY);
    // Applied after the translation, so the arrow turns about its own pivot rather than about the
    // display origin.
    glRotatef(-static_cast<float>(relative), 0.0f, 0.0f, 1.0f);
    // The shaft runs from (0, 10) to (0, −10), with the arrowhead at the lower end.
    const float arrow[] = {0, 10, 0, -10, -4, -6, 0, -10, 4, -6};
    drawVertices(GL_LINE_STRIP, arrow, 5);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawNavRadioBox(bool approach) {
    const NdRadios& radios = inputs_.radios;
    useTextState();
    drawText(approach ? "ILS L" : "VOR L", 340, 427, true, NdColours::green);
    // Falls back to the frequency text when the identifier is empty. A negative frequency leaves
    // the field blank.
    std::string station = approach ? radios.ilsIdent : radios.nav1Ident;
    const int frequency = approach ? radios.nav1IlsFrequency : radios.nav1VorFrequency;
    if (station.empty() && frequency >= 0)
        station = navFrequencyText(frequency);
    drawText(station, 400, 427, true, NdColours::white);
    drawText("CRS", 400, 407, false, NdColours::white);
    // The course is shown only when the receiver is tuned manually, or in APP with the ILS
    // received.
    if (radios.nav1Mode == TuningMode::Manual || (approach && radios.nav1ReceivesIls))
        drawText(fieldText("%03d", radios.nav1Obs), 450, 407, true, NdColours::white);
    drawText("DME", 400, 387, false, NdColours::white);
    // In VOR mode a DME is enough; APP also needs the ILS received. Otherwise dashes are shown.
    const bool distanceShown = radios.nav1HasDme != 0 && (!approach || radios.nav1ReceivesIls);
    drawText(distanceShown ? dmeDistanceText(radios.nav1DmeDistance) : "----", 450, 387, true,
             NdColours::green);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawActiveWaypointBox() {
    useTextState();
    // With no active route or no active waypoint, both lines show placeholders.
    const Corvane::Navigation::Waypoint* active =
        inputs_.routes.active != nullptr ? inputs_.routes.active->activeWaypoint() : nullptr;
    if (active == nullptr) {
        drawText("----- Z", 400, 427, true, NdColours::white);
        drawText("---- NM", 400, 407, true, NdColours::white);
        return;
    }
    drawText(active->id(), 400, 427, true, NdColours::magenta);
    drawText(waypointBoxTimeText(active->estimated_.overfly_time_.get()), 400, 407, true, NdColours::white);
    // The distance is measured from the IRS position read at the start of the frame.
    const double distance = inputs_.irs.position.distanceTo(active->position()).get();
    drawText(waypointDistanceText(distance), 400, 387, true, NdColours::white);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawWeatherArcs() {
    if (!inputs_.efis.weather)
        return;
    useLineState();
    setColour(NdColours::white);
    // Drawn about the expanded aircraft point whichever caller asks.
    for (float radius : weatherArcRadii)
        drawArc(ndCentreX, ndExpandedAircraftY, radius, weatherArcStart, weatherArcSweep, automaticSegments);
}

// Small white text ending at x 240, beside the range ticks.
template <class GaugeBase> void openGLND<GaugeBase>::drawRangeLabel(const std::string& text, int y) {
    // Right-aligned: the text starts at 240 minus its small-font width.
    drawText(text, static_cast<int>(240.0f - textWidth(text, false)), y, false, NdColours::white);
}

// The heading or track at the top: digits in NAV, dashes while aligning, the yellow name before;
// then the green name and the reference.
template <class GaugeBase>
void openGLND<GaugeBase>::drawDirectionReadout(int y, double upDegrees, const char* name) {
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    const int x = static_cast<int>(ndCentreX);
    // Digits appear in NAV, dashes in any other state but Off, and the name in yellow when Off.
    if (state == IrsState::Nav)
        drawCenteredText(fieldText("%03d", upDegrees), x, y, true, NdColours::white);
    else if (state != IrsState::Off)
        drawCenteredText("---", x, y, true, NdColours::white);
    else
        drawCenteredText(name, x, y, true, NdColours::yellow);
    if (state == IrsState::Off)
        return;
    drawText(name, 197, y, false, NdColours::green);
    // The reference is optional; when it is unset, neither MAG nor TRU is drawn.
    if (irs.headingReference)
        drawText(*irs.headingReference == HeadingReference::Magnetic ? "MAG" : "TRU", 275, y, false,
                 NdColours::green);
}

// Explicit instantiations for the overlay gauge base.
template void openGLND<Sablek::OverlayGauge>::drawSpeedBox();
template void openGLND<Sablek::OverlayGauge>::drawWindText();
template void openGLND<Sablek::OverlayGauge>::drawWindArrow();
template void openGLND<Sablek::OverlayGauge>::drawNavRadioBox(bool);
template void openGLND<Sablek::OverlayGauge>::drawActiveWaypointBox();

template void openGLND<Sablek::OverlayGauge>::drawWeatherArcs();
template void openGLND<Sablek::OverlayGauge>::drawRangeLabel(const std::string&, int);
template void openGLND<Sablek::OverlayGauge>::drawDirectionReadout(int, double, const char*);

} // namespace VorlundQ8
