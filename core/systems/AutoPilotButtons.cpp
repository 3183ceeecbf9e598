// The mode-control panel's buttons: most need the flight director on and do nothing without it.
#include "core/systems/AutoPilot.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "core/systems/RadioFrequencies.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

namespace {
// An engagement in the air holds the attitude rather than the heading above this bank. It is
// compared with the absolute bank, so either side counts.
constexpr double attitudeBankDegrees = 5.0;
} // namespace

void AutoPilot::pressAltHold() {
    if (!flightDirectorOn())
        return;
    setPitchEngaged(PitchMode::AltitudeHold);
    setPitchArmed(PitchMode::None);
    switchOn(AltitudeHoldBit);
}

void AutoPilot::pressFlch() {
    if (!flightDirectorOn())
        return;
    setPitchEngaged(PitchMode::LevelChangeSpeed);
    // FLCH flies speed on pitch. An autothrottle in Hold goes to Thrust, and other modes stay. The
    // simulator's autothrottle function goes off and its level-change function on.
    if (autothrottleMode() == AutothrottleMode::Hold)
        setAutothrottle(AutothrottleMode::Thrust);
    setPitchArmed(PitchMode::None);
    switchOff(AutothrottleBit);
    switchOn(LevelChangeBit);
}

void AutoPilot::pressAutothrottle() {
    // Requires the A/T arm switch on at the last update, a valid thrust limit and an N1 above -1.
    // A NaN N1 also fails, since the comparison is then false.
    if (!autothrottle_armed_ || vnav_.thrustLimitMode() == ThrustLimitModes::Mode::Invalid ||
        !(vnav_.thrustLimitN1Pct() > -1.0f))
        return;
    const PitchMode pitch = pitchEngaged();
    // Any mode but Off toggles to Off. From Off, path and altitude pitch modes get a speed mode,
    // and the speed-on-pitch modes get a thrust mode. Any other pitch mode leaves the autothrottle
    // off.
    if (autothrottleMode() != AutothrottleMode::Off) {
        setAutothrottle(AutothrottleMode::Off);
        switchOff(AutothrottleBit);
    } else if (pitch == PitchMode::VerticalSpeed || pitch == PitchMode::FlightPathAngle ||
               pitch == PitchMode::AltitudeHold || pitch == PitchMode::VnavAltitude ||
               pitch == PitchMode::VnavPath) {
        setAutothrottleSpeed();
        switchOn(AutothrottleBit);
    } else if (pitch == PitchMode::LevelChangeSpeed || pitch == PitchMode::VnavSpeed) {
        setAutothrottle(pitch == PitchMode::VnavSpeed ? AutothrottleMode::ThrustReference
                                                      : AutothrottleMode::Thrust);
        switchOff(AutothrottleBit);
    }
}

// LOC and APP arm only with an ILS tuned on NAV 1 and a station received.
void AutoPilot::pressLoc() {
    if (!flightDirectorOn() || !ilsReceived())
        return;
    setRollArmed(RollMode::Localizer);
    // The simulator's navigation function is armed only when it is neither armed nor engaged, so a
    // second press does not drop it.
    armUnlessActive(NavigationArmedBit, NavigationEngagedBit);
}

void AutoPilot::pressApp() {
    if (!flightDirectorOn() || !ilsReceived())
        return;
    setRollArmed(RollMode::Localizer);
    setPitchArmed(PitchMode::Glideslope);
    armUnlessActive(NavigationArmedBit, NavigationEngagedBit);
    armUnlessActive(GlideslopeArmedBit, GlideslopeEngagedBit);
}

bool AutoPilot::ilsReceived() const {
    // Requires an ILS frequency on NAV 1 and a nonzero type for the first navigation receiver.
    return isValidIlsFrequency(navFrequencyKhz(radios_.nav1_frequency_.get())) && radios_.nav_type_.at(0) > 0;
}

void AutoPilot::engageHeadingSelect() {
    if (!flightDirectorOn())
        return;
    const int label = hdg_window_label_.get();
    // Only labels 1 (heading) and 2 (track) engage; any other value leaves the modes alone.
    if (label != 1 && label != 2)
        return;
    setRollEngaged(label == 1 ? RollMode::HeadingSelect : RollMode::TrackSelect);
    setRollArmed(RollMode::None);
    dropNavigation();
    switchOn(HeadingBit);
}

void AutoPilot::engageHeadingHold() {
    if (!flightDirectorOn())
        return;
    const int label = hdg_window_label_.get();
    if (label != 1 && label != 2)
        return;
    setRollEngaged(label == 1 ? RollMode::HeadingHold : RollMode::TrackHold);
    setRollArmed(RollMode::None);
    dropNavigation();
    const double heading = irs_.mag_hdg_.get();
    // The dial takes the present magnetic heading wrapped into 0 to 360: 370 gives 10, -10 gives
    // 350 and 360 gives 0.
    heading_dial_.set(static_cast<float>(heading - 360.0 * std::floor(heading / 360.0)));
    switchOn(HeadingBit);
}

// Writing the arming bit while the navigation function is armed or engaged drops it.
void AutoPilot::dropNavigation() {
    if (functionOn(NavigationArmedBit) || functionOn(NavigationEngagedBit))
        toggle(NavigationArmedBit);
}

