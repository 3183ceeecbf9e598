// The per-frame mode logic of the autopilot: buttons, captures, VNAV, the approach, the disconnect
// watcher and the lamps, in the order the modes depend on each other.
#include "core/systems/AutoPilot.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

namespace {

// Nothing is armed or engaged on the localizer until the needle is this close.
constexpr double localizerCaptureDots = 2.4;
// Below this radio altitude, with LOC and G/S both engaged, rollout and flare arm and an engaged
// autopilot goes to LAND 3.
constexpr double approachArmingRadioAltitudeFt = 1500.0;
// The radio altitude at which an armed flare engages.
constexpr double flareRadioAltitudeFt = 50.0;
// In the flare, the autothrottle goes to idle below this radio altitude.
constexpr double idleRadioAltitudeFt = 30.0;
// Above this radio altitude, the flare holds the simulator's vertical speed mode at 0 fpm.
constexpr double flareHoldRadioAltitudeFt = 5.0;
// Below this radio altitude, pitch sync comes on and an armed rollout engages.
constexpr double rolloutRadioAltitudeFt = 2.0;
// LNAV arms the simulator's navigation mode only above this radio altitude.
constexpr double lnavCaptureRadioAltitudeFt = 50.0;
// VNAV engages only above this radio altitude.
constexpr double vnavCaptureRadioAltitudeFt = 400.0;
// On the ground, TOGA sets takeoff thrust at or below this speed and only disarms LNAV and VNAV
// above it. In TOGA, THR REF becomes HOLD once past it.
constexpr double takeoffHoldAirspeedKt = 80.0;
// For the first eight updates the flight director is forced off and the engaged state is not
// recorded, so watchDisconnect cannot warn about the state found at startup.
constexpr int startupHoldUpdates = 8;
// The thrust limit that the CLB/CON button selects.
constexpr ThrustLimitModes::Mode clbThrustLimit = ThrustLimitModes::Mode::Climb;

// A button or switch counts as pressed once per change of its value.
bool takePress(Sablek::DataRef<int>& control) {
    // Any change counts, so a switch moved either way is one press. The new value is recorded so
    // the same change is not taken again.
    if (!control.changed())
        return false;
    control.last_value_ = control.get();
    return true;
}

bool isOneOf(PitchMode mode, std::initializer_list<PitchMode> modes) {
    for (PitchMode m : modes)
        if (mode == m)
            return true;
    return false;
}

bool isOneOf(RollMode mode, std::initializer_list<RollMode> modes) {
    for (RollMode m : modes)
        if (mode == m)
            return true;
    return false;
}

float lamp(bool lit) {
    return lit ? 1.0f : 0.0f;
}

} // namespace

