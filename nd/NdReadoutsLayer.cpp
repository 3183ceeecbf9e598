/*
 * Draws the text readouts and the few line symbols around the compass, each from the frame's
 * shared NdInputs. Most methods set the text or line state they need themselves. drawRangeLabel
 * and drawDirectionReadout draw text without setting it, so the caller must have the text state
 * on. windShown gates both the wind text and the wind arrow, so they appear and vanish together.
 */
#include "nd/NdReadoutsLayer.h"

#include "nav/FlightRoute.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdCanvas.h"
#include "nd/NdDrawRecord.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdInputs.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

namespace VorlundQ8 {

namespace {

// Converts metres per second to knots. For example, 60 m/s is about 116.6 kt.
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
// True airspeed is shown only above this value. For example, 50 m/s is about 97.2 kt, so no TAS is
// shown.
constexpr double slowestTrueAirspeedShownKt = 100;
constexpr double lightestWindShownKt = 2;
constexpr double slowestGroundSpeedForWindKt = 40;

constexpr float windArrowX = 30.0f, windArrowY = 385.0f;
constexpr float weatherArcRadii[] = {78.625f, 157.25f, 235.875f};
constexpr float weatherArcStart = 10.0f, weatherArcSweep = 160.0f;

// Both tests are strict, so a wind of exactly 2 kt, or a ground speed of exactly 40 kt, hides the
// wind.
bool windShown(const NdIrs& irs) {
    return irs.windSpeedKt > lightestWindShownKt && irs.groundSpeedKt > slowestGroundSpeedForWindKt;
}

} // namespace

void NdReadoutsLayer::drawSpeedBox() {
    const NdIrs& irs = inputs_.irs;
    canvas_.useTextState();
    canvas_.drawText("GS", 10, 427, false, NdColours::white);
    canvas_.drawText(fieldText("%3d", irs.groundSpeedKt), 40, 427, true, NdColours::white);
    const double trueAirspeed = irs.trueAirspeedMetresPerSecond * knotsPerMetrePerSecond;
    if (trueAirspeed > slowestTrueAirspeedShownKt) {
        canvas_.drawText("TAS", 80, 427, false, NdColours::white);
        canvas_.drawText(fieldText("%3d", trueAirspeed), 116, 427, true, NdColours::white);
    }
    // The countdown appears only while the IRS is aligning, below the speed line.
    if (isAligning(irs.state)) {
        canvas_.drawText("TIME TO ALIGN", 10, 407, true, NdColours::white);
        canvas_.drawText(alignmentTimeText(irs.alignmentSecondsRemaining), 10, 387, true, NdColours::white);
    }
}

void NdReadoutsLayer::drawWindText() {
    if (!windShown(inputs_.irs))
        return;
    const NdIrs& irs = inputs_.irs;
    canvas_.useTextState();
    // The wind comes magnetic; under TRU it is shown true, as every other direction on the display.
    const double direction = irs.headingReference == HeadingReference::True
                                 ? irs.windHeading - irs.magneticVariation
                                 : irs.windHeading;
    canvas_.drawText(windText(direction, irs.windSpeedKt), 10, 407, true, NdColours::white);
}

void NdReadoutsLayer::drawWindArrow() {
    if (!windShown(inputs_.irs))
        return;
    const NdIrs& irs = inputs_.irs;
    canvas_.useLineState();
    setColour(NdColours::white);
    // The wind is taken relative to the magnetic heading. For example, a wind of 300 on a heading
    // of 270 gives 30, and the arrow is turned by -30.
    const double relative = normalisedDegrees(irs.windHeading - irs.magneticHeading);
    ScopedTranslation arrowFrame(windArrowX, windArrowY);
    // The rotation is applied after the translation, so the arrow turns about its own origin at
    // windArrowX, windArrowY, not about the screen origin.
    glRotatef(-static_cast<float>(relative), 0.0f, 0.0f, 1.0f);
    // The shaft runs from y 10 to y -10, and the head is at y -10, so before rotation the arrow
    // points toward -y.
    const float arrow[] = {0, 10, 0, -10, -4, -6, 0, -10, 4, -6};
    drawVertices(GL_LINE_STRIP, arrow, 5);
}

void NdReadoutsLayer::drawNavRadioBox(bool approach) {
    const NdRadios& radios = inputs_.radios;
    canvas_.useTextState();
    canvas_.drawText(approach ? "ILS L" : "VOR L", 340, 427, true, NdColours::green);
    // An ident only while its station is received: the identification runs every four seconds.
    std::string station =
        approach ? (radios.nav1ReceivesIls ? radios.ilsIdent : "") : radios.nav1ReceivedIdent;
    const int frequency = approach ? radios.nav1IlsFrequency : radios.nav1VorFrequency;
    // The frequency fills in only when there is no ident. A negative frequency leaves the field
    // empty.
    if (station.empty() && frequency >= 0)
        station = navFrequencyText(frequency);
    canvas_.drawText(station, 400, 427, true, NdColours::white);
    canvas_.drawText("CRS", 400, 407, false, NdColours::white);
    // The course is shown for a manually tuned receiver, or on approach while the ILS is received.
    if (radios.nav1Mode == TuningMode::Manual || (approach && radios.nav1ReceivesIls))
        canvas_.drawText(fieldText("%03d", radios.nav1Obs), 450, 407, true, NdColours::white);
    canvas_.drawText("DME", 400, 387, false, NdColours::white);
    // On approach the DME distance also needs the ILS to be received. Otherwise the field shows
    // dashes.
    const bool distanceShown = radios.nav1HasDme != 0 && (!approach || radios.nav1ReceivesIls);
    canvas_.drawText(distanceShown ? dmeDistanceText(radios.nav1DmeDistance) : "----", 450, 387, true,
                     NdColours::green);
}

void NdReadoutsLayer::drawActiveWaypointBox() {
    canvas_.useTextState();
    const Corvane::Navigation::Waypoint* active =
        inputs_.routes.active != nullptr ? inputs_.routes.active->activeWaypoint() : nullptr;
    // With no active route, or a route with no active waypoint, dashed placeholders take the place
    // of the three fields.
    if (active == nullptr) {
        canvas_.drawText("----- Z", 400, 427, true, NdColours::white);
        canvas_.drawText("---- NM", 400, 407, true, NdColours::white);
        return;
    }
    canvas_.drawText(active->id(), 400, 427, true, NdColours::magenta);
    // Without valid predictions, 0 hours is passed to the time text instead of the estimate.
    const double predictedHours =
        inputs_.guidance.predictionsValid ? active->estimated().overfly_time_.get() : 0;
    canvas_.drawText(waypointBoxTimeText(predictedHours), 400, 407, true, NdColours::white);
    // The distance is measured from the IRS position straight to the waypoint, not along the
    // route.
    const double distance = inputs_.irs.position.distanceTo(active->position()).get();
    canvas_.drawText(waypointDistanceText(distance), 400, 387, true, NdColours::white);
}

void NdReadoutsLayer::drawWeatherArcs() {
    if (!inputs_.efis.weather)
        return;
    NdPartScope part(NdPart::Compass);
    canvas_.useLineState();
    setColour(NdColours::white);
    // The radii stand in the ratio 1 : 2 : 3, and all three share the same start and sweep about
    // the expanded aircraft.
    for (float radius : weatherArcRadii)
        drawArc(ndCentreX, ndExpandedAircraftY, radius, weatherArcStart, weatherArcSweep, automaticSegments);
}

void NdReadoutsLayer::drawRangeLabel(const std::string& text, int y) {
    // Right-aligned: the text starts at 240 minus its width, so a 30-pixel text starts at x 210.
    canvas_.drawText(text, static_cast<int>(240.0f - canvas_.textWidth(text, false)), y, false,
                     NdColours::white);
}

// The heading or track at the top: digits in NAV, dashes while aligning, the yellow name before;
// then the green name and the reference.
void NdReadoutsLayer::drawDirectionReadout(int y, double upDegrees, const char* name) {
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    const int x = static_cast<int>(ndCentreX);
    // There are three cases. In NAV the digits show. In any other state except Off, dashes show.
    // Off puts the name itself, in yellow, in the centre.
    if (state == IrsState::Nav)
        canvas_.drawCenteredText(fieldText("%03d", upDegrees), x, y, true, NdColours::white);
    else if (state != IrsState::Off)
        canvas_.drawCenteredText("---", x, y, true, NdColours::white);
    else
        canvas_.drawCenteredText(name, x, y, true, NdColours::yellow);
    // When the IRS is off, the yellow name stands alone, with no green name and no reference.
    if (state == IrsState::Off)
        return;
    canvas_.drawText(name, 197, y, false, NdColours::green);
    // The reference is optional, and when it is absent no MAG or TRU text is drawn.
    if (irs.headingReference)
        canvas_.drawText(*irs.headingReference == HeadingReference::Magnetic ? "MAG" : "TRU", 275, y, false,
                         NdColours::green);
}

} // namespace VorlundQ8