void AutoPilot::engageAttitude() {
    if (!flightDirectorOn())
        return;
    setRollEngaged(RollMode::Attitude);
    setRollArmed(RollMode::None);
    // The engaged attitude holds the bank the aircraft has at this moment.
    roll_hold_.set(bank_angle_.get());
    switchOn(WingLevellerBit);
}

void AutoPilot::engageVerticalSpeed() {
    if (!flightDirectorOn())
        return;
    const double verticalSpeed = vertical_speed_.get();
    if (vs_fpa_switch_.get() != 0) {
        // The value is truncated toward zero to hundreds, so 1250 gives 1200 and -1250 gives
        // -1200.
        mcp_vertical_speed_.set(static_cast<float>(std::trunc(verticalSpeed / 100.0) * 100.0));
        vs_dial_.set(mcp_vertical_speed_.get());
    } else {
        // In FPA the MCP target is degrees x 100, while the simulator's dial keeps the raw
        // vertical speed in ft/min.
        mcp_vertical_speed_.set(static_cast<float>(flightPathAngleHundredths(verticalSpeed)));
        vs_dial_.set(static_cast<float>(verticalSpeed));
    }
    setPitchEngaged(vs_fpa_switch_.get() != 0 ? PitchMode::VerticalSpeed : PitchMode::FlightPathAngle);
    // The target is already in the switch's unit: a change of the switch that waited for V/S or FPA
    // must not convert it a second time.
    vs_fpa_switch_.last_value_ = vs_fpa_switch_.get();
    setPitchArmed(PitchMode::None);
    switchOn(VerticalSpeedBit);
}

// Degrees x 100, at any ground speed: slow over the ground (a strong headwind on the final approach)
// the path is steeper but still the one flown. At a standstill the angle stops at the steepest the MCP
// takes, whose vertical speed there is 0.
double AutoPilot::flightPathAngleHundredths(double verticalSpeedFpm) const {
    // A negative ground speed counts as 0. For example, -743 ft/min at 140 kt gives about -300,
    // and a descent at a standstill gives -9000, which the clamp cuts to -990.
    const double angle = angleOfVerticalSpeed(verticalSpeedFpm, std::max(0.0, groundSpeedKt())) * 100.0;
    return std::clamp(angle, -static_cast<double>(steepestFlightPathAngleHundredths),
                      static_cast<double>(steepestFlightPathAngleHundredths));
}

void AutoPilot::pressLnav() {
    if (!flightDirectorOn())
        return;
    if (active_route_ != nullptr)
        setRollArmed(RollMode::Lnav);
    else
        alerts_.postMessage("NO ACTIVE ROUTE");
}

void AutoPilot::pressVnav() {
    if (!flightDirectorOn())
        return;
    if (vnavAvailable())
        setPitchArmed(PitchMode::VnavSpeed);
    else
        alerts_.postMessage("PERF/VNAV UNAVAILABLE");
}

void AutoPilot::pressApDisconnect() {
    // Only servos-on drops to flight director only, and with the flight director off nothing
    // changes. The disconnect warning is cleared either way.
    if (flight_director_mode_.get() == FlightDirectorAndServos)
        flight_director_mode_.set(FlightDirectorOnly);
    setWarning(AutopilotDisconnectWarning, false);
}

void AutoPilot::engageRollAndPitchInTheAir() {
    engageVerticalSpeed();
    // Vertical speed is engaged first; then the bank decides between attitude and heading hold.
    if (std::fabs(bank_angle_.get()) > attitudeBankDegrees)
        engageAttitude();
    else
        engageHeadingHold();
}

void AutoPilot::pressApEngage() {
    const int mode = flight_director_mode_.get();
    if (mode == FlightDirectorAndServos)
        return;
    // From off, the flight director goes on first so the engage methods pass their flight-director
    // check. From flight director only, the existing modes are kept.
    if (mode == FlightDirectorOff) {
        flight_director_mode_.set(FlightDirectorOnly);
        engageRollAndPitchInTheAir();
    }
    flight_director_mode_.set(FlightDirectorAndServos);
}

void AutoPilot::setFlightDirector(bool on) {
    const int mode = flight_director_mode_.get();
    if (on && mode == FlightDirectorOff) {
        flight_director_mode_.set(FlightDirectorOnly);
        if (on_ground_.get() != 0) {
            // On the ground the takeoff/go-around bits are toggled, not switched on, so each flips
            // from whatever state the simulator holds.
            toggle(TakeoffGoAroundLateralBit);
            toggle(TakeoffGoAroundVerticalBit);
            setRollEngaged(RollMode::TakeoffGoAround);
            setPitchEngaged(PitchMode::TakeoffGoAround);
        } else {
            engageRollAndPitchInTheAir();
        }
    } else if (!on && mode == FlightDirectorOnly) {
        flight_director_mode_.set(FlightDirectorOff);
        setPitchArmed(PitchMode::None);
        setPitchEngaged(PitchMode::None);
        setRollArmed(RollMode::None);
        setRollEngaged(RollMode::None);
    }
    fd_visible_.set(on ? 1 : 0);
}

} // namespace VorlundQ8
