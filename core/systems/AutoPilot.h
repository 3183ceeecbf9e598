// AutoPilot: the autopilot and autothrottle mode logic over the simulator's own autopilot. It reads
// the mode-control panel's buttons and switches, keeps the armed and engaged roll and pitch modes, the
// autothrottle mode and the autopilot status in published datarefs, lights the MCP lamps, and drives
// the simulator's autopilot through its function bits, its flight-director mode, its HSI source and its
// dials. It flies the VNAV targets of the performance object (VnavTargets), reads the IRS and the radios it
// is handed, gets the active route with each frame and posts its messages to an alert outlet. The MCP
// targets, knobs, windows and the autothrottle's throttle law live in AutoPilotTargets.cpp; the button
// handlers in AutoPilotButtons.cpp.
#pragma once

#include "core/AlertOutlet.h"
#include "core/SysBase.h"
#include "core/systems/AutopilotModes.h"
#include "perf/VnavPhase.h"
#include "simapi/Utilities.h"
#include "util/DataRef.h"

#include <array>
#include <string>
#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMCRadios;
class FMSPerformance;
class IRSSystem;
class VnavTargets;

class AutoPilot : public SysBase {
public:
    // Binds the datarefs (a LookupException leaves) and registers the MCP knob commands; a command
    // the aircraft does not have is skipped with a log line. `knobRepeatCount` counts the phases of
    // the knob command in progress; it outlives the autopilot.
    AutoPilot(FMSPerformance& performance, const IRSSystem& irs, const FMCRadios& radios, AlertOutlet& alerts,
              int& knobRepeatCount);
    ~AutoPilot() override;
    AutoPilot(const AutoPilot&) = delete;
    AutoPilot& operator=(const AutoPilot&) = delete;

    void init() override;
    // A frame without an active route.
    void update(float elapsedSeconds) override { update(elapsedSeconds, nullptr); }
    void startRunning() override;
    // The frame's update: the modes, the targets and the lamps; LNAV and VNAV follow the active route
    // (null while none is active).
    void update(float elapsedSeconds, Corvane::Navigation::FlightRoute* activeRoute);

    // LNAV armed or engaged: the guidance's END OF ROUTE is then worth a message.
    bool isLnavArmedOrEngaged() const;
    // Drops the modes that follow the route (LNAV, VNAV) after a guidance failure.
    void dropRouteModes();
    // The heading window shows a track: the ND draws the selected track marker.
    bool isTrackSelected() const;

    // Mode transitions started by the buttons and by the update.
    void engageHeadingHold();
    void engageHeadingSelect();
    void engageAttitude();
    void engageVerticalSpeed();
    void pressAltHold();
    void pressFlch();
    void pressAutothrottle();
    void pressLoc();
    void pressApp();
    void pressLnav();
    void pressVnav();
    void pressApDisconnect();
    void pressApEngage();
    void setFlightDirector(bool on);

    // The MCP targets, the knobs, the windows and the throttle law.
    int onKnobCommand(XPLMCommandRef command, XPLMCommandPhase phase);
    void syncSimulatorTargets();
    void changeSpeedReference();
    void changeVerticalSpeedReference();
    void pressAltitudeKnob();
    // The MCP altitude pushed through: the performance object names the constraint of the active route
    // (null while none is active) that stands in the way, and this deletes it through the route.
    void interveneAltitude(Corvane::Navigation::FlightRoute* activeRoute);
    void pressSpeedKnob();
    void updateAutothrottle();
    void updateMcpWindows();