void AutoPilot::update(float, Corvane::Navigation::FlightRoute* activeRoute) {
    // The route is kept for this update's helpers, which read active_route_ rather than taking it
    // as an argument.
    active_route_ = activeRoute;
    const int selector = bank_limit_selector_.get();
    const bool headingMode = isOneOf(rollEngaged(), {RollMode::HeadingSelect, RollMode::HeadingHold,
                                                     RollMode::TrackSelect, RollMode::TrackHold});
    // The selector's limit applies only in the four heading and track modes and only for values 0
    // to 5; otherwise the limit is 5. So selector 2 in LNAV gives 5.
    bank_limit_.set(selector >= 0 && selector <= 5 && headingMode ? selector : 5);
    // Order matters here. The targets are synced against the modes left by the last update, then
    // the buttons and switches change the modes, and the captures and VNAV act on the result.
    syncSimulatorTargets();
    pollButtons();
    if (ias_mach_button_.changed())
        changeSpeedReference();
    // Outside VS and FPA the switch's change stays unconsumed. It is converted on the first update
    // in which either mode is engaged.
    if (vs_fpa_switch_.changed() &&
        isOneOf(pitchEngaged(), {PitchMode::VerticalSpeed, PitchMode::FlightPathAngle})) {
        vs_fpa_switch_.last_value_ = vs_fpa_switch_.get();
        changeVerticalSpeedReference();
    }
    pollTakeoffGoAround();
    pollSwitches();
    captureApproach();
    flyApproach();
    captureLnav();
    engageVnav();
    checkVnavAvailable();
    levelOffInVnav();
    watchDisconnect();
    // A disarmed autothrottle is forced Off, with its simulator bit clear, on every update.
    if (autothrottle_armed_) {
        updateAutothrottle();
    } else {
        setAutothrottle(AutothrottleMode::Off);
        switchOff(AutothrottleBit);
    }
    hdg_hold_lamp_.set(lamp(isOneOf(rollEngaged(), {RollMode::HeadingHold, RollMode::TrackHold})));
    vs_lamp_.set(lamp(isOneOf(pitchEngaged(), {PitchMode::VerticalSpeed, PitchMode::FlightPathAngle})));
    ap_lamp1_.set(lamp(flight_director_mode_.get() == FlightDirectorAndServos));
    ap_lamp2_.set(lamp(flight_director_mode_.get() == FlightDirectorAndServos));
    // After startup, the engaged state is recorded here for the next update's watchDisconnect,
    // which runs earlier in each update.
    if (update_count_ < startupHoldUpdates)
        flight_director_mode_.set(FlightDirectorOff);
    else
        autopilot_was_engaged_ = flight_director_mode_.get() == FlightDirectorAndServos;
    ++update_count_;
    // The simulator's three modes; the dataref may hold any number.
    const int directorMode = std::clamp(flight_director_mode_.get(), static_cast<int>(FlightDirectorOff),
                                        static_cast<int>(FlightDirectorAndServos));
    // LAND 3 is kept while the servos are on. Otherwise the status takes the clamped director mode
    // less one.
    if (!(status() == AutopilotStatus::Land3 && directorMode == FlightDirectorAndServos))
        ap_status_.set(directorMode - 1);
    // Lamps and windows come last so they show the modes this update settled on.
    lightModeLamps();
    updateMcpWindows();
}

// Each press is taken once, in this order. When two arrive in one update, the later handler sees
// the modes the earlier one set.
void AutoPilot::pollButtons() {
    if (takePress(hdg_hold_button_))
        engageHeadingHold();
    if (takePress(hdg_sel_button_))
        engageHeadingSelect();
    if (takePress(vs_button_))
        engageVerticalSpeed();
    if (takePress(alt_hold_button_))
        pressAltHold();
    if (takePress(flch_button_))
        pressFlch();
    if (takePress(clb_con_button_))
        performance_.setThrustLimitMode(clbThrustLimit);
    if (takePress(loc_button_))
        pressLoc();
    if (takePress(app_button_))
        pressApp();
    if (takePress(alt_knob_push_))
        pressAltitudeKnob();
    if (takePress(speed_knob_push_))
        pressSpeedKnob();
    if (takePress(lnav_button_))
        pressLnav();
    if (takePress(vnav_button_))
        pressVnav();
    if (takePress(ap_disconnect_button_))
        pressApDisconnect();
    if (takePress(at_button_))
        pressAutothrottle();
}

