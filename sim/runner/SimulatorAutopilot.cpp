/*
 * Imitates the simulator's autopilot for an aircraft that is moved kinematically. Its mode bits
 * live in the autopilot_state dataref. Each frame, update turns those bits and the dial, radio and
 * GPS datarefs into AircraftCommands. attach must come first: it keeps the aircraft and hooks
 * writes to the state dataref, so a written value toggles the modes it names instead of replacing
 * the bits. handleCommand maps simulator command names onto the same toggles. update runs the
 * course, glide slope and altitude captures before it builds the lateral, vertical and speed
 * commands.
 */
#include "SimulatorAutopilot.h"

#include "SphericalEarth.h"

#include "standin/AutopilotSteering.h"
#include "standin/Control.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace runner {

namespace {

// Modes within one group exclude each other, so switching one on clears the rest of its group.
// Autothrottle and the two armed bits belong to neither group.
constexpr int lateralFunctions = HeadingSelect | WingLeveller | NavigationEngaged | TakeOffGoAroundLateral;
constexpr int verticalFunctions =
    VerticalSpeed | LevelChange | PitchSync | GlideslopeEngaged | AltitudeHold | TakeOffGoAroundVertical;

constexpr const char* autopilotState = "sim/cockpit/autopilot/autopilot_state";
constexpr const char* flightDirectorMode = "sim/cockpit2/autopilot/flight_director_mode";
constexpr const char* hsiSource = "sim/cockpit2/radios/actuators/HSI_source_select_pilot";
constexpr const char* headingDial = "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot";
constexpr const char* altitudeDial = "sim/cockpit2/autopilot/altitude_dial_ft";
constexpr const char* airspeedDial = "sim/cockpit2/autopilot/airspeed_dial_kts_mach";
constexpr const char* airspeedIsMach = "sim/cockpit/autopilot/airspeed_is_mach";
constexpr const char* verticalSpeedDial = "sim/cockpit2/autopilot/vvi_dial_fpm";
constexpr const char* rollHold = "sim/cockpit2/autopilot/sync_hold_roll_deg";
constexpr const char* heldAltitude = "sim/cockpit/autopilot/current_altitude";
constexpr const char* bankLimitSetting = "sim/cockpit/autopilot/heading_roll_mode";
constexpr const char* gpsCourse = "sim/cockpit/radios/gps_course_degtm";
constexpr const char* gpsDeviation = "sim/cockpit/radios/gps_hdef_dot";
constexpr const char* gpsFlag = "sim/cockpit/radios/gps_fromto";
constexpr const char* magneticVariation = "sim/flightmodel/position/magnetic_variation";

// The course is captured once the needle leaves the stop.
constexpr double courseCaptureDots = 2.4;
// A radio course is flown as the GPS's: its deviation as many dots a nautical mile off as the plugin
// shows the route's.
constexpr double gpsDotsPerNmRight = -3.0;
constexpr double gpsStopDots = 2.5;
// The glide slope is captured within this much of it, and held by the path's descent rate at the
// ground speed with the altitude hold's correction.
constexpr double glideSlopeCaptureDots = 0.5;
// Feet in a nautical mile divided by 60: one knot is about 101.3 ft/min.
constexpr double feetPerMinutePerKnot = 6076.12 / 60.0;
constexpr double glideSlopeLargestCorrectionFpm = 1000.0;
// Altitude capture: the selected altitude is taken when it is this many feet per ft/min away.
constexpr double captureFeetPerFpm = 0.15;
constexpr double captureFeetAtLevel = 20.0;
constexpr double altitudeHoldFpmPerFoot = 3.0;
constexpr double altitudeHoldLargestFpm = 1500.0;
constexpr double takeOffGoAroundClimbFpm = 2000.0;
// Level change: the vertical speed the thrust buys on the way to the selected altitude.
constexpr double levelFlightLever = 0.3;
constexpr double levelChangeSlowestClimbFpm = 500.0;
constexpr double levelChangeSlowestDescentFpm = 1000.0;
constexpr double levelChangeThrustFpm = 2000.0;

int functionBits() {
    return standin::getInt(autopilotState);
}
void setFunctionBits(int bits) {
    standin::setInt(autopilotState, bits);
}
bool servosOn() {
    return standin::getInt(flightDirectorMode) == flightDirectorAndServos;
}
double variationDegrees() {
    return standin::getFloat(magneticVariation);
}
// The NAV receiver the HSI shows (1 or 2); 0 for the GPS or any other source.
int navReceiverShown() {
    const int source = standin::getInt(hsiSource);
    return source == hsiSourceNav1 ? 1 : source == hsiSourceNav2 ? 2 : 0;
}
// A NAV receiver's needle, from what it takes in, in the GPS's dots.
double radioCourseDots(const standin::NavReception& reception) {
    // At 0.5 nm right of course the needle reads -1.5 dots; at 1 nm, the -3 is held at the -2.5
    // stop.
    return std::clamp(gpsDotsPerNmRight * reception.rightOfCourseNm, -gpsStopDots, gpsStopDots);
}

// With no track target and zero bank held, the wings level.
void wingsLevel(AircraftCommands& commands) {
    commands.trueTrackDegrees.reset();
    commands.holdBankDegrees = 0.0;
}

} // namespace