    RollMode rollArmed() const { return static_cast<RollMode>(roll_mode_armed_.get()); }
    RollMode rollEngaged() const { return static_cast<RollMode>(roll_mode_engaged_.get()); }
    PitchMode pitchArmed() const { return static_cast<PitchMode>(pitch_mode_armed_.get()); }
    PitchMode pitchEngaged() const { return static_cast<PitchMode>(pitch_mode_engaged_.get()); }
    AutothrottleMode autothrottleMode() const { return static_cast<AutothrottleMode>(at_mode_.get()); }
    AutopilotStatus status() const { return static_cast<AutopilotStatus>(ap_status_.get()); }
    // The MCP altitude window, feet.
    double mcpAltitude() const { return mcp_altitude_.get(); }
    // The A/T arm switch was on at the last update.
    bool isAutothrottleArmed() const { return autothrottle_armed_; }
    // The servos were engaged at the last update: their loss is then a disconnect to warn of.
    bool autopilotWasEngaged() const { return autopilot_was_engaged_; }

private:
    // What the crew tells the performance object through the MCP: the speed window, the thrust limit,
    // TO/GA and the altitude push.
    FMSPerformance& performance_;
    // What the autopilot flies of the VNAV: the same object, read through its narrow interface.
    const VnavTargets& vnav_;
    const IRSSystem& irs_;
    const FMCRadios& radios_;
    AlertOutlet& alerts_;
    // The active route handed in with the frame being run.
    Corvane::Navigation::FlightRoute* active_route_ = nullptr;
    Sablek::DataRef<int> ap_disengage_switch_;
    Sablek::DataRef<int> heading_ref_;
    Sablek::DataRef<std::string> hdg_window_text_;
    Sablek::DataRef<int> hdg_window_color_;
    Sablek::DataRef<int> hdg_window_label_;
    Sablek::DataRef<float> heading_dial_;
    Sablek::DataRef<float> roll_hold_;
    Sablek::DataRef<float> pitch_hold_;

public:
    // The MCP heading window; the ND draws its marker from it.
    Sablek::DataRef<float> mcp_heading_;

private:
    Sablek::DataRef<float> mcp_altitude_;
    Sablek::DataRef<float> mcp_speed_;
    Sablek::DataRef<int> hdg_trk_switch_;
    Sablek::DataRef<int> hdg_hold_button_;
    Sablek::DataRef<float> ap_lamp1_;
    Sablek::DataRef<float> ap_lamp2_;
    Sablek::DataRef<float> at_lamp_;
    Sablek::DataRef<float> hdg_hold_lamp_;
    Sablek::DataRef<float> vs_lamp_;
    Sablek::DataRef<float> alt_hold_lamp_;
    Sablek::DataRef<float> flch_lamp_;
    Sablek::DataRef<float> vnav_lamp_;
    Sablek::DataRef<float> lnav_lamp_;
    Sablek::DataRef<float> loc_lamp_;
    Sablek::DataRef<float> app_lamp_;
    Sablek::DataRef<std::string> vs_window_text_;
    Sablek::DataRef<int> vs_window_color_;
    Sablek::DataRef<int> vs_window_label_;
    Sablek::DataRef<float> vs_dial_;
    Sablek::DataRef<std::string> speed_window_text_;
    Sablek::DataRef<int> speed_window_color_;
    Sablek::DataRef<int> speed_window_label_;
    Sablek::DataRef<float> speed_dial_;
    Sablek::DataRef<int> speed_is_mach_;
    Sablek::DataRef<int> ias_mach_button_;
    Sablek::DataRef<int> vs_fpa_switch_;
    Sablek::DataRef<std::string> alt_window_text_;
    Sablek::DataRef<int> alt_window_color_;
    Sablek::DataRef<int> alt_window_label_;
    Sablek::DataRef<int> alt_increment_switch_;
    Sablek::DataRef<float> altitude_dial_;
    Sablek::DataRef<float> ap_current_altitude_;
    // The figure last written into an MCP window and its text: the text is formatted again only when
    // the figure or its format changes, not on every frame.
    struct WindowFigure {
        const char* format = nullptr;
        double value = 0.0;
        std::string shown;
        template <typename Number> const std::string& text(const char* newFormat, Number newValue);
    };
    WindowFigure hdg_window_figure_;
    WindowFigure vs_window_figure_;
    WindowFigure speed_window_figure_;
    WindowFigure alt_window_figure_;
    // Heading up and down, vertical speed up and down, speed up and down, altitude up and down; null
    // where the aircraft has no such command.
    std::array<XPLMCommandRef, 8> knob_commands_{};
    Sablek::DataRef<float> speed_of_sound_;
    Sablek::DataRef<float> indicated_airspeed_;
    Sablek::DataRef<float> bank_angle_;
    Sablek::DataRef<float> vertical_speed_;
    Sablek::DataRef<float> radio_altitude_;
    Sablek::DataRef<int> on_ground_;
    Sablek::DataRef<int> flight_director_mode_;
    Sablek::DataRef<int> autopilot_state_;
    Sablek::DataRef<int> hsi_source_;
    Sablek::DataRef<int> bank_limit_;
    Sablek::DataRef<int> fd_switch_left_;
    Sablek::DataRef<int> fd_switch_right_;
    Sablek::DataRef<int> ap_engage_left_;
    Sablek::DataRef<int> ap_engage_right_;
    Sablek::DataRef<int> ap_disconnect_button_;
    Sablek::DataRef<int> hdg_sel_button_;
    Sablek::DataRef<int> vs_button_;
    Sablek::DataRef<int> alt_hold_button_;
    Sablek::DataRef<int> flch_button_;
    Sablek::DataRef<int> clb_con_button_;
    Sablek::DataRef<int> lnav_button_;
    Sablek::DataRef<int> loc_button_;
    Sablek::DataRef<int> app_button_;
    Sablek::DataRef<int> alt_knob_push_;
    Sablek::DataRef<int> speed_knob_push_;
    Sablek::DataRef<int> toga_button_;
    Sablek::DataRef<int> vnav_button_;
    Sablek::DataRef<int> bank_limit_selector_;
    Sablek::DataRef<int> at_mode_;
    Sablek::DataRef<int> ap_status_;
    Sablek::DataRef<int> roll_mode_armed_;
    Sablek::DataRef<int> roll_mode_engaged_;
    Sablek::DataRef<int> pitch_mode_armed_;
    Sablek::DataRef<int> pitch_mode_engaged_;
    Sablek::DataRef<float> mcp_vertical_speed_;
    Sablek::DataRef<int> warn_flags_;
    Sablek::DataRef<int> fd_visible_;
    Sablek::DataRef<float> localizer_deviation_;
    Sablek::DataRef<int> at_arm_switch_;
    Sablek::DataRef<int> at_button_;
    Sablek::DataRef<float> indicated_altitude_;
    Sablek::DataRef<float> mach_number_;
    Sablek::DataRef<std::vector<float>> throttles_;
    bool autothrottle_armed_ = false;
    int update_count_ = 0;
    bool autopilot_was_engaged_ = false;

