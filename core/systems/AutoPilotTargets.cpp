// The MCP targets: the knobs that set them, their conversions when a reference changes, the
// simulator's dials fed from them (or from VNAV), the knob pushes, the MCP windows and the
// autothrottle's throttle law.
#include "core/systems/AutoPilot.h"
#include "core/systems/HeadingReference.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "util/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

namespace VorlundQ8 {

namespace {

// Converts the speed-of-sound dataref, in metres per second, to knots for the IAS/Mach conversion
// in changeSpeedReference.
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
// The IAS/MACH button does nothing at or below this Mach number.
constexpr double lowestMachReference = 0.4;
// Below this true airspeed, or without a positive indicated airspeed and speed of sound,
// changeSpeedReference does not convert and takes a fixed target instead.
constexpr double slowestTrueAirspeedForConversionKt = 100.0;
// Limits of the speed knob in Mach. A step that would pass one of them is held at it.
constexpr double lowestMachTarget = 0.40, highestMachTarget = 0.95;
// Limits of the speed knob in indicated knots, which it steps 1 kt at a time.
constexpr double lowestSpeedTargetKt = 100.0, highestSpeedTargetKt = 399.0;
// Limits of the vertical speed knob in feet per minute, which it steps 100 at a time.
constexpr double lowestVerticalSpeedFpm = -6000.0, highestVerticalSpeedFpm = 8000.0;
// Ceiling of the altitude knob. Its floor is zero.
constexpr double highestAltitudeFt = 50000.0;
// A held knob steps on its begin phase, then on every second continue phase after the 24th.
constexpr int firstRepeatCount = 25;

// Brings any angle into [0, 360): -1 gives 359, 361 gives 1 and 720 gives 0.
double wrap360(double degrees) {
    return degrees - 360.0 * std::floor(degrees / 360.0);
}

// The values are indices into knob_commands_. onKnobCommand passes the index of the matching
// command to stepKnob, so the commands there must be registered in this order.
enum KnobCommand : std::size_t {
    HeadingUp,
    HeadingDown,
    VerticalSpeedUp,
    VerticalSpeedDown,
    SpeedUp,
    SpeedDown,
    AltitudeUp,
    AltitudeDown,
};

// In these modes syncSimulatorTargets feeds the altitude and speed dials from VNAV rather than
// from the MCP.
bool vnavPitchMode(PitchMode mode) {
    return mode == PitchMode::VnavAltitude || mode == PitchMode::VnavSpeed || mode == PitchMode::VnavPath;
}

// Both modes share mcp_vertical_speed_. It holds feet per minute when vs_fpa_switch_ is 1 and
// hundredths of a degree otherwise.
bool verticalSpeedPitchMode(PitchMode mode) {
    return mode == PitchMode::VerticalSpeed || mode == PitchMode::FlightPathAngle;
}

// Prints into a 32-byte buffer, and snprintf cuts longer output short. The double and int
// overloads keep the value's type matching the conversion in the format, as printf-style varargs
// require.
std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Integer figures are held as doubles, exactly; the bits are compared so that -0.0 and 0.0, shown
// differently, stay apart.
template <typename Number>
const std::string& AutoPilot::WindowFigure::text(const char* newFormat, Number newValue) {
    const double asDouble = static_cast<double>(newValue);
    // The format is compared by pointer, so the cache holds only while a window passes the same
    // literal each time. A new format or value reformats; otherwise the cached text is returned
    // without calling snprintf.
    if (format != newFormat || std::memcmp(&value, &asDouble, sizeof value) != 0) {
        shown = formatted(newFormat, newValue);
        format = newFormat;
        value = asDouble;
    }
    // The reference is to the figure's own string, which changes on its next call.
    return shown;
}

// Begin sets the count to 1 and steps once. Each continue phase adds one and steps only when the
// count is above 25 and even, so a held knob steps at 26, 28, 30 and so on. End resets the count,
// and any other phase does nothing.
int AutoPilot::onKnobCommand(XPLMCommandRef command, XPLMCommandPhase phase) {
    int& count = knob_repeat_count_;
    if (phase == xplm_CommandBegin) {
        count = 1;
    } else if (phase == xplm_CommandContinue) {
        ++count;
        if (count <= firstRepeatCount || count % 2 != 0)
            return 1;
    } else {
        if (phase == xplm_CommandEnd)
            count = 0;
        return 1;
    }
    // Each registered command is compared in turn, and a null command matches none. The index of
    // the match is read as a KnobCommand.
    for (std::size_t i = 0; i < knob_commands_.size(); ++i)
        if (command != nullptr && command == knob_commands_[i])
            stepKnob(i);
    // Every phase returns 1, which the XPLM command API takes as letting the command go on to
    // other handlers.
    return 1;
}

void AutoPilot::stepKnob(std::size_t command) {
    switch (command) {
    case HeadingUp:
    case HeadingDown:
        // Steps one degree and wraps: 359 up gives 0, and 0 down gives 359.
        mcp_heading_.set(
            static_cast<float>(wrap360(mcp_heading_.get() + (command == HeadingUp ? 1.0 : -1.0))));
        break;
    case VerticalSpeedUp:
    case VerticalSpeedDown: {
        // Outside VS and FPA the window is blank and updateMcpWindows parks the target at -999, so
        // the knob does nothing there.
        if (!verticalSpeedPitchMode(pitchEngaged()))
            break;
        const double value = mcp_vertical_speed_.get();
        const int direction = command == VerticalSpeedUp ? 1 : -1;
        if (vs_fpa_switch_.get() == 1) {
            mcp_vertical_speed_.set(static_cast<float>(
                std::clamp(value + 100.0 * direction, lowestVerticalSpeedFpm, highestVerticalSpeedFpm)));
        } else {
            // Steps of 0.05 degrees from the step the angle lies in, toward zero.
            const long long step = Sablek::saturatedInt(value) / 5;
            // Integer division truncates toward zero. So -12 (-0.12 degrees) gives step -2, and up
            // then sets -5; 12 gives step 2, and up sets 15. The result is held within plus or
            // minus steepestFlightPathAngleHundredths.
            mcp_vertical_speed_.set(static_cast<float>(
                std::clamp<long long>((step + direction) * 5, -steepestFlightPathAngleHundredths,
                                      steepestFlightPathAngleHundredths)));
        }
        break;
    }
    case SpeedUp:
    case SpeedDown:
        stepSpeed(command == SpeedUp ? 1.0 : -1.0);
        break;
    case AltitudeUp:
    case AltitudeDown: {
        // A value of 1 on the increment switch selects 1000 ft steps; any other value selects 100
        // ft.
        const double increment = alt_increment_switch_.get() == 1 ? 1000.0 : 100.0;
        // The altitude is first cut toward zero to a multiple of the increment, then moved one
        // increment. With 12345 and 1000 ft steps, steps is -12, so up sets 13000 and down sets
        // 11000; the result is held within 0 to 50000 ft.
        const double steps = std::trunc(mcp_altitude_.get() / -increment);
        const double altitude = (command == AltitudeUp ? increment : -increment) - steps * increment;
        mcp_altitude_.set(static_cast<float>(std::clamp(altitude, 0.0, highestAltitudeFt)));
        break;
    }
    default:
        break;
    }
}

void AutoPilot::stepSpeed(double direction) {
    const double value = mcp_speed_.get();
    const bool mach = speed_is_mach_.get() == 1;
    // Mach moves 0.001 per step and knots 1 per step, each held within its limits.
    if (mach)
        mcp_speed_.set(
            static_cast<float>(std::clamp(value + 0.001 * direction, lowestMachTarget, highestMachTarget)));
    else
        mcp_speed_.set(
            static_cast<float>(std::clamp(value + direction, lowestSpeedTargetKt, highestSpeedTargetKt)));
    // The new target is read back from the dataref, as the float it was stored as. It goes to the
    // FMS only while a speed intervention window is open.
    if (vnav_.speedIntervention().mcpSpeedWindowOpen)
        performance_.openMcpSpeedWindow(mcp_speed_.get(), mach);
}

void AutoPilot::syncSimulatorTargets() {
    const double drift = driftAngleDegrees();
    const double variation = magneticVariationDegrees();
    // A window label of 1 is heading and 2 is track. Going to track adds the drift angle to the
    // selected figure and swaps an engaged heading mode for its track equivalent; going back
    // subtracts the drift. With any other label the switch's change stays unconsumed and is tried
    // again on the next call.
    if (hdg_trk_switch_.changed()) {
        const int label = hdg_window_label_.get();
        if (label == 1) {
            mcp_heading_.set(static_cast<float>(wrap360(mcp_heading_.get() + drift)));
            hdg_window_label_.set(2);
            hdg_trk_switch_.last_value_ = hdg_trk_switch_.get();
            if (rollEngaged() == RollMode::HeadingSelect)
                setRollEngaged(RollMode::TrackSelect);
            else if (rollEngaged() == RollMode::HeadingHold)
                setRollEngaged(RollMode::TrackHold);
        } else if (label == 2) {
            mcp_heading_.set(static_cast<float>(wrap360(mcp_heading_.get() - drift)));
            hdg_window_label_.set(1);
            hdg_trk_switch_.last_value_ = hdg_trk_switch_.get();
            if (rollEngaged() == RollMode::TrackSelect)
                setRollEngaged(RollMode::HeadingSelect);
            else if (rollEngaged() == RollMode::TrackHold)
                setRollEngaged(RollMode::HeadingHold);
        }
    }
    // Changing to magnetic adds the variation, and changing to true subtracts it. An unrecognised
    // reference value leaves the change pending, so it converts on the first call that reads a
    // recognised one.
    if (heading_ref_.changed()) {
        const int value = heading_ref_.get();
        if (const std::optional<HeadingReference> reference = headingReferenceFrom(value)) {
            const double toNew = *reference == HeadingReference::Magnetic ? variation : -variation;
            mcp_heading_.set(static_cast<float>(wrap360(mcp_heading_.get() + toNew)));
            heading_ref_.last_value_ = value;
        }
    }
    const RollMode roll = rollEngaged();
    const std::optional<HeadingReference> reference = headingReferenceFrom(heading_ref_.get());
    // The simulator's heading dial is fed only in HDG SEL and TRK SEL, with the track and
    // true-reference offsets taken back out. For example, track 090 with drift 5, a true reference
    // and variation 3 gives 90 - 5 + 3 = 88.
    if ((roll == RollMode::HeadingSelect || roll == RollMode::TrackSelect) && reference) {
        double dial = mcp_heading_.get();
        if (hdg_window_label_.get() == 2)
            dial -= drift;
        if (*reference == HeadingReference::True)
            dial += variation;
        heading_dial_.set(static_cast<float>(wrap360(dial)));
    }

    const bool vnav = vnavPitchMode(pitchEngaged());
    if (vnav) {
        const bool climbing = !isDescentPhase(vnavPhase());
        const float mcpAltitude = mcp_altitude_.get();
        const float target = static_cast<float>(climbing ? vnav_.climbTargetAltitude(active_route_)
                                                         : vnav_.descentTargetAltitude(active_route_));
        // The altitude dial takes the nearer of the MCP altitude and VNAV's target. Climbing to
        // MCP 10000 with a constraint at 8000 gives 8000, and a descent takes the higher of the
        // two.
        altitude_dial_.set(climbing ? std::min(mcpAltitude, target) : std::max(mcpAltitude, target));
        // An open intervention window means the pilot's MCP speed is flown. Otherwise VNAV writes
        // both mcp_speed_ and speed_is_mach_ on every call, replacing anything the knob set.
        if (vnav_.speedIntervention().mcpSpeedWindowOpen) {
            speed_dial_.set(mcp_speed_.get());
        } else {
            // A speed selected on the CDU is flown as it was typed, a CAS or a Mach number, whichever
            // governs the econ speed.
            const SpeedIntervention intervention = vnav_.speedIntervention();
            const bool selected = intervention.cduSpeedSelected;
            // A CDU selection counts as Mach only when its Mach value is positive.
            const bool mach = selected   ? intervention.selectedMach > 0
                              : climbing ? vnav_.climbSpeedIsMach()
                                         : vnav_.descentSpeedIsMach();
            speed_is_mach_.set(mach ? 1 : 0);
            double speed;
            if (selected)
                speed = mach ? intervention.selectedMach : intervention.selectedSpeedKt;
            else if (mach)
                speed = climbing ? vnav_.predictedEconClimbMach() : vnav_.predictedEconDescentMach();
            else
                speed = climbing ? vnav_.climbTargetSpeed(active_route_)
                                 : vnav_.descentTargetSpeed(active_route_);
            mcp_speed_.set(static_cast<float>(speed));
            speed_dial_.set(mcp_speed_.get());
        }
    } else {
        // Outside VNAV both dials simply follow the MCP.
        altitude_dial_.set(mcp_altitude_.get());
        speed_dial_.set(mcp_speed_.get());
    }

    // In FPA the angle, in hundredths of a degree, becomes feet per minute at the current ground
    // speed. Outside VS and FPA the VS dial is left alone, which lets levelOffInVnav drive it on
    // the descent path.
    if (verticalSpeedPitchMode(pitchEngaged())) {
        if (vs_fpa_switch_.get() == 1)
            vs_dial_.set(mcp_vertical_speed_.get());
        else
            vs_dial_.set(
                static_cast<float>(verticalSpeedOfAngle(mcp_vertical_speed_.get() / 100.0, groundSpeedKt())));
    }
    const PitchMode pitch = pitchEngaged();
    // Once the simulator reports its altitude hold bit, VS, FPA and FLCH give way to ALT HOLD.
    if (functionOn(AltitudeHoldBit) &&
        (verticalSpeedPitchMode(pitch) || pitch == PitchMode::LevelChangeSpeed))
        setPitchEngaged(PitchMode::AltitudeHold);
    // Source 2 is the HSI source that captureLnav selects while LNAV is armed, so the simulator
    // engaging navigation there completes LNAV.
    if (functionOn(NavigationEngagedBit) && hsi_source_.get() == 2) {
        setRollEngaged(RollMode::Lnav);
        if (rollArmed() == RollMode::Lnav)
            setRollArmed(RollMode::None);
    }
}

// Indicated and Mach targets convert through the ratio of true to indicated airspeed. Without an
// indicated airspeed or a speed of sound to divide by, the fixed value of a slow aircraft is taken.
void AutoPilot::changeSpeedReference() {
    // Compared as the simulator's single-precision value: Mach 0.4 shown as 0.4 is refused.
    if (!(mach_number_.get() > static_cast<float>(lowestMachReference))) {
        // A refused press puts the button back to its last value, so its change is consumed
        // without converting anything.
        ias_mach_button_.set(ias_mach_button_.last_value_);
        return;
    }
    ias_mach_button_.last_value_ = ias_mach_button_.get();
    const double trueAirspeed = trueAirspeedKt();
    const double indicated = indicated_airspeed_.get();
    const double speedOfSound = speed_of_sound_.get() * knotsPerMetrePerSecond;
    const bool convertible =
        trueAirspeed >= slowestTrueAirspeedForConversionKt && indicated > 0.0 && speedOfSound > 0.0;
    // The conversion starts from the speed dial, which in VNAV may hold VNAV's speed rather than
    // the knob's.
    const double dial = speed_dial_.get();
    // Mach is the dial times TAS/IAS, divided by the speed of sound. So 280 kt with TAS 420, IAS
    // 280 and sound at 600 kt gives 280 × 1.5 / 600 = 0.70, and the reverse takes 0.70 back to
    // 280. When conversion is not possible the target becomes Mach 0.4 or 250 kt. A speed_is_mach_
    // value other than 0 or 1 changes only the button's recorded value.
    if (speed_is_mach_.get() == 0) {
        speed_is_mach_.set(1);
        mcp_speed_.set(static_cast<float>(convertible ? dial * (trueAirspeed / indicated) / speedOfSound
                                                      : lowestMachReference));
    } else if (speed_is_mach_.get() == 1) {
        speed_is_mach_.set(0);
        mcp_speed_.set(
            static_cast<float>(convertible ? dial * speedOfSound / (trueAirspeed / indicated) : 250.0));
    }
}

// update calls this only in VS or FPA, after recording the switch's new value. So the switch
// already shows the target unit, while the VS lamp still shows the last update's mode.
void AutoPilot::changeVerticalSpeedReference() {
    const double value = mcp_vertical_speed_.get();
    const bool verticalSpeedLit = vs_lamp_.get() > 0.5f;
    if (vs_fpa_switch_.get() == 1) {
        const double verticalSpeed = verticalSpeedOfAngle(value / 100.0, groundSpeedKt());
        // The result is cut toward zero to 100 fpm: 1234 gives 1200, and -1234 gives -1200.
        mcp_vertical_speed_.set(static_cast<float>(std::trunc(verticalSpeed / 100.0) * 100.0));
        // The engaged mode follows the switch only while the VS lamp is lit.
        if (verticalSpeedLit)
            setPitchEngaged(PitchMode::VerticalSpeed);
    } else if (vs_fpa_switch_.get() == 0) {
        mcp_vertical_speed_.set(static_cast<float>(flightPathAngleHundredths(value)));
        if (verticalSpeedLit)
            setPitchEngaged(PitchMode::FlightPathAngle);
    }
}

// FMSPerformance decides whether the MCP altitude intervenes on a constraint. When it names one by
// index, that constraint is removed from the route.
void AutoPilot::interveneAltitude(Corvane::Navigation::FlightRoute* activeRoute) {
    const std::optional<std::size_t> constraintIndex =
        performance_.altitudeIntervention(activeRoute, mcp_altitude_.get());
    if (constraintIndex)
        activeRoute->clearAltitudeConstraint(*constraintIndex);
}

void AutoPilot::pressAltitudeKnob() {
    const double mcpAltitude = mcp_altitude_.get();
    // The intervention runs in every pitch mode. The resume below runs only in VNAV ALT and uses
    // the MCP altitude read before it.
    interveneAltitude(active_route_);
    if (pitchEngaged() != PitchMode::VnavAltitude)
        return;
    const VnavPhase phase = vnavPhase();
    const double altitude = indicated_altitude_.get();
    if (!isDescentPhase(phase)) {
        // This resumes the climb when the aircraft is below VNAV's climb target plus 100 ft and
        // the MCP altitude is above it. At 15000 ft with a target of 20000 and MCP 25000, 15000 <
        // 20100 and 25100 > 15000, so VNAV SPD engages on THR REF.
        if (altitude < vnav_.climbTargetAltitude(active_route_) + 100.0 && mcpAltitude + 100.0 > altitude) {
            setPitchEngaged(PitchMode::VnavSpeed);
            setAutothrottle(AutothrottleMode::ThrustReference);
            toggle(LevelChangeBit);
        }
    } else if (phase == VnavPhase::Descent) {
        if (altitude > vnav_.descentTargetAltitude(active_route_) - 100.0 && mcpAltitude - 100.0 < altitude) {
            setPitchEngaged(PitchMode::VnavPath);
            setAutothrottleSpeed();
            toggle(VerticalSpeedBit);
        }
    }
}

// The push works only in VNAV and toggles the intervention window. Opening it starts the MCP speed
// at the dial's value, so the target does not jump.
void AutoPilot::pressSpeedKnob() {
    if (!vnavPitchMode(pitchEngaged()))
        return;
    if (vnav_.speedIntervention().mcpSpeedWindowOpen) {
        performance_.closeMcpSpeedWindow();
        return;
    }
    mcp_speed_.set(speed_dial_.get());
    performance_.openMcpSpeedWindow(mcp_speed_.get(), speed_is_mach_.get() == 1);
}

// Any value of a target's dataref shows: another plugin may have written one far beyond the knobs' ranges.
void AutoPilot::updateMcpWindows() {
    hdg_window_color_.set(1);
    // The %03d format pads with zeros, so a heading of 5 shows as 005.
    hdg_window_text_.set(hdg_window_figure_.text("%03d", Sablek::saturatedInt(mcp_heading_.get())));
    if (verticalSpeedPitchMode(pitchEngaged())) {
        vs_window_color_.set(1);
        // %5d right-aligns in five places: 500 shows as "  500" and -1200 as "-1200". FPA shows
        // degrees, so -300 hundredths shows as -3.00.
        if (vs_fpa_switch_.get() == 1) {
            vs_window_label_.set(1);
            vs_window_text_.set(
                vs_window_figure_.text("%5d", Sablek::saturatedInt(mcp_vertical_speed_.get())));
        } else {
            vs_window_label_.set(2);
            vs_window_text_.set(vs_window_figure_.text("%3.2f", mcp_vertical_speed_.get() / 100.0));
        }
    } else {
        vs_window_text_.set("");
        vs_window_label_.set(0);
        // Outside VS and FPA the target is parked at -999 on every call.
        mcp_vertical_speed_.set(-999.0f);
    }
    speed_window_color_.set(1);
    // In VNAV without an intervention window, the speed window is blanked with four spaces.
    if (vnavPitchMode(pitchEngaged()) && !vnav_.speedIntervention().mcpSpeedWindowOpen) {
        speed_window_label_.set(0);
        speed_window_text_.set("    ");
    } else if (speed_is_mach_.get() == 1) {
        speed_window_label_.set(2);
        // The leading character is dropped, so 0.785 shows as .785.
        speed_window_text_.set(
            speed_window_figure_.text("%.3f", static_cast<double>(mcp_speed_.get())).substr(1));
    } else {
        speed_window_label_.set(1);
        speed_window_text_.set(speed_window_figure_.text("%03d", Sablek::saturatedInt(mcp_speed_.get())));
    }
    alt_window_color_.set(1);
    alt_window_label_.set(1);
    // Five digits with leading zeros: 5000 shows as 05000.
    alt_window_text_.set(alt_window_figure_.text("%05d", Sablek::saturatedInt(mcp_altitude_.get())));
}

void AutoPilot::updateAutothrottle() {
    const PitchMode pitch = pitchEngaged();
    const AutothrottleMode mode = autothrottleMode();
    const bool speedMode = mode == AutothrottleMode::SpeedKnots || mode == AutothrottleMode::SpeedMach;
    const bool thrustMode = mode == AutothrottleMode::Thrust || mode == AutothrottleMode::ThrustReference;
    // First the autothrottle mode is made to fit the pitch mode. FLCH takes THR and VNAV SPD takes
    // THR REF, and a thrust mode under VS, FPA, ALT HOLD, VNAV ALT or VNAV PATH returns to speed.
    if (pitch == PitchMode::LevelChangeSpeed && speedMode)
        setAutothrottle(AutothrottleMode::Thrust);
    if (pitch == PitchMode::VnavSpeed && speedMode)
        setAutothrottle(AutothrottleMode::ThrustReference);
    else if (thrustMode && (verticalSpeedPitchMode(pitch) || pitch == PitchMode::AltitudeHold ||
                            pitch == PitchMode::VnavAltitude || pitch == PitchMode::VnavPath))
        setAutothrottleSpeed();

    // Each update closes a tenth of the gap to k / 0.1: full thrust in a climb, less when level.
    const auto smoothThrottles = [this](float k) {
        std::vector<float> levers = throttles_.get();
        // Only the first two levers move. A lever at 0.5 with k = 0.1 becomes 0.55, and the levers
        // settle at 1.0, 0.26 and 0.2 for the three values of k.
        for (std::size_t engine = 0; engine < 2 && engine < levers.size(); ++engine)
            levers[engine] = 0.9f * levers[engine] + k;
        throttles_.set(levers);
    };
    // The mode is read again, since the lines above may have changed it.
    switch (autothrottleMode()) {
    case AutothrottleMode::Thrust:
    case AutothrottleMode::ThrustReference:
        // Full thrust while the altitude dial is above the aircraft or in TOGA, otherwise toward
        // 0.26.
        smoothThrottles(
            altitude_dial_.get() > indicated_altitude_.get() || pitch == PitchMode::TakeoffGoAround ? 0.1f
                                                                                                    : 0.026f);
        break;
    case AutothrottleMode::Idle:
        smoothThrottles(0.02f);
        break;
    // Speed modes leave the throttles to the simulator's autothrottle bit. Any mode not listed,
    // Hold and Off among them, clears that bit and leaves the levers where they are.
    case AutothrottleMode::SpeedKnots:
    case AutothrottleMode::SpeedMach:
        switchOn(AutothrottleBit);
        break;
    default:
        switchOff(AutothrottleBit);
        break;
    }
}

} // namespace VorlundQ8