void AutoPilot::pollTakeoffGoAround() {
    // On the ground, TOGA sets THR REF for takeoff when the throttles are above half, the
    // autothrottle is armed and the speed is at or below 80 kt. Above 80 kt on the ground it only
    // disarms LNAV and VNAV, and in the air it starts a go-around. A ground press below 80 kt
    // without the throttle and arm conditions does nothing.
    if (takePress(toga_button_)) {
        const bool onGround = on_ground_.get() != 0;
        const double airspeed = indicated_airspeed_.get();
        if (onGround && throttles_.at(0) > 0.5f && autothrottle_armed_ && airspeed <= takeoffHoldAirspeedKt) {
            setAutothrottle(AutothrottleMode::ThrustReference);
        } else if (onGround && airspeed > takeoffHoldAirspeedKt) {
            if (rollArmed() == RollMode::Lnav)
                setRollArmed(RollMode::None);
            if (pitchArmed() == PitchMode::VnavSpeed)
                setPitchArmed(PitchMode::None);
        } else if (!onGround) {
            // The go-around toggles the simulator's TOGA bits and engages TOGA in both axes with
            // THR. It drops LAND 3 back to engaged, tells the FMS, and clears both armed modes.
            toggle(TakeoffGoAroundLateralBit);
            toggle(TakeoffGoAroundVerticalBit);
            setPitchEngaged(PitchMode::TakeoffGoAround);
            setRollEngaged(RollMode::TakeoffGoAround);
            setAutothrottle(AutothrottleMode::Thrust);
            if (status() == AutopilotStatus::Land3)
                ap_status_.set(static_cast<int>(AutopilotStatus::Engaged));
            performance_.goAround();
            setPitchArmed(PitchMode::None);
            setRollArmed(RollMode::None);
        }
    }
    // This is checked on every update, not only on a press: once past 80 kt in TOGA, THR REF
    // becomes HOLD.
    if (pitchEngaged() == PitchMode::TakeoffGoAround &&
        autothrottleMode() == AutothrottleMode::ThrustReference &&
        indicated_airspeed_.get() > takeoffHoldAirspeedKt)
        setAutothrottle(AutothrottleMode::Hold);
}

void AutoPilot::pollSwitches() {
    // The switch arms the autothrottle in position 0 and disarms it in any other.
    if (takePress(at_arm_switch_))
        autothrottle_armed_ = at_arm_switch_.get() == 0;
    // The two F/D switches move together: turning one turns the other.
    if (takePress(fd_switch_left_)) {
        // The mirror's recorded value is set too, so the mirrored switch is not taken as a press
        // of its own below. If both switches move in one update, the left one wins.
        fd_switch_right_.set(fd_switch_left_.get());
        fd_switch_right_.last_value_ = fd_switch_left_.get();
        setFlightDirector(fd_switch_left_.get() == 0);
    }
    if (takePress(fd_switch_right_)) {
        fd_switch_left_.set(fd_switch_right_.get());
        fd_switch_left_.last_value_ = fd_switch_right_.get();
        setFlightDirector(fd_switch_left_.get() == 0);
    }
    // Either engage switch counts. Both values are recorded, so a change of both is a single
    // press.
    if (ap_engage_left_.changed() || ap_engage_right_.changed()) {
        ap_engage_left_.last_value_ = ap_engage_left_.get();
        ap_engage_right_.last_value_ = ap_engage_right_.get();
        pressApEngage();
    }
}

void AutoPilot::captureApproach() {
    // With LOC armed and the needle inside 2.4 dots, the HSI is set to source 0 and the
    // simulator's nav mode is armed. LOC engages only once the simulator reports nav engaged.
    if (rollArmed() == RollMode::Localizer && std::fabs(localizer_deviation_.get()) < localizerCaptureDots) {
        if (hsi_source_.get() != 0)
            hsi_source_.set(0);
        armUnlessActive(NavigationArmedBit, NavigationEngagedBit);
        if (functionOn(NavigationEngagedBit)) {
            setRollEngaged(RollMode::Localizer);
            setRollArmed(RollMode::None);
        }
    }
    // The glideslope waits only for HSI source 0, which the localizer capture sets. It then arms
    // and engages the same way the localizer does.
    if (pitchArmed() == PitchMode::Glideslope && hsi_source_.get() == 0) {
        armUnlessActive(GlideslopeArmedBit, GlideslopeEngagedBit);
        if (functionOn(GlideslopeEngagedBit)) {
            setPitchEngaged(PitchMode::Glideslope);
            setPitchArmed(PitchMode::None);
        }
    }
}