    void setRollArmed(RollMode mode) { roll_mode_armed_.set(static_cast<int>(mode)); }
    void setRollEngaged(RollMode mode) { roll_mode_engaged_.set(static_cast<int>(mode)); }
    void setPitchArmed(PitchMode mode) { pitch_mode_armed_.set(static_cast<int>(mode)); }
    void setPitchEngaged(PitchMode mode) { pitch_mode_engaged_.set(static_cast<int>(mode)); }
    void setAutothrottle(AutothrottleMode mode) { at_mode_.set(static_cast<int>(mode)); }
    // SPD in knots or in Mach, as the speed targets are.
    void setAutothrottleSpeed();
    bool flightDirectorOn() const { return flight_director_mode_.get() != FlightDirectorOff; }

    // The simulator's autopilot functions: a write toggles every bit it sets.
    bool functionOn(int bit) const { return (autopilot_state_.get() & bit) != 0; }
    void switchOn(int bit);
    void switchOff(int bit);
    void toggle(int bit) { autopilot_state_.set(bit); }
    // Arms the navigation (0x100) or glideslope (0x400) function unless it is armed or engaged.
    void armUnlessActive(int armedBit, int engagedBit);

    void registerKnobCommands();
    bool ilsReceived() const;
    void dropNavigation();
    void engageRollAndPitchInTheAir();
    double flightPathAngleHundredths(double verticalSpeedFpm) const;
    void pollButtons();
    void pollTakeoffGoAround();
    void pollSwitches();
    void captureApproach();
    void flyApproach();
    void captureLnav();
    void engageVnav();
    void checkVnavAvailable();
    void levelOffInVnav();
    void watchDisconnect();
    void lightModeLamps();
    void setWarning(int bits, bool on);

    // Speeds and angles.
    double groundSpeedKt() const;
    double trueAirspeedKt() const;
    double driftAngleDegrees() const;
    double magneticVariationDegrees() const;
    bool vnavAvailable() const;
    bool routeHasActiveWaypoint() const;
    VnavPhase vnavPhase() const;
    void stepKnob(std::size_t command);
    void stepSpeed(double direction);

    int& knob_repeat_count_;
};

// The steepest flight-path angle the MCP takes and shows, degrees x 100.
constexpr int steepestFlightPathAngleHundredths = 990;
// The vertical speed (ft/min) of a flight-path angle (degrees) at a ground speed (kt), and back.
double verticalSpeedOfAngle(double angleDegrees, double groundSpeedKt);
double angleOfVerticalSpeed(double verticalSpeedFpm, double groundSpeedKt);

} // namespace VorlundQ8
