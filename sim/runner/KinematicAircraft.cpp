/*
 * Moves an aircraft by rates and limits, without forces. step runs the engines, changes speed and
 * altitude, looks up the wind at the new altitude, rolls and turns, then moves along the great
 * circle; that order lets each stage use what the one before it set. On the ground only the
 * engines run. True airspeed, Mach, heading, ground speed and rate of turn are computed from the
 * state when asked, through the standard atmosphere and the wind triangle. The static conversions
 * are shared with the datarefs' publisher.
 */
#include "KinematicAircraft.h"

#include "SphericalEarth.h"

#include "standin/AutopilotSteering.h"

#include <algorithm>
#include <cmath>

namespace runner {

namespace {

using earth::degrees;
using earth::radians;
using earth::wrap180;
using earth::wrap360;

constexpr double verticalAccelerationFpmPerSecond = 300.0;
constexpr double speedChangeKtPerSecond = 2.0;
// Speed gained per second and per unit of lever beyond what the flight path needs.
constexpr double thrustAccelerationKtPerSecond = 4.0;
constexpr double autothrottleGainPerKt = 0.05;
constexpr double slowestFlyingKt = 120.0;
constexpr double fastestFlyingKt = 360.0;
constexpr double idleN1Percent = 22.0;
constexpr double spoolTimeConstantSeconds = 2.5;
constexpr double idleFuelFlowKgPerSecond = 0.1;
constexpr double fullFuelFlowKgPerSecond = 1.5;
// The lever that holds level flight. throttleForVerticalSpeed gives 0.3 at 0 fpm, 1.0 at 2500 fpm
// and 0 at about -1071 fpm.
constexpr double levelFlightThrottle = 0.3;
constexpr double fullThrottleClimbFpm = 2500.0;
constexpr double tropopauseFt = 36089.0;

// Moves at most maximumStep toward the target, either way. For example, approach(250, 280, 4)
// gives 254.
double approach(double value, double target, double maximumStep) {
    return value + std::clamp(target - value, -maximumStep, maximumStep);
}

// The wind triangle for a track: the angle from the track to the heading that cancels the wind's
// component across it, and the speed left along it (never below 0, in a wind stronger than the
// aircraft). A crosswind beyond the true airspeed turns the nose square into it.
struct Crab {
    double headingOffTrackDegrees;
    double groundSpeedKt;
};
// For example, on track 0 with the wind from 90 at 20 kt and a true airspeed of 200: 20 kt is
// across, the crab is asin(0.1), about 5.7°, and about 199 kt is left along the track.
Crab crabFor(double trackDegrees, double trueAirspeedKt, const Wind& wind) {
    const double windOffTrack = radians(wind.fromTrueDegrees - trackDegrees);
    const double across = wind.speedKt * std::sin(windOffTrack);
    const double offTrack =
        trueAirspeedKt > 0.0 ? std::asin(std::clamp(across / trueAirspeedKt, -1.0, 1.0)) : 0.0;
    const double along = trueAirspeedKt * std::cos(offTrack) - wind.speedKt * std::cos(windOffTrack);
    return {degrees(offTrack), std::max(0.0, along)};
}

} // namespace

KinematicAircraft::KinematicAircraft(const AircraftState& start) : state_(start), winds_(start.wind) {}

KinematicAircraft::KinematicAircraft(const AircraftState& start, const WindsAloft& winds)
    : state_(start), winds_(winds) {
    // The given start wind is replaced by the layer's wind at the starting altitude.
    state_.wind = winds_.at(state_.altitudeFt);
}

// The standard atmosphere's density ratio: a power law up to the tropopause and an exponential
// above it. Both give about 0.2971 at 36,089 ft, so the curve has no step.
double KinematicAircraft::densityRatio(double altitudeFt) {
    if (altitudeFt <= tropopauseFt)
        return std::pow(1.0 - 6.8755856e-6 * altitudeFt, 4.2558797);
    return 0.2970756 * std::exp(-(altitudeFt - tropopauseFt) / 20805.8);
}

// 661.4786 kt is the speed of sound at 15 °C. The temperature stops falling at 216.65 K.
double KinematicAircraft::speedOfSoundKt(double altitudeFt) {
    const double kelvin = std::max(216.65, 288.15 - 0.0019812 * altitudeFt);
    return 661.4786 * std::sqrt(kelvin / 288.15);
}

// For example, at 10,000 ft the ratio is about 0.738, so 250 kt indicated is about 291 kt true.
double KinematicAircraft::trueFromIndicatedKt(double indicatedKt, double altitudeFt) {
    return indicatedKt / std::sqrt(densityRatio(altitudeFt));
}

double KinematicAircraft::indicatedFromTrueKt(double trueKt, double altitudeFt) {
    return trueKt * std::sqrt(densityRatio(altitudeFt));
}

// This serves both as the autothrottle's base lever and as the thrust the flight path needs in
// changeSpeed.
double KinematicAircraft::throttleForVerticalSpeed(double verticalSpeedFpm) {
    return std::clamp(levelFlightThrottle +
                          (1.0 - levelFlightThrottle) * verticalSpeedFpm / fullThrottleClimbFpm,
                      0.0, 1.0);
}

// A lever of 0 gives 22 %, 0.5 gives 61 % and 1 gives 100 %; the lever is clamped first.
double KinematicAircraft::n1ForThrottle(double throttle) {
    return idleN1Percent + (100.0 - idleN1Percent) * std::clamp(throttle, 0.0, 1.0);
}

// Linear from 0.1 kg/s at idle N1 to 1.5 kg/s at 100 %, clamped at both ends.
double KinematicAircraft::fuelFlowKgPerSecond(double n1Percent) {
    const double thrust = std::clamp((n1Percent - idleN1Percent) / (100.0 - idleN1Percent), 0.0, 1.0);
    return idleFuelFlowKgPerSecond + (fullFuelFlowKgPerSecond - idleFuelFlowKgPerSecond) * thrust;
}

double KinematicAircraft::trueAirspeedKt() const {
    return trueFromIndicatedKt(state_.indicatedAirspeedKt, state_.altitudeFt);
}

double KinematicAircraft::machNumber() const {
    return trueAirspeedKt() / speedOfSoundKt(state_.altitudeFt);
}

double KinematicAircraft::turnRateDegreesPerSecond() const {
    if (state_.onGround)
        return 0.0;
    // The track change is taken over one second, so the result is in degrees per second.
    return standin::steering::trackChange(state_.bankDegrees, trueAirspeedKt(), 1.0, state_.trueTrackDegrees,
                                          std::nullopt);
}

double KinematicAircraft::trueHeadingDegrees() const {
    // On the ground the nose points along the track, with no crab.
    if (state_.onGround)
        return state_.trueTrackDegrees;
    return wrap360(state_.trueTrackDegrees +
                   crabFor(state_.trueTrackDegrees, trueAirspeedKt(), state_.wind).headingOffTrackDegrees);
}

double KinematicAircraft::groundSpeedKt() const {
    if (state_.onGround)
        return 0.0;
    return crabFor(state_.trueTrackDegrees, trueAirspeedKt(), state_.wind).groundSpeedKt;
}

// The reverse of the wind triangle: given a heading, it finds the track.
double KinematicAircraft::trackForHeading(double trueHeadingDegrees, double trueAirspeedKt,
                                          const Wind& wind) {
    // The air's velocity plus the wind's, which blows toward where it does not come from.
    const double east = trueAirspeedKt * std::sin(radians(trueHeadingDegrees)) -
                        wind.speedKt * std::sin(radians(wind.fromTrueDegrees));
    const double north = trueAirspeedKt * std::cos(radians(trueHeadingDegrees)) -
                         wind.speedKt * std::cos(radians(wind.fromTrueDegrees));
    // With no motion over the ground, atan2 has no direction to give, so the heading is returned.
    if (east == 0.0 && north == 0.0)
        return wrap360(trueHeadingDegrees);
    return wrap360(degrees(std::atan2(east, north)));
}

void KinematicAircraft::step(const AircraftCommands& commands, double seconds) {
    // Written this way, a NaN step is skipped as well as zero or negative ones.
    if (!(seconds > 0.0))
        return;
    double throttle = commands.throttle.value_or(state_.throttle);
    // With a commanded speed and no commanded lever, the base lever for the present climb rate
    // gets 0.05 per knot short. For example, level and 10 kt slow gives 0.3 + 0.5 = 0.8.
    if (!commands.throttle && commands.indicatedAirspeedKt && !state_.onGround)
        throttle = throttleForVerticalSpeed(state_.verticalSpeedFpm) +
                   autothrottleGainPerKt * (*commands.indicatedAirspeedKt - state_.indicatedAirspeedKt);
    // The engines spool even on the ground, but nothing else moves there.
    runEngines(std::clamp(throttle, 0.0, 1.0), seconds);
    if (state_.onGround)
        return;
    changeSpeed(commands, seconds);
    changeAltitude(commands.verticalSpeedFpm, seconds);
    // The wind is taken after the climb, so turning and moving use the wind at the new altitude.
    state_.wind = winds_.at(state_.altitudeFt);
    turn(commands, seconds);
    move(seconds);
}

void KinematicAircraft::runEngines(double throttle, double seconds) {
    state_.throttle = throttle;
    const bool fuelled = state_.enginesRunning && state_.fuelKg > 0.0;
    const double targetN1 = fuelled ? n1ForThrottle(throttle) : 0.0;
    // A first-order lag: a 1 s step closes 1 - e^-0.4, about 33 %, of the gap to the target N1.
    const double blend = 1.0 - std::exp(-seconds / spoolTimeConstantSeconds);
    double burnt = 0.0;
    for (std::size_t engine = 0; engine < state_.n1Percent.size(); ++engine) {
        state_.n1Percent[engine] += (targetN1 - state_.n1Percent[engine]) * blend;
        // Fuel flow follows the spooled N1, not the target. Once the fuel reaches 0, the next
        // step's target is 0 and N1 decays.
        state_.fuelFlowKgPerSecond[engine] = fuelled ? fuelFlowKgPerSecond(state_.n1Percent[engine]) : 0.0;
        burnt += state_.fuelFlowKgPerSecond[engine] * seconds;
    }
    state_.fuelKg = std::max(0.0, state_.fuelKg - burnt);
}

void KinematicAircraft::changeSpeed(const AircraftCommands& commands, double seconds) {
    double& speed = state_.indicatedAirspeedKt;
    if (commands.indicatedAirspeedKt) {
        // A commanded speed is reached at up to 2 kt a second, whatever the thrust.
        speed = approach(speed, *commands.indicatedAirspeedKt, speedChangeKtPerSecond * seconds);
    } else {
        // The spooled engines decide: thrust beyond what the flight path needs accelerates.
        const double thrust = (state_.n1Percent[0] + state_.n1Percent[1]) / 2.0;
        const double lever = std::clamp((thrust - idleN1Percent) / (100.0 - idleN1Percent), 0.0, 1.0);
        const double acceleration = std::clamp(
            thrustAccelerationKtPerSecond * (lever - throttleForVerticalSpeed(state_.verticalSpeedFpm)),
            -speedChangeKtPerSecond, speedChangeKtPerSecond);
        speed += acceleration * seconds;
    }
    // Both ways, the speed stays between 120 and 360 kt.
    speed = std::clamp(speed, slowestFlyingKt, fastestFlyingKt);
}

void KinematicAircraft::changeAltitude(double verticalSpeedFpm, double seconds) {
    state_.verticalSpeedFpm =
        approach(state_.verticalSpeedFpm, verticalSpeedFpm, verticalAccelerationFpmPerSecond * seconds);
    state_.altitudeFt += state_.verticalSpeedFpm / 60.0 * seconds;
}

void KinematicAircraft::turn(const AircraftCommands& commands, double seconds) {
    namespace steering = standin::steering;
    // Bank is held within 0 to 35°. A commanded track replaces the held bank with the bank that
    // turns toward it.
    const double limit = std::clamp(commands.bankLimitDegrees, 0.0, 35.0);
    double wantedBank = std::clamp(commands.holdBankDegrees, -limit, limit);
    if (commands.trueTrackDegrees)
        wantedBank = steering::bankForTrack(*commands.trueTrackDegrees, state_.trueTrackDegrees, limit);
    state_.bankDegrees = steering::rollToward(state_.bankDegrees, wantedBank, seconds);
    const double turned = steering::trackChange(state_.bankDegrees, trueAirspeedKt(), seconds,
                                                state_.trueTrackDegrees, commands.trueTrackDegrees);
    state_.trueTrackDegrees = wrap360(state_.trueTrackDegrees + turned);
}

// Along the great circle of the present track; the track at the far end is that circle's (the course
// back to where the step began, reversed).
void KinematicAircraft::move(double seconds) {
    // Knots times seconds over 3600 gives nautical miles. A stopped aircraft keeps its place and
    // its track.
    const double distance = groundSpeedKt() * seconds / 3600.0;
    if (!(distance > 0.0))
        return;
    const earth::Point from{state_.latitudeDegrees, state_.longitudeDegrees};
    const earth::Point to = earth::destination(from, state_.trueTrackDegrees, distance);
    state_.latitudeDegrees = to.latitudeDegrees;
    state_.longitudeDegrees = to.longitudeDegrees;
    // On a great circle the course changes along the way, so the track is recomputed from the far
    // end rather than kept.
    state_.trueTrackDegrees = wrap360(earth::initialTrueCourseDegrees(to, from) + 180.0);
}

} // namespace runner
