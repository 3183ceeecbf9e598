// SimulatorAutopilot: the simulator's own autopilot, as the plugin drives it. It keeps the function
// bits of "sim/cockpit/autopilot/autopilot_state" with the simulator's meanings: a write toggles the
// function of every bit it sets, the lateral functions exclude each other and so do the vertical
// ones, and the navigation and glideslope functions arm before they engage. It answers the
// simulator's autopilot commands, captures the course, the glide slope and the selected altitude by
// itself, and turns the dials, the HSI source with its course (the GPS's, or the VOR or localizer
// course NAV 1 or NAV 2 receives), the glide slope NAV 1 receives and the throttles into commands for
// the flight model. Headings and courses are magnetic by the variation the simulator shows.
#pragma once

#include "KinematicAircraft.h"

#include <string>

namespace runner {

// Bits of the autopilot state, with the simulator's meanings.
enum AutopilotFunction : int {
    Autothrottle = 0x1,
    HeadingSelect = 0x2,
    WingLeveller = 0x4,
    VerticalSpeed = 0x10,
    LevelChange = 0x40,
    PitchSync = 0x80,
    NavigationArmed = 0x100,
    NavigationEngaged = 0x200,
    GlideslopeArmed = 0x400,
    GlideslopeEngaged = 0x800,
    AltitudeHold = 0x4000,
    TakeOffGoAroundLateral = 0x8000,
    TakeOffGoAroundVertical = 0x10000,
};

// "sim/cockpit2/autopilot/flight_director_mode" with the servos on: the autopilot flies.
constexpr int flightDirectorAndServos = 2;
// "sim/cockpit2/radios/actuators/HSI_source_select_pilot": NAV 1, NAV 2 or the GPS.
constexpr int hsiSourceNav1 = 0;
constexpr int hsiSourceNav2 = 1;
constexpr int hsiSourceGps = 2;

class SimulatorAutopilot {
public:
    // Takes over the plugin's writes of the autopilot state; after every stand-in reset.
    void attach(const KinematicAircraft& aircraft);

    // A write of the autopilot state: every set bit toggles its function.
    void toggleFunctions(int bits);
    // One of the simulator's autopilot commands reached the simulator; false when it is none of them.
    bool handleCommand(const std::string& name);

    // The captures the simulator makes by itself (course, selected altitude), then what to fly.
    AircraftCommands update();

    int functions() const;

private:
    void switchOn(int function);
    void captureCourse();
    void captureGlideSlope();
    void captureAltitude();
    void flyCourse(AircraftCommands& commands) const;
    void lateralCommands(AircraftCommands& commands) const;
    void verticalCommands(AircraftCommands& commands) const;
    void speedCommands(AircraftCommands& commands) const;
    double levers() const;
    double selectedAirspeedKt() const;
    double glideSlopeFpm() const;
    void holdAltitude(double altitudeFt);

    const KinematicAircraft* aircraft_ = nullptr;
};

} // namespace runner