void AutoPilot::flyApproach() {
    if (rollEngaged() == RollMode::Localizer && pitchEngaged() == PitchMode::Glideslope) {
        const double radioAltitude = radio_altitude_.get();
        // Rollout and flare arm only when nothing else is armed in their axis. LAND 3 comes only
        // from the plain engaged status.
        if (radioAltitude <= approachArmingRadioAltitudeFt) {
            if (rollArmed() == RollMode::None)
                setRollArmed(RollMode::Rollout);
            if (pitchArmed() == PitchMode::None)
                setPitchArmed(PitchMode::Flare);
            if (status() == AutopilotStatus::Engaged)
                ap_status_.set(static_cast<int>(AutopilotStatus::Land3));
        }
        if (radioAltitude <= flareRadioAltitudeFt && pitchArmed() == PitchMode::Flare) {
            setPitchEngaged(PitchMode::Flare);
            setPitchArmed(PitchMode::None);
        }
    }
    // From here on the flare runs on every update: it holds 0 fpm above 5 ft and goes to idle
    // below 30 ft. Below 2 ft it turns on pitch sync with the pitch hold at -1.
    if (pitchEngaged() != PitchMode::Flare)
        return;
    const double radioAltitude = radio_altitude_.get();
    if (radioAltitude > flareHoldRadioAltitudeFt) {
        switchOn(VerticalSpeedBit);
        vs_dial_.set(0.0f);
    }
    if (radioAltitude < idleRadioAltitudeFt && autothrottleMode() != AutothrottleMode::Idle)
        setAutothrottle(AutothrottleMode::Idle);
    if (radioAltitude < rolloutRadioAltitudeFt) {
        switchOn(PitchSyncBit);
        pitch_hold_.set(-1.0f);
        // Rollout engages once. It turns the autothrottle off, disarms it and puts the arm switch
        // at 1, which pollSwitches reads as disarmed.
        if (rollArmed() == RollMode::Rollout) {
            setRollEngaged(RollMode::Rollout);
            setRollArmed(RollMode::None);
            setAutothrottle(AutothrottleMode::Off);
            autothrottle_armed_ = false;
            at_arm_switch_.set(1);
        }
    }
}

void AutoPilot::captureLnav() {
    if (rollArmed() != RollMode::Lnav)
        return;
    // The HSI is set to source 2 on every update while LNAV is armed, even below the arming
    // height.
    hsi_source_.set(2);
    if (radio_altitude_.get() > lnavCaptureRadioAltitudeFt && routeHasActiveWaypoint())
        armUnlessActive(NavigationArmedBit, NavigationEngagedBit);
    // LNAV engages when the simulator reports nav engaged. syncSimulatorTargets does the same on
    // source 2.
    if (functionOn(NavigationEngagedBit)) {
        setRollEngaged(RollMode::Lnav);
        setRollArmed(RollMode::None);
    }
}

void AutoPilot::engageVnav() {
    // VNAV engages only when it is armed, above 400 ft radio altitude, with an active waypoint and
    // with VNAV available.
    if (pitchArmed() != PitchMode::VnavSpeed || radio_altitude_.get() <= vnavCaptureRadioAltitudeFt ||
        !routeHasActiveWaypoint() || !vnavAvailable())
        return;
    const double dial = altitude_dial_.get();
    const double altitude = indicated_altitude_.get();
    const auto engage = [this](PitchMode mode, int bit) {
        setPitchEngaged(mode);
        setPitchArmed(PitchMode::None);
        switchOn(bit);
    };
    switch (vnavPhase()) {
    case VnavPhase::Takeoff:
    case VnavPhase::Climb:
    case VnavPhase::ClimbAbove10000:
    case VnavPhase::CruiseClimb:
        // More than 100 ft below the dial, the climb goes on in VNAV SPD on THR REF; otherwise
        // VNAV ALT holds. With the dial at 10000 and the aircraft at 9950 ft, VNAV ALT engages.
        if (dial > altitude + 100.0) {
            setAutothrottle(AutothrottleMode::ThrustReference);
            engage(PitchMode::VnavSpeed, LevelChangeBit);
        } else {
            setAutothrottleSpeed();
            engage(PitchMode::VnavAltitude, AltitudeHoldBit);
        }
        break;
    case VnavPhase::Cruise:
        setAutothrottleSpeed();
        engage(PitchMode::VnavPath, AltitudeHoldBit);
        break;
    case VnavPhase::Descent:
        setAutothrottleSpeed();
        // In the descent, a dial more than 100 ft below the aircraft starts the path; otherwise
        // VNAV ALT holds.
        if (dial < altitude - 100.0)
            engage(PitchMode::VnavPath, VerticalSpeedBit);
        else
            engage(PitchMode::VnavAltitude, AltitudeHoldBit);
        break;
    case VnavPhase::Approach:
        break; // on the approach VNAV stays armed
    }
}

