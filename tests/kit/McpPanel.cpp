#include "tests/kit/McpPanel.h"

#include "standin/Control.h"

namespace testkit {

namespace {
// The MCP's controls as the aircraft names them.
const char* const autothrottleArmSwitch = "anim/33/switch";
const char* const flightDirectorSwitch = "anim/34/switch";
const char* const autopilotEngageButton = "anim/13/button";
const char* const altitudeHoldButton = "anim/25/button";
const char* const autothrottleButton = "anim/15/button";
const char* const lnavButton = "anim/16/button";
const char* const verticalSpeedButton = "anim/24/button";
const char* const iasMachButton = "anim/19/button";
// Its windows, as the knobs set them.
const char* const speedWindow = "Orlavex/ap/spd_act";
const char* const altitudeWindow = "Orlavex/ap/alt_act";
const char* const verticalSpeedWindow = "Orlavex/ap/vs_act";
const char* const speedIsMach = "sim/cockpit/autopilot/airspeed_is_mach";
} // namespace

void McpPanel::press(const std::string& control) {
    standin::setInt(control, standin::getInt(control) == 0 ? 1 : 0);
    frame_();
}

void McpPanel::engageAtSpeedAndAltitude(double speedKt, double altitudeFt) {
    standin::setFloat(speedWindow, static_cast<float>(speedKt));
    standin::setFloat(altitudeWindow, static_cast<float>(altitudeFt));
    for (const char* control : {autothrottleArmSwitch, flightDirectorSwitch, autopilotEngageButton,
                                altitudeHoldButton, autothrottleButton})
        press(control);
}

void McpPanel::armLnav() {
    press(lnavButton);
}

void McpPanel::showSpeedAs(bool mach, double value) {
    if ((standin::getInt(speedIsMach) != 0) != mach)
        press(iasMachButton);
    standin::setFloat(speedWindow, static_cast<float>(value));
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
    press(verticalSpeedButton);
    standin::setFloat(verticalSpeedWindow, static_cast<float>(verticalSpeedFpm));
    frame_();
}

} // namespace testkit