void SimulatorAutopilot::attach(const KinematicAircraft& aircraft) {
    aircraft_ = &aircraft;
    // From here on, a write to autopilot_state goes through toggleFunctions: its set bits count as
    // button presses, not as a new state.
    standin::setIntWriteHandler(autopilotState, [this](int bits) { toggleFunctions(bits); });
}

int SimulatorAutopilot::functions() const {
    return functionBits();
}

void SimulatorAutopilot::toggleFunctions(int bits) {
    const unsigned written = static_cast<unsigned>(bits);
    // Bits are handled lowest first, each against the state the previous one left. The loop ends
    // past the highest set bit, or when mask shifts out to 0.
    for (unsigned mask = 1; mask != 0 && mask <= written; mask <<= 1) {
        if ((written & mask) == 0)
            continue;
        const int bit = static_cast<int>(mask);
        const int state = functionBits();
        // The arming buttons: a press arms, a press while armed or engaged drops the mode.
        if (bit == NavigationArmed || bit == GlideslopeArmed) {
            // Pressing NAV while nav is armed or engaged clears both bits; otherwise the press
            // arms it. For example, a NavigationArmed press with NavigationEngaged set drops
            // navigation.
            const int mode = bit == NavigationArmed ? (NavigationArmed | NavigationEngaged)
                                                    : (GlideslopeArmed | GlideslopeEngaged);
            setFunctionBits((state & mode) != 0 ? (state & ~mode) : (state | bit));
        } else if ((state & bit) != 0) {
            // Any other mode that is already on is switched off by its own press.
            setFunctionBits(state & ~bit);
        } else {
            switchOn(bit);
        }
    }
}

void SimulatorAutopilot::switchOn(int function) {
    int state = functionBits();
    // Switching on HeadingSelect, for example, clears NavigationEngaged and WingLeveller, while an
    // armed NAV and the autothrottle stay.
    if ((function & lateralFunctions) != 0)
        state &= ~lateralFunctions;
    if ((function & verticalFunctions) != 0)
        state &= ~verticalFunctions;
    // Engaging a mode uses up its armed bit.
    if (function == NavigationEngaged)
        state &= ~NavigationArmed;
    if (function == GlideslopeEngaged)
        state &= ~GlideslopeArmed;
    setFunctionBits(state | function);
    // Altitude hold holds the present altitude; captureAltitude then overwrites this with the
    // selected altitude when it is the one switching on.
    if (function == AltitudeHold && aircraft_)
        holdAltitude(aircraft_->state().altitudeFt);
}

void SimulatorAutopilot::holdAltitude(double altitudeFt) {
    standin::setFloat(heldAltitude, static_cast<float>(altitudeFt));
}