void AutoPilot::checkVnavAvailable() {
    if (vnavAvailable())
        return;
    // The message is posted once per drop, since afterwards the pitch mode is no longer VNAV. VNAV
    // SPD falls back to FLCH on THR. PATH and ALT fall back to ALT HOLD when the simulator holds
    // altitude, and to VS otherwise.
    if (pitchEngaged() == PitchMode::VnavSpeed) {
        alerts_.postMessage("PERF/VNAV UNAVAILABLE");
        setPitchEngaged(PitchMode::LevelChangeSpeed);
        setAutothrottle(AutothrottleMode::Thrust);
    } else if (pitchEngaged() == PitchMode::VnavPath || pitchEngaged() == PitchMode::VnavAltitude) {
        alerts_.postMessage("PERF/VNAV UNAVAILABLE");
        setPitchEngaged(functionOn(AltitudeHoldBit) ? PitchMode::AltitudeHold : PitchMode::VerticalSpeed);
    }
}

// VNAV at a level (the simulator has captured its altitude), resuming a climb or a descent, and the
// descent path.
void AutoPilot::levelOffInVnav() {
    const VnavPhase phase = vnavPhase();
    const double mcpAltitude = mcp_altitude_.get();
    // When the simulator captures an altitude in VNAV SPD, the result depends on the phase. In a
    // climb-to-cruise phase with the MCP altitude below both VNAV's climb target and the cruise
    // altitude, VNAV ALT is taken; otherwise VNAV PATH.
    if (pitchEngaged() == PitchMode::VnavSpeed && functionOn(AltitudeHoldBit)) {
        const bool belowConstraint = mcpAltitude < vnav_.climbTargetAltitude(active_route_) &&
                                     mcpAltitude < vnav_.cruiseAltitudeFt() && isClimbToCruiseAltitude(phase);
        setPitchEngaged(belowConstraint ? PitchMode::VnavAltitude : PitchMode::VnavPath);
        setAutothrottleSpeed();
    }
    const double heldAltitude = ap_current_altitude_.get();
    if (pitchEngaged() == PitchMode::VnavPath && phase == VnavPhase::Descent && functionOn(AltitudeHoldBit)) {
        const Corvane::Navigation::FlightRoute* route = active_route_;
        const Corvane::Navigation::Airport* destination = route != nullptr ? route->destination() : nullptr;
        const double destinationElevation = destination != nullptr ? destination->elevation_ft_.get() : 0.0;
        // When level on the descent path, VNAV ALT is taken if the MCP altitude is above VNAV's
        // descent target and the destination elevation, and within 1500 ft of the aircraft. The
        // destination elevation is 0 without a route or destination. Otherwise the path goes on,
        // and the vertical speed bit is toggled to resume when the held altitude is over 100 ft
        // above climbTargetAltitude and the MCP altitude is over 100 ft below it.
        if (mcpAltitude > vnav_.descentTargetAltitude(active_route_) && mcpAltitude > destinationElevation &&
            std::fabs(mcpAltitude - indicated_altitude_.get()) < 1500.0) {
            setPitchEngaged(PitchMode::VnavAltitude);
            setAutothrottleSpeed();
        } else {
            setPitchEngaged(PitchMode::VnavPath);
            setAutothrottleSpeed();
            if (heldAltitude - 100.0 > vnav_.climbTargetAltitude(active_route_) &&
                mcpAltitude < heldAltitude - 100.0)
                toggle(VerticalSpeedBit);
        }
    }
    // A cruise climb leaves the cruise level as a climb leaves a level-off, the MCP altitude permitting.
    if (pitchEngaged() == PitchMode::VnavPath && isClimbToCruiseAltitude(phase) &&
        heldAltitude + 100.0 < vnav_.climbTargetAltitude(active_route_) &&
        mcpAltitude > heldAltitude + 100.0) {
        // For example, level at 35000 ft with a climb target of 37000 and MCP 39000: 35100 < 37000
        // and 39000 > 35100, so VNAV SPD resumes on THR REF.
        setPitchEngaged(PitchMode::VnavSpeed);
        setAutothrottle(AutothrottleMode::ThrustReference);
        toggle(LevelChangeBit);
    }
    if (pitchEngaged() == PitchMode::VnavPath && phase == VnavPhase::Descent) {
        switchOn(VerticalSpeedBit);
        // The path never takes the aircraft down from at or below VNAV's floor: levelled lower before an
        // AT OR ABOVE constraint, it waits there until the constraint is behind it.
        double rate = vnav_.requiredVerticalSpeedFpm();
        // At or below the descent target, the required rate is floored at zero. So -1500 fpm at
        // 8000 ft with a target of 9000 sets 0.
        if (indicated_altitude_.get() <= vnav_.descentTargetAltitude(active_route_))
            rate = std::max(rate, 0.0);
        vs_dial_.set(static_cast<float>(rate));
        setAutothrottleSpeed();
    }
}

