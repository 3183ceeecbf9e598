// The sample aircraft's cockpit controls that the runner and the tests operate, by the datarefs the
// aircraft model gives them (the plugin shares them when the model does not have them). A button or
// switch is pressed by changing its value: every change, either way, is one press.
#pragma once

namespace standin::cockpit {

// The mode control panel.
constexpr const char* autothrottleArmSwitch = "anim/33/switch"; // 0 armed, 1 off
constexpr const char* flightDirectorSwitch = "anim/34/switch";  // 0 on, 1 off
constexpr const char* autopilotEngageButton = "anim/13/button";
constexpr const char* altitudeHoldButton = "anim/25/button";
constexpr const char* autothrottleButton = "anim/15/button";
constexpr const char* lnavButton = "anim/16/button";
constexpr const char* vnavButton = "anim/17/button";
constexpr const char* verticalSpeedButton = "anim/24/button";
constexpr const char* iasMachButton = "anim/19/button";
constexpr const char* altitudeKnobPush = "anim/184/button";
// Its windows, as the knobs set them: degrees, knots (or Mach), feet and feet a minute.
constexpr const char* headingWindow = "Orlavex/ap/hdg_act";
constexpr const char* speedWindow = "Orlavex/ap/spd_act";
constexpr const char* altitudeWindow = "Orlavex/ap/alt_act";
constexpr const char* verticalSpeedWindow = "Orlavex/ap/vs_act";
constexpr const char* speedIsMach = "sim/cockpit/autopilot/airspeed_is_mach";

// The EFIS control panel's range selector: 1 20 NM, 2 40 NM ... 6 640 NM.
constexpr const char* ndRangeSelector = "anim/65/switch";

} // namespace standin::cockpit