bool SimulatorAutopilot::handleCommand(const std::string& name) {
    // Reads the state when the action runs, not when the table is built.
    const auto present = [this]() { return aircraft_->state(); };
    // The table is rebuilt on each call. Its lambdas touch aircraft_ only when run, which happens
    // after the null check below.
    const std::map<std::string, std::function<void()>> actions = {
        {"sim/autopilot/servos_on", [] { standin::setInt(flightDirectorMode, flightDirectorAndServos); }},
        {"sim/autopilot/servos_off",
         [] {
             if (servosOn())
                 standin::setInt(flightDirectorMode, 1);
         }},
        {"sim/autopilot/servos_toggle",
         [] { standin::setInt(flightDirectorMode, servosOn() ? 1 : flightDirectorAndServos); }},
        {"sim/autopilot/heading", [this] { toggleFunctions(HeadingSelect); }},
        {"sim/autopilot/NAV", [this] { toggleFunctions(NavigationArmed); }},
        {"sim/autopilot/wing_leveler", [this] { toggleFunctions(WingLeveller); }},
        {"sim/autopilot/altitude_hold", [this] { toggleFunctions(AltitudeHold); }},
        {"sim/autopilot/vertical_speed",
         [this, present] {
             // Only when switching on, the dial takes the present vertical speed to the nearest
             // 100 ft/min: 1234 becomes 1200, so the aircraft goes on climbing as it was.
             if ((functionBits() & VerticalSpeed) == 0)
                 standin::setFloat(
                     verticalSpeedDial,
                     static_cast<float>(std::round(present().verticalSpeedFpm / 100.0) * 100.0));
             toggleFunctions(VerticalSpeed);
         }},
        {"sim/autopilot/level_change",
         [this] {
             // Likewise, the speed dial takes the present speed, as a Mach number when the dial is
             // in Mach.
             if ((functionBits() & LevelChange) == 0)
                 standin::setFloat(airspeedDial,
                                   static_cast<float>(standin::getInt(airspeedIsMach) != 0
                                                          ? aircraft_->machNumber()
                                                          : aircraft_->state().indicatedAirspeedKt));
             toggleFunctions(LevelChange);
         }},
        {"sim/autopilot/autothrottle_toggle", [this] { toggleFunctions(Autothrottle); }},
        {"sim/autopilot/hsi_select_nav_1", [] { standin::setInt(hsiSource, 0); }},
        {"sim/autopilot/hsi_select_nav_2", [] { standin::setInt(hsiSource, 1); }},
        {"sim/autopilot/hsi_select_gps", [] { standin::setInt(hsiSource, hsiSourceGps); }},
    };
    const auto action = actions.find(name);
    // Unknown names, and any name before attach, return false and change nothing.
    if (action == actions.end() || aircraft_ == nullptr)
        return false;
    action->second();
    return true;
}

AircraftCommands SimulatorAutopilot::update() {
    AircraftCommands commands;
    if (aircraft_ == nullptr)
        return commands;
    // Each capture reads the bits that the one before it may have changed.
    captureCourse();
    captureGlideSlope();
    captureAltitude();
    lateralCommands(commands);
    verticalCommands(commands);
    speedCommands(commands);
    return commands;
}

// The HSI's course: the GPS's while it shows a flag, a radio's while the receiver shows a course;
// captured once its needle is off the stop.
void SimulatorAutopilot::captureCourse() {
    if ((functionBits() & NavigationArmed) == 0)
        return;
    bool alive = false;
    // A NAV receiver needs a course and a needle within 2.4 dots; the GPS needs its to/from flag
    // and the same needle window.
    if (const int receiver = navReceiverShown()) {
        const standin::NavReception reception = standin::navReception(receiver);
        alive = reception.course && std::fabs(reception.deviationDots) < courseCaptureDots;
    } else if (standin::getInt(hsiSource) == hsiSourceGps) {
        alive =
            standin::getInt(gpsFlag) != 0 && std::fabs(standin::getFloat(gpsDeviation)) < courseCaptureDots;
    }
    if (alive)
        switchOn(NavigationEngaged);
}

// NAV 1's glide slope, with the HSI on NAV 1, once the aircraft is close to its path.
void SimulatorAutopilot::captureGlideSlope() {
    // Only NAV 1 feeds the glide slope, so with the HSI on NAV 2 or on the GPS an armed glide
    // slope waits.
    if ((functionBits() & GlideslopeArmed) == 0 || navReceiverShown() != 1)
        return;
    const standin::NavReception reception = standin::navReception(1);
    if (reception.glideSlope && std::fabs(reception.glideSlopeDots) < glideSlopeCaptureDots)
        switchOn(GlideslopeEngaged);
}

