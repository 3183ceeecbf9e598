/*
 * Sets up the autopilot and holds its shared helpers. The constructor binds every dataref and
 * registers a handler for each MCP knob command the simulator finds; the destructor unregisters
 * them. init puts the dials, windows, switches and modes to their starting values, while
 * startRunning resets only the warnings, the engaged memory and the flight director. Writing
 * autopilot_state toggles the bits written, so switchOn, switchOff and armUnlessActive read the
 * state before they write. The rest converts between vertical speed and path angle and reads
 * speeds from the IRS and VNAV availability for the route handed in with the frame.
 */
#include "core/systems/AutoPilot.h"

#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "util/Log.h"

#include <cmath>
#include <exception>

namespace VorlundQ8 {

namespace {

using Sablek::DataRefCore;
constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;

// Entry i is looked up into knob_commands_ slot i, so reordering these names changes which slot,
// and so which knob step, each command drives.
const char* const knobCommandNames[] = {"Zqv/spacial4", "Zqv/spacial3", "Zqv/spacial5", "Zqv/spacial6",
                                        "Zqv/spacial1", "Zqv/spacial2", "Zqv/spacial8", "Zqv/spacial7"};

// Feet per minute in one metre per second (60 / 0.3048). Divided by knotsPerMetrePerSecond, it
// turns a ground speed in knots into feet per minute.
constexpr double feetPerMinutePerMetrePerSecond = 196.8503937007874;
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

// The simulator's command callback: nothing may leave it, and the command always goes on.
int mcpKnobCommandHandler(XPLMCommandRef command, XPLMCommandPhase phase, void* reference) {
    try {
        // On success the handler's own result goes back to the simulator; reference is the
        // AutoPilot given at registration.
        return static_cast<AutoPilot*>(reference)->onKnobCommand(command, phase);
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logError << "MCP knob command failed: " << error.what()
                             << Sablek::logEnd;
    } catch (...) {
        Sablek::LogMessage() << Sablek::logError << "MCP knob command failed" << Sablek::logEnd;
    }
    return 1;
}

} // namespace

// The vertical speed is tan(angle) times the ground speed in ft/min. For 3 degrees at 140 kt: 140
// / 1.9438 = 72.02 m/s, times 196.85 = 14178 ft/min, times tan 3 degrees (0.0524) = about 743
// ft/min. A negative angle gives a negative vertical speed.
double verticalSpeedOfAngle(double angleDegrees, double groundSpeedKt) {
    return std::tan(angleDegrees * radiansPerDegree) * groundSpeedKt * feetPerMinutePerMetrePerSecond /
           knotsPerMetrePerSecond;
}

double angleOfVerticalSpeed(double verticalSpeedFpm, double groundSpeedKt) {
    // This is the inverse through atan2, so 743 ft/min at 140 kt gives about 3 degrees. At zero
    // ground speed a nonzero vertical speed gives plus or minus 90 degrees instead of a division
    // by zero, and 0 over 0 gives 0.
    return std::atan2(verticalSpeedFpm,
                      groundSpeedKt * feetPerMinutePerMetrePerSecond / knotsPerMetrePerSecond) /
           radiansPerDegree;
}

AutoPilot::AutoPilot(FMSPerformance& performance, const IRSSystem& irs, const FMCRadios& radios,
                     AlertOutlet& alerts, int& knobRepeatCount)
    : performance_(performance), vnav_(performance), irs_(irs), radios_(radios), alerts_(alerts),
      ap_disengage_switch_("anim/74/switch", ReadOnly, true),
      heading_ref_("Orlavex/fms/heading_ref", ReadOnly, true),
      hdg_window_text_("Orlavex/mcp/hdg/text", ReadWrite, true),
      hdg_window_color_("Orlavex/mcp/hdg/color", ReadWrite, true),
      hdg_window_label_("Orlavex/mcp/hdg/label", ReadWrite, true),
      heading_dial_("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", ReadWrite, true),
      roll_hold_("sim/cockpit2/autopilot/sync_hold_roll_deg", ReadWrite, true),
      pitch_hold_("sim/cockpit2/autopilot/sync_hold_pitch_deg", ReadWrite, true),
      mcp_heading_("Orlavex/ap/hdg_act", ReadWrite, true),
      mcp_altitude_("Orlavex/ap/alt_act", ReadWrite, true), mcp_speed_("Orlavex/ap/spd_act", ReadWrite, true),
      hdg_trk_switch_("anim/21/button", ReadOnly, true), hdg_hold_button_("anim/22/button", ReadOnly, true),
      ap_lamp1_("lamps/251", ReadWrite, true), ap_lamp2_("lamps/262", ReadWrite, true),
      at_lamp_("lamps/252", ReadWrite, true), hdg_hold_lamp_("lamps/257", ReadWrite, true),
      vs_lamp_("lamps/258", ReadWrite, true), alt_hold_lamp_("lamps/259", ReadWrite, true),
      flch_lamp_("lamps/255", ReadWrite, true), vnav_lamp_("lamps/254", ReadWrite, true),
      lnav_lamp_("lamps/253", ReadWrite, true), loc_lamp_("lamps/260", ReadWrite, true),
      app_lamp_("lamps/261", ReadWrite, true), vs_window_text_("Orlavex/mcp/vs/text", ReadWrite, true),
      vs_window_color_("Orlavex/mcp/vs/color", ReadWrite, true),
      vs_window_label_("Orlavex/mcp/vs/label", ReadWrite, true),
      vs_dial_("sim/cockpit2/autopilot/vvi_dial_fpm", ReadWrite, true),
      speed_window_text_("Orlavex/mcp/speed/text", ReadWrite, true),
      speed_window_color_("Orlavex/mcp/speed/color", ReadWrite, true),
      speed_window_label_("Orlavex/mcp/speed/label", ReadWrite, true),
      speed_dial_("sim/cockpit2/autopilot/airspeed_dial_kts_mach", ReadWrite, true),
      speed_is_mach_("sim/cockpit/autopilot/airspeed_is_mach", ReadWrite, true),
      ias_mach_button_("anim/19/button", ReadWrite, true), vs_fpa_switch_("anim/23/button", ReadWrite, true),
      alt_window_text_("Orlavex/mcp/alt/text", ReadWrite, true),
      alt_window_color_("Orlavex/mcp/alt/color", ReadWrite, true),
      alt_window_label_("Orlavex/mcp/alt/label", ReadWrite, true),
      alt_increment_switch_("anim/69/switch", ReadWrite, true),
      altitude_dial_("sim/cockpit2/autopilot/altitude_dial_ft", ReadWrite, true),
      ap_current_altitude_("sim/cockpit/autopilot/current_altitude", ReadOnly),
      speed_of_sound_("sim/weather/speed_sound_ms", ReadOnly),
      indicated_airspeed_("sim/flightmodel/position/indicated_airspeed", ReadOnly),
      bank_angle_("sim/flightmodel/position/phi", ReadOnly),
      vertical_speed_("sim/flightmodel/position/vh_ind_fpm", ReadOnly),
      radio_altitude_("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot", ReadOnly),
      on_ground_("sim/flightmodel/failures/onground_any", ReadOnly),
      flight_director_mode_("sim/cockpit2/autopilot/flight_director_mode", ReadWrite, true),
      autopilot_state_("sim/cockpit/autopilot/autopilot_state", ReadWrite, true),
      hsi_source_("sim/cockpit2/radios/actuators/HSI_source_select_pilot", ReadWrite, true),
      bank_limit_("sim/cockpit/autopilot/heading_roll_mode", ReadWrite, true),
      fd_switch_left_("anim/34/switch", ReadWrite, true), fd_switch_right_("anim/36/switch", ReadWrite, true),
      ap_engage_left_("anim/13/button", ReadWrite, true), ap_engage_right_("anim/28/button", ReadWrite, true),
      ap_disconnect_button_("anim/176/button", ReadWrite, true),
      hdg_sel_button_("anim/173/button", ReadWrite, true), vs_button_("anim/24/button", ReadWrite, true),
      alt_hold_button_("anim/25/button", ReadWrite, true), flch_button_("anim/18/button", ReadWrite, true),
      clb_con_button_("anim/14/button", ReadWrite, true), lnav_button_("anim/16/button", ReadWrite, true),
      loc_button_("anim/26/button", ReadWrite, true), app_button_("anim/27/button", ReadWrite, true),
      alt_knob_push_("anim/184/button", ReadWrite, true),
      speed_knob_push_("anim/186/button", ReadWrite, true), toga_button_("anim/149/button", ReadWrite, true),
      vnav_button_("anim/17/button", ReadWrite, true),
      bank_limit_selector_("anim/68/switch", ReadWrite, true),
      at_mode_("Orlavex/ap/at_mode", ReadWrite, true), ap_status_("Orlavex/ap/ap_mode", ReadWrite, true),
      roll_mode_armed_("Orlavex/ap/roll_mode_armed", ReadWrite, true),
      roll_mode_engaged_("Orlavex/ap/roll_mode_engaged", ReadWrite, true),
      pitch_mode_armed_("Orlavex/ap/pitch_mode_armed", ReadWrite, true),
      pitch_mode_engaged_("Orlavex/ap/pitch_mode_engaged", ReadWrite, true),
      mcp_vertical_speed_("Orlavex/ap/vs_act", ReadWrite, true),
      warn_flags_("Orlavex/ap/warn_flags", ReadWrite, true),
      fd_visible_("Orlavex/ap/fd_visible", ReadWrite, true),
      localizer_deviation_("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", ReadOnly),
      at_arm_switch_("anim/33/switch", ReadWrite, true), at_button_("anim/15/button", ReadWrite, true),
      indicated_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_pilot", ReadOnly),
      mach_number_("sim/flightmodel/misc/machno", ReadOnly),
      throttles_("sim/cockpit2/engine/actuators/throttle_ratio", ReadWrite, true),
      knob_repeat_count_(knobRepeatCount) {
    // Registration comes after every member is bound, since it hands this to the simulator as the
    // callback reference.
    registerKnobCommands();
}

// A command the aircraft does not have gets no handler: the simulator would be handed a null command.
void AutoPilot::registerKnobCommands() {
    // A slot whose command is not found stays null, and the destructor tests for null before
    // unregistering.
    for (std::size_t i = 0; i < knob_commands_.size(); ++i) {
        knob_commands_[i] = XPLMFindCommand(knobCommandNames[i]);
        if (knob_commands_[i] == nullptr) {
            Sablek::LogMessage() << Sablek::logWarn << "MCP knob command " << knobCommandNames[i]
                                 << " not found; the knob does nothing" << Sablek::logEnd;
            continue;
        }
        // The 1 registers the handler to run before the simulator's own handling of the command.
        XPLMRegisterCommandHandler(knob_commands_[i], mcpKnobCommandHandler, 1, this);
    }
}

AutoPilot::~AutoPilot() {
    // Unregistering uses the same handler, before flag and reference as the registration, which is
    // what the simulator matches on.
    for (XPLMCommandRef command : knob_commands_)
        if (command != nullptr)
            XPLMUnregisterCommandHandler(command, mcpKnobCommandHandler, 1, this);
}

void AutoPilot::init() {
    // Each MCP value is copied from its dial after the dial is written, so the window starts from
    // the figure the simulator reads back.
    heading_dial_.set(0.0f);
    mcp_heading_.set(heading_dial_.get());
    speed_dial_.set(200.0f);
    mcp_speed_.set(speed_dial_.get());
    mcp_speed_.set(200.0f);
    speed_dial_.set(mcp_speed_.get());
    altitude_dial_.set(10000.0f);
    mcp_altitude_.set(altitude_dial_.get());
    vs_dial_.set(0.0f);
    mcp_vertical_speed_.set(vs_dial_.get());
    warn_flags_.set(0);
    hsi_source_.set(2);
    bank_limit_.set(0);
    speed_is_mach_.set(0);
    flight_director_mode_.set(FlightDirectorOff);
    // Label 1 is the heading display. isTrackSelected tests for 2, and the heading buttons accept
    // only 1 or 2.
    hdg_window_label_.set(1);
    // Each control's present value becomes its last seen value, as engageVerticalSpeed does for
    // the V/S-FPA switch. A position found or set here is then not taken for a change later.
    for (Sablek::DataRef<int>* control : {&hdg_trk_switch_, &hdg_hold_button_, &heading_ref_})
        control->last_value_ = control->get();
    // These switches are set to 1 before their last values are recorded, so on is their baseline.
    fd_switch_left_.set(1);
    fd_switch_right_.set(1);
    vs_fpa_switch_.set(1);
    for (Sablek::DataRef<int>* control :
         {&fd_switch_left_, &fd_switch_right_, &vs_fpa_switch_, &hdg_sel_button_, &vs_button_,
          &alt_hold_button_, &ias_mach_button_, &ap_engage_left_, &ap_engage_right_, &ap_disconnect_button_,
          &lnav_button_, &flch_button_, &clb_con_button_, &loc_button_, &app_button_, &alt_knob_push_,
          &speed_knob_push_})
        control->last_value_ = control->get();
    at_arm_switch_.set(1);
    for (Sablek::DataRef<int>* control : {&at_arm_switch_, &at_button_, &toga_button_, &vnav_button_})
        control->last_value_ = control->get();
    // The mode setters publish None and Off, so the mode datarefs start from a known state.
    setRollArmed(RollMode::None);
    setRollEngaged(RollMode::None);
    setPitchArmed(PitchMode::None);
    setPitchEngaged(PitchMode::None);
    setAutothrottle(AutothrottleMode::Off);
    ap_status_.set(static_cast<int>(AutopilotStatus::Off));
    warn_flags_.set(0);
    update_count_ = 0;
    autopilot_was_engaged_ = false;
}

void AutoPilot::startRunning() {
    // Unlike init, this leaves the dials, windows and modes as they are.
    warn_flags_.set(0);
    autopilot_was_engaged_ = false;
    flight_director_mode_.set(FlightDirectorOff);
}

bool AutoPilot::isLnavArmedOrEngaged() const {
    return rollArmed() == RollMode::Lnav || rollEngaged() == RollMode::Lnav;
}

bool AutoPilot::isTrackSelected() const {
    return hdg_window_label_.get() == 2;
}

void AutoPilot::dropRouteModes() {
    // LNAV falls back to heading hold directly, whatever the flight director. The VNAV fallback
    // goes through engageVerticalSpeed, which changes the pitch mode only while the flight
    // director is on; the VNAV arming is cleared either way.
    if (isLnavArmedOrEngaged()) {
        setRollEngaged(RollMode::HeadingHold);
        setRollArmed(RollMode::None);
    }
    const PitchMode engaged = pitchEngaged();
    if (pitchArmed() == PitchMode::VnavSpeed || engaged == PitchMode::VnavSpeed ||
        engaged == PitchMode::VnavAltitude || engaged == PitchMode::VnavPath) {
        engageVerticalSpeed();
        setPitchArmed(PitchMode::None);
    }
}

void AutoPilot::setAutothrottleSpeed() {
    // Mach when the simulator's speed unit reads exactly 1, knots otherwise.
    setAutothrottle(speed_is_mach_.get() == 1 ? AutothrottleMode::SpeedMach : AutothrottleMode::SpeedKnots);
}

void AutoPilot::switchOn(int bit) {
    // A write toggles, so the bit is written only while the function is off; switchOff is the
    // mirror. Writing unconditionally would turn an active function off.
    if (!functionOn(bit))
        autopilot_state_.set(bit);
}

void AutoPilot::switchOff(int bit) {
    if (functionOn(bit))
        autopilot_state_.set(bit);
}

void AutoPilot::armUnlessActive(int armedBit, int engagedBit) {
    // Both bits must be off, because writing the armed bit while the function is armed or engaged
    // drops it.
    if (!functionOn(armedBit) && !functionOn(engagedBit))
        autopilot_state_.set(armedBit);
}

void AutoPilot::setWarning(int bits, bool on) {
    const int flags = warn_flags_.get();
    // Other bits keep their state. For example, flags 5 with bits 2 on gives 7; turning bits 2 off
    // again gives 5.
    warn_flags_.set(on ? (flags | bits) : (flags & ~bits));
}

double AutoPilot::groundSpeedKt() const {
    return irs_.groundSpeed();
}

double AutoPilot::trueAirspeedKt() const {
    // The IRS true airspeed is taken as metres per second and converted to knots.
    return irs_.true_airspeed_.get() * knotsPerMetrePerSecond;
}

double AutoPilot::driftAngleDegrees() const {
    return irs_.driftAngle();
}

double AutoPilot::magneticVariationDegrees() const {
    return irs_.magnetic_variation_.get();
}

VnavPhase AutoPilot::vnavPhase() const {
    return vnav_.vnavPhase();
}

bool AutoPilot::vnavAvailable() const {
    // active_route_ may be null; the performance object judges availability for whatever it is
    // handed.
    return vnav_.predictionsValid(active_route_);
}

bool AutoPilot::routeHasActiveWaypoint() const {
    // A null route short-circuits before the waypoint is asked for.
    return active_route_ != nullptr && active_route_->activeWaypoint() != nullptr;
}

} // namespace VorlundQ8
