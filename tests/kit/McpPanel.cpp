#include "tests/kit/McpPanel.h"

#include "standin/Control.h"
#include "standin/SampleCockpit.h"

namespace testkit {

using namespace standin::cockpit;

void McpPanel::press(const std::string& control) {
    // Any nonzero value counts as on and goes to 0, and 0 goes to 1, so two presses put the
    // control back where it was.
    standin::setInt(control, standin::getInt(control) == 0 ? 1 : 0);
    frame_();
}

void McpPanel::engageAtSpeedAndAltitude(double speedKt, double altitudeFt) {
    standin::setFloat(speedWindow, static_cast<float>(speedKt));
    standin::setFloat(altitudeWindow, static_cast<float>(altitudeFt));
    // Each press runs its own frame, so engaging takes five frames, in this order, after the two
    // window writes.
    for (const char* control : {autothrottleArmSwitch, flightDirectorSwitch, autopilotEngageButton,
                                altitudeHoldButton, autothrottleButton})
        press(control);
}

void McpPanel::armLnav() {
    press(lnavButton);
}

void McpPanel::showSpeedAs(bool mach, double value) {
    // Compares the window's present mode with the wanted one; a press when they already agree
    // would switch the window to the other mode.
    if ((standin::getInt(speedIsMach) != 0) != mach)
        press(iasMachButton);
    standin::setFloat(speedWindow, static_cast<float>(value));
    // A window write is followed by no press, so this frame is what lets the plugin see the value.
    frame_();
}

void McpPanel::selectMach(double mach) {
    showSpeedAs(true, mach);
}

void McpPanel::selectSpeed(double knots) {
    showSpeedAs(false, knots);
}

void McpPanel::changeAltitudeAtVerticalSpeed(double toAltitudeFt, double verticalSpeedFpm) {
    standin::setFloat(altitudeWindow, static_cast<float>(toAltitudeFt));
    // The press's own frame already sees the new altitude, while the vertical speed written after
    // it waits for the closing frame.
    press(verticalSpeedButton);
    standin::setFloat(verticalSpeedWindow, static_cast<float>(verticalSpeedFpm));
    frame_();
}

void McpPanel::pushAltitude(double altitudeFt) {
    standin::setFloat(altitudeWindow, static_cast<float>(altitudeFt));
    press(altitudeKnobPush);
}

} // namespace testkit