void SimulatorAutopilot::captureAltitude() {
    // Only vertical speed and level change capture the dial altitude; other vertical modes never
    // do.
    if ((functionBits() & (VerticalSpeed | LevelChange)) == 0)
        return;
    const double selected = standin::getFloat(altitudeDial);
    const double error = selected - aircraft_->state().altitudeFt;
    const double verticalSpeed = aircraft_->state().verticalSpeedFpm;
    // Closing means the vertical speed points toward the selected altitude, and then the window
    // grows with it. At 2000 ft/min toward the dial the window is 300 ft; when level or moving
    // away it stays 20 ft.
    const bool closing = verticalSpeed * error > 0.0;
    if (std::fabs(error) <=
        std::max(captureFeetAtLevel, closing ? std::fabs(verticalSpeed) * captureFeetPerFpm : 0.0)) {
        switchOn(AltitudeHold);
        holdAltitude(selected);
    }
}

void SimulatorAutopilot::lateralCommands(AircraftCommands& commands) const {
    const int setting = standin::getInt(bankLimitSetting);
    // Settings 1 to 6 give 5 to 30 degrees of bank; any other value falls back to the steering
    // default.
    commands.bankLimitDegrees =
        setting >= 1 && setting <= 6 ? 5.0 * setting : standin::steering::defaultBankLimitDegrees;
    const int state = functionBits();
    // Modes are checked in priority order. With the servos off, every mode is ignored and the
    // wings level.
    if (!servosOn()) {
        wingsLevel(commands);
    } else if ((state & NavigationEngaged) != 0) {
        flyCourse(commands);
    } else if ((state & HeadingSelect) != 0) {
        // The heading dial is a heading: in a wind the aircraft goes where that heading takes it.
        const AircraftState& present = aircraft_->state();
        // The dial minus the variation is a true heading; trackForHeading turns it into the track
        // that the wind makes of it at the present true airspeed.
        commands.trueTrackDegrees = KinematicAircraft::trackForHeading(
            earth::wrap360(standin::getFloat(headingDial) - variationDegrees()), aircraft_->trueAirspeedKt(),
            present.wind);
    } else if ((state & WingLeveller) != 0) {
        commands.holdBankDegrees = standin::getFloat(rollHold);
    } else {
        wingsLevel(commands);
    }
}

// The HSI's course; without one (no flag, no station, outside a localizer's sector) the wings level.
void SimulatorAutopilot::flyCourse(AircraftCommands& commands) const {
    if (const int receiver = navReceiverShown()) {
        const standin::NavReception reception = standin::navReception(receiver);
        if (reception.course) {
            commands.trueTrackDegrees =
                standin::steering::trackForCourse(reception.courseTrueDegrees, radioCourseDots(reception));
            return;
        }
    } else if (standin::getInt(hsiSource) == hsiSourceGps && standin::getInt(gpsFlag) != 0) {
        // The variation is taken off the GPS course, as off the heading dial, before steering.
        const double course = standin::getFloat(gpsCourse) - variationDegrees();
        commands.trueTrackDegrees =
            standin::steering::trackForCourse(course, standin::getFloat(gpsDeviation));
        return;
    }
    wingsLevel(commands);
}