void AutoPilot::watchDisconnect() {
    // The watcher runs only when the autopilot was engaged at the end of the last update. Once the
    // autopilot drops out this returns early, so a warning set here stays set.
    if (!autopilot_was_engaged_)
        return;
    // The simulator's three modes; the dataref may hold any number.
    const int directorMode = std::clamp(flight_director_mode_.get(), static_cast<int>(FlightDirectorOff),
                                        static_cast<int>(FlightDirectorAndServos));
    // A director mode below full servos warns. The disengage switch warns with its own flag and
    // drops to flight director only. Otherwise a warning already shown is cleared.
    if (directorMode != FlightDirectorAndServos) {
        setWarning(AutopilotDisconnectWarning, true);
    } else if (ap_disengage_switch_.get() == 1) {
        setWarning(AutopilotDisconnectWarning | AutopilotDisengagedBySwitch, true);
        flight_director_mode_.set(FlightDirectorOnly);
    } else if ((warn_flags_.get() & AutopilotDisconnectWarning) != 0) {
        setWarning(AutopilotDisconnectWarning, false);
    }
}

void AutoPilot::lightModeLamps() {
    const RollMode rollArm = rollArmed(), roll = rollEngaged();
    const PitchMode pitchArm = pitchArmed(), pitch = pitchEngaged();
    // LOC lights when the localizer is armed or engaged and the glideslope is not. With both, APP
    // lights instead.
    const bool localizer = rollArm == RollMode::Localizer || roll == RollMode::Localizer;
    const bool glideslope = pitchArm == PitchMode::Glideslope || pitch == PitchMode::Glideslope;
    alt_hold_lamp_.set(lamp(pitch == PitchMode::AltitudeHold));
    flch_lamp_.set(lamp(pitch == PitchMode::LevelChangeSpeed));
    loc_lamp_.set(lamp(localizer && !glideslope));
    app_lamp_.set(lamp(localizer && glideslope));
    lnav_lamp_.set(lamp(rollArm == RollMode::Lnav || roll == RollMode::Lnav));
    vnav_lamp_.set(
        lamp(pitchArm == PitchMode::VnavSpeed ||
             isOneOf(pitch, {PitchMode::VnavSpeed, PitchMode::VnavPath, PitchMode::VnavAltitude})));
    // A/T lights in any autothrottle mode except Off.
    at_lamp_.set(lamp(autothrottleMode() != AutothrottleMode::Off));
}

} // namespace VorlundQ8
