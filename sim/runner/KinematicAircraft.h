// KinematicAircraft: the runner's flight model. A point mass over a spherical earth that turns,
// climbs and changes speed toward what the simulator's autopilot commands, within an airliner's
// limits (bank, roll rate, vertical acceleration, acceleration along the path). It flies its track
// through the winds aloft, in the wind of its height: the nose points into the wind by the drift, and
// the ground speed is what the wind leaves of the true airspeed (in still air heading and track
// agree). Two engines burn fuel by their fuel flow, which follows the thrust lever.
#pragma once

#include "WindsAloft.h"

#include <array>
#include <optional>

namespace runner {

constexpr double metresPerSecondPerKnot = 1852.0 / 3600.0;

// What the autopilot asks of the aircraft for one step.
struct AircraftCommands {
    // A true track to turn to (degrees); without one the aircraft holds `holdBankDegrees`.
    std::optional<double> trueTrackDegrees;
    double holdBankDegrees = 0.0;
    double bankLimitDegrees = 25.0;
    double verticalSpeedFpm = 0.0;
    // An indicated airspeed the aircraft keeps: by the throttles when `throttle` is empty (the
    // autothrottle), else by pitch while the engines run at `throttle`.
    std::optional<double> indicatedAirspeedKt;
    // Thrust levers, 0 idle to 1 full; without a speed to keep, the speed follows the thrust.
    std::optional<double> throttle;
};

struct AircraftState {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    double altitudeFt = 0.0;       // above sea level
    double trueTrackDegrees = 0.0; // over the ground; on the ground, where the nose points
    double indicatedAirspeedKt = 0.0;
    double verticalSpeedFpm = 0.0;
    double bankDegrees = 0.0; // right wing down positive
    bool onGround = false;
    double fuelKg = 0.0;
    double emptyWeightKg = 0.0; // everything but the fuel
    bool enginesRunning = false;
    double throttle = 0.0; // where the levers are
    std::array<double, 2> n1Percent{};
    std::array<double, 2> fuelFlowKgPerSecond{};
    Wind wind; // where the aircraft is
};

class KinematicAircraft {
public:
    // In the start's wind at every height, or in the winds aloft (the start's wind then becomes the
    // wind of its height).
    explicit KinematicAircraft(const AircraftState& start);
    KinematicAircraft(const AircraftState& start, const WindsAloft& winds);

    // Advances the aircraft by `seconds` toward the commands. On the ground it stays where it is
    // (the runner does not taxi) and only the engines run.
    void step(const AircraftCommands& commands, double seconds);

    const AircraftState& state() const { return state_; }
    double trueAirspeedKt() const;
    double machNumber() const;
    // Where the nose points to make good the track in the wind, and the speed over the ground along
    // it; on the ground the track is the heading and the aircraft stands.
    double trueHeadingDegrees() const;
    double groundSpeedKt() const;
    // The track an aircraft flying this true heading at this true airspeed makes good in the wind.
    static double trackForHeading(double trueHeadingDegrees, double trueAirspeedKt, const Wind& wind);
    double totalWeightKg() const { return state_.emptyWeightKg + state_.fuelKg; }
    // The rate of turn of the bank flown (degrees a second, right positive); 0 on the ground.
    double turnRateDegreesPerSecond() const;
    const WindsAloft& winds() const { return winds_; }

    // International standard atmosphere, below 65000 ft.
    static double densityRatio(double altitudeFt);
    static double speedOfSoundKt(double altitudeFt);
    // Indicated airspeed to true airspeed and back (incompressible: enough for this model).
    static double trueFromIndicatedKt(double indicatedKt, double altitudeFt);
    static double indicatedFromTrueKt(double trueKt, double altitudeFt);
    // The lever position at which the engines hold the speed at this vertical speed.
    static double throttleForVerticalSpeed(double verticalSpeedFpm);
    // N1 (percent) the running engines settle at for a lever position, from idle (22 %) to 100 %.
    static double n1ForThrottle(double throttle);
    // Fuel flow of one engine at an N1 (kg/s): a linear law from idle to take-off thrust.
    static double fuelFlowKgPerSecond(double n1Percent);

private:
    void runEngines(double throttle, double seconds);
    void changeSpeed(const AircraftCommands& commands, double seconds);
    void changeAltitude(double verticalSpeedFpm, double seconds);
    void turn(const AircraftCommands& commands, double seconds);
    void move(double seconds);

    AircraftState state_;
    WindsAloft winds_;
};

} // namespace runner