void SimulatorAutopilot::verticalCommands(AircraftCommands& commands) const {
    const AircraftState& present = aircraft_->state();
    const int state = functionBits();
    if (!servosOn()) {
        commands.verticalSpeedFpm = 0.0; // hand flown, level
    } else if ((state & GlideslopeEngaged) != 0) {
        commands.verticalSpeedFpm = glideSlopeFpm();
    } else if ((state & AltitudeHold) != 0) {
        // Three ft/min per foot of error, at most 1500: 200 ft low gives 600 ft/min, and 1000 ft
        // low gives 1500.
        commands.verticalSpeedFpm =
            std::clamp(altitudeHoldFpmPerFoot * (standin::getFloat(heldAltitude) - present.altitudeFt),
                       -altitudeHoldLargestFpm, altitudeHoldLargestFpm);
    } else if ((state & VerticalSpeed) != 0) {
        commands.verticalSpeedFpm = standin::getFloat(verticalSpeedDial);
    } else if ((state & LevelChange) != 0) {
        const double lever = levers();
        // Climbing, thrust above a 0.3 lever buys climb: lever 0.65 gives 500 + 2000 × 0.35 / 0.7
        // = 1500 ft/min. Descending, thrust below it buys descent: lever 0.15 gives -(1000 + 2000
        // × 0.15 / 0.3) = -2000 ft/min.
        if (standin::getFloat(altitudeDial) > present.altitudeFt)
            commands.verticalSpeedFpm =
                levelChangeSlowestClimbFpm +
                levelChangeThrustFpm * std::max(0.0, lever - levelFlightLever) / (1.0 - levelFlightLever);
        else
            commands.verticalSpeedFpm =
                -(levelChangeSlowestDescentFpm +
                  levelChangeThrustFpm * std::max(0.0, levelFlightLever - lever) / levelFlightLever);
    } else if ((state & TakeOffGoAroundVertical) != 0) {
        commands.verticalSpeedFpm = takeOffGoAroundClimbFpm;
    } else {
        commands.verticalSpeedFpm = present.verticalSpeedFpm; // pitch held as it is
    }
}

void SimulatorAutopilot::speedCommands(AircraftCommands& commands) const {
    const int state = functionBits();
    // Level change with servos targets the selected speed and passes the levers through. The
    // autothrottle alone targets speed only. Otherwise the levers set thrust and the speed
    // follows.
    if ((state & LevelChange) != 0 && servosOn()) {
        commands.indicatedAirspeedKt = selectedAirspeedKt();
        commands.throttle = levers();
    } else if ((state & Autothrottle) != 0) {
        commands.indicatedAirspeedKt = selectedAirspeedKt();
    } else {
        commands.throttle = levers();
    }
}

// While the throttles are overridden the engines get what the plugin writes as effective throttles.
double SimulatorAutopilot::levers() const {
    const bool overridden = standin::getInt("sim/operation/override/override_throttles") != 0;
    const std::vector<float> levers = standin::getFloatArray(
        overridden ? "sim/flightmodel/engine/ENGN_thro_use" : "sim/cockpit2/engine/actuators/throttle_ratio");
    // The first two levers are averaged and kept within 0 to 1; an array with fewer than two reads
    // as 0.
    return levers.size() >= 2 ? std::clamp((levers[0] + levers[1]) / 2.0, 0.0, 1.0) : 0.0;
}

// Down the glide slope at the ground speed, back onto it as the altitude hold returns to its altitude;
// without the slope (its signal lost) the vertical speed holds.
double SimulatorAutopilot::glideSlopeFpm() const {
    const standin::NavReception reception = standin::navReception(1);
    if (!reception.glideSlope)
        return aircraft_->state().verticalSpeedFpm;
    // At 140 kt on a 3 degree path: -140 × 101.27 × tan 3° ≈ -743 ft/min. Being 100 ft above adds
    // -300, giving about -1043; the correction is held within ±1000.
    const double pathFpm = -aircraft_->groundSpeedKt() * feetPerMinutePerKnot *
                           std::tan(earth::radians(reception.glidePathDegrees));
    return pathFpm + std::clamp(-altitudeHoldFpmPerFoot * reception.aboveGlidePathFt,
                                -glideSlopeLargestCorrectionFpm, glideSlopeLargestCorrectionFpm);
}

double SimulatorAutopilot::selectedAirspeedKt() const {
    const double dial = standin::getFloat(airspeedDial);
    const double altitude = aircraft_->state().altitudeFt;
    // A Mach dial becomes a true speed using the speed of sound at the present altitude, then an
    // indicated one, so both kinds of dial yield indicated knots.
    if (standin::getInt(airspeedIsMach) != 0)
        return KinematicAircraft::indicatedFromTrueKt(dial * KinematicAircraft::speedOfSoundKt(altitude),
                                                      altitude);
    return dial;
}

} // namespace runner
