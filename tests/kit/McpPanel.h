// The aircraft's mode control panel as the crew uses it: its buttons and switches are cockpit datarefs
// whose value changes once per press, and the plugin's autopilot reads them on its next update. The
// simulator's own autopilot commands are not the crew's: the plugin overrides what they set.
#pragma once

#include <functional>
#include <string>

namespace testkit {

class McpPanel {
public:
    // `frame` runs one frame of the simulator with the plugin in it.
    explicit McpPanel(std::function<void()> frame) : frame_(std::move(frame)) {}

    // One press of a button or switch ("anim/16/button"), then a frame.
    void press(const std::string& control);
    // Speed and altitude windows set, A/T armed, flight directors on, the autopilot engaged, ALT HOLD
    // and the autothrottle's speed mode; the autopilot must be past its start-up hold.
    void engageAtSpeedAndAltitude(double speedKt, double altitudeFt);
    void armLnav();
    // The speed window set to a Mach number or an indicated airspeed, IAS/MACH pressed first when the
    // window shows the other.
    void selectMach(double mach);
    void selectSpeed(double knots);
    // The altitude window set, V/S pressed and the vertical speed window set; the simulator levels off
    // at the window's altitude and the autopilot goes to ALT HOLD.
    void changeAltitudeAtVerticalSpeed(double toAltitudeFt, double verticalSpeedFpm);
    // The altitude window set and its knob pushed: the MCP altitude pushed through to VNAV.
    void pushAltitude(double altitudeFt);

    // Frames a freshly enabled plugin's autopilot holds the flight directors off for, plus margin.
    static constexpr int startUpFrames = 10;

private:
    void showSpeedAs(bool mach, double value);

    std::function<void()> frame_;
};

} // namespace testkit
