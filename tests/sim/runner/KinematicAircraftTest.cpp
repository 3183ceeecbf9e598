// The runner's flight model: the standard atmosphere, straight flight along a great circle, the wind
// of its height in the winds aloft, turns the short way within the bank limit at the rate of its bank,
// climbs and speed changes within their limits, fuel burnt by the engines' flows, and an aircraft on
// the ground that stays put.
#include "KinematicAircraft.h"
#include "CruisingAircraft.h"
#include "SphericalEarth.h"

#include <gtest/gtest.h>

#include <cmath>

using runner::AircraftCommands;
using runner::AircraftState;
using runner::KinematicAircraft;
namespace earth = runner::earth;

namespace {

AircraftState cruising(double trueTrackDegrees = 90.0) {
    return runnertest::cruisingAircraft(trueTrackDegrees);
}

AircraftCommands level(double trueTrackDegrees) {
    AircraftCommands commands;
    commands.trueTrackDegrees = trueTrackDegrees;
    commands.indicatedAirspeedKt = 250.0;
    return commands;
}

void fly(KinematicAircraft& aircraft, const AircraftCommands& commands, double seconds, double step = 0.1) {
    for (double flown = 0.0; flown < seconds - 1e-9; flown += step)
        aircraft.step(commands, step);
}

TEST(KinematicAircraft, StandardAtmosphere) {
    EXPECT_DOUBLE_EQ(KinematicAircraft::densityRatio(0.0), 1.0);
    EXPECT_NEAR(KinematicAircraft::densityRatio(10000.0), 0.7385, 0.001);
    EXPECT_NEAR(KinematicAircraft::densityRatio(36089.0), 0.2971, 0.001);
    EXPECT_NEAR(KinematicAircraft::densityRatio(45000.0), 0.1936, 0.001);
    EXPECT_NEAR(KinematicAircraft::speedOfSoundKt(0.0), 661.5, 0.1);
    EXPECT_NEAR(KinematicAircraft::speedOfSoundKt(40000.0), 573.6, 0.2);
    for (const double altitude : {0.0, 18000.0, 39000.0}) {
        const double trueKt = KinematicAircraft::trueFromIndicatedKt(280.0, altitude);
        EXPECT_GE(trueKt, 280.0);
        EXPECT_NEAR(KinematicAircraft::indicatedFromTrueKt(trueKt, altitude), 280.0, 1e-9);
    }
}

// Holding the track it has, the aircraft ends where one great circle from the start ends, not on a
// line of constant track.
TEST(KinematicAircraft, StraightFlightFollowsAGreatCircle) {
    for (const double track : {45.0, 90.0, 180.0, 300.0}) {
        SCOPED_TRACE(track);
        KinematicAircraft aircraft(cruising(track));
        AircraftCommands straight;
        straight.indicatedAirspeedKt = 250.0;
        fly(aircraft, straight, 1800.0, 0.5);
        const double distance = KinematicAircraft::trueFromIndicatedKt(250.0, 10000.0) * 0.5;
        const earth::Point expected = earth::destination({47.0, -122.0}, track, distance);
        const earth::Point reached{aircraft.state().latitudeDegrees, aircraft.state().longitudeDegrees};
        EXPECT_LT(earth::distanceNm(reached, expected), 0.05);
    }
}

// In a wind the aircraft holds its track with its nose into the wind and goes over the ground at the
// speed the wind leaves it; a heading it is given drifts it off downwind. The two agree both ways.
TEST(KinematicAircraft, AWindDriftsItAndChangesItsGroundSpeed) {
    const runner::Wind fromTheRight{180.0, 40.0}; // on a track of 90
    AircraftState start = cruising(90.0);
    start.wind = fromTheRight;
    KinematicAircraft aircraft(start);
    const double trueKt = aircraft.trueAirspeedKt();
    const double crab = std::asin(40.0 / trueKt) * 180.0 / M_PI;
    EXPECT_NEAR(aircraft.trueHeadingDegrees(), 90.0 + crab, 1e-9) << "nose into the wind";
    EXPECT_NEAR(aircraft.groundSpeedKt(), std::sqrt(trueKt * trueKt - 1600.0), 1e-9);
    EXPECT_NEAR(KinematicAircraft::trackForHeading(90.0 + crab, trueKt, fromTheRight), 90.0, 1e-9);
    EXPECT_NEAR(KinematicAircraft::trackForHeading(90.0, trueKt, fromTheRight),
                90.0 - std::atan(40.0 / trueKt) * 180.0 / M_PI, 1e-9)
        << "pointing east, it drifts north";
    for (const double windFrom : {0.0, 45.0, 200.0, 300.0}) {
        const runner::Wind wind{windFrom, 60.0};
        for (const double heading : {10.0, 123.0, 270.0}) {
            const double track = KinematicAircraft::trackForHeading(heading, trueKt, wind);
            AircraftState state = cruising(track);
            state.wind = wind;
            EXPECT_NEAR(earth::wrap180(KinematicAircraft(state).trueHeadingDegrees() - heading), 0.0, 1e-9)
                << windFrom << " " << heading;
        }
    }
    // A head wind of 50 kt: half an hour covers 25 NM less.
    start = cruising(90.0);
    start.wind = {90.0, 50.0};
    KinematicAircraft slowed(start);
    AircraftCommands straight;
    straight.indicatedAirspeedKt = 250.0;
    fly(slowed, straight, 1800.0, 0.5);
    const earth::Point expected = earth::destination({47.0, -122.0}, 90.0, (trueKt - 50.0) * 0.5);
    EXPECT_LT(earth::distanceNm({slowed.state().latitudeDegrees, slowed.state().longitudeDegrees}, expected),
              0.05);
}

// Turns go the shorter way, at the rate the bank limit allows, and end on the track asked for.
TEST(KinematicAircraft, TurnsTheShortWayWithinTheBankLimit) {
    const struct {
        double from, to;
        double bankLimit;
        double turnDegrees; // right positive
    } cases[] = {{90.0, 180.0, 25.0, 90.0}, {90.0, 0.0, 25.0, -90.0},  {10.0, 350.0, 25.0, -20.0},
                 {350.0, 20.0, 15.0, 30.0}, {0.0, 179.0, 25.0, 179.0}, {0.0, 181.0, 25.0, -179.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        KinematicAircraft aircraft(cruising(c.from));
        AircraftCommands commands = level(c.to);
        commands.bankLimitDegrees = c.bankLimit;
        double largestBank = 0.0, turned = 0.0, previous = c.from, seconds = 0.0;
        while (seconds < 600.0 &&
               std::fabs(earth::wrap180(aircraft.state().trueTrackDegrees - c.to)) > 0.01) {
            aircraft.step(commands, 0.1);
            seconds += 0.1;
            largestBank = std::max(largestBank, std::fabs(aircraft.state().bankDegrees));
            turned += earth::wrap180(aircraft.state().trueTrackDegrees - previous);
            previous = aircraft.state().trueTrackDegrees;
        }
        EXPECT_NEAR(turned, c.turnDegrees, 0.5);
        EXPECT_LE(largestBank, c.bankLimit + 1e-9);
        // No faster than a coordinated turn at the bank limit allows.
        const double trueMetresPerSecond =
            KinematicAircraft::trueFromIndicatedKt(250.0, 10000.0) * 1852.0 / 3600.0;
        const double fastestRate =
            earth::degrees(9.80665 * std::tan(earth::radians(c.bankLimit)) / trueMetresPerSecond);
        EXPECT_GE(seconds, std::fabs(c.turnDegrees) / fastestRate);
        fly(aircraft, commands, 30.0);
        EXPECT_NEAR(earth::wrap180(aircraft.state().trueTrackDegrees - c.to), 0.0, 0.05) << "no swing past";
        EXPECT_NEAR(aircraft.state().bankDegrees, 0.0, 0.5);
    }
}

// Climbing through the winds aloft, the aircraft flies in the wind of its height: its nose turns into
// it and its ground speed follows it.
TEST(KinematicAircraft, FliesInTheWindOfItsHeight) {
    const runner::WindsAloft winds({{8000.0, {180.0, 20.0}}, {14000.0, {240.0, 80.0}}});
    KinematicAircraft aircraft(cruising(90.0), winds);
    EXPECT_NEAR(aircraft.state().wind.fromTrueDegrees, 200.0, 1e-9) << "a third of the way up at the start";
    EXPECT_NEAR(aircraft.state().wind.speedKt, 40.0, 1e-9);
    AircraftCommands commands = level(90.0);
    commands.verticalSpeedFpm = 2000.0;
    double lastSpeed = aircraft.state().wind.speedKt;
    for (int second = 0; second < 180; ++second) {
        aircraft.step(commands, 1.0);
        const runner::Wind expected = winds.at(aircraft.state().altitudeFt);
        ASSERT_NEAR(aircraft.state().wind.fromTrueDegrees, expected.fromTrueDegrees, 1e-9) << second;
        ASSERT_NEAR(aircraft.state().wind.speedKt, expected.speedKt, 1e-9) << second;
        ASSERT_GE(aircraft.state().wind.speedKt, lastSpeed) << "stronger with height";
        lastSpeed = aircraft.state().wind.speedKt;
    }
    EXPECT_GT(aircraft.state().altitudeFt, 14000.0);
    EXPECT_EQ(aircraft.state().wind.speedKt, 80.0) << "above the highest layer, its wind";
    const double trueKt = aircraft.trueAirspeedKt();
    const double across = 80.0 * std::sin(earth::radians(240.0 - 90.0));
    EXPECT_NEAR(aircraft.trueHeadingDegrees(), 90.0 + earth::degrees(std::asin(across / trueKt)), 0.05);
}

// The rate of turn is the bank's at the true airspeed, right positive; none on the ground.
TEST(KinematicAircraft, TurnsAtTheRateOfItsBank) {
    AircraftState state = cruising(90.0);
    for (const double bank : {-25.0, 0.0, 10.0, 25.0}) {
        state.bankDegrees = bank;
        const KinematicAircraft aircraft(state);
        const double speed = aircraft.trueAirspeedKt() * runner::metresPerSecondPerKnot;
        EXPECT_NEAR(aircraft.turnRateDegreesPerSecond(),
                    earth::degrees(9.80665 * std::tan(earth::radians(bank)) / speed), 1e-9)
            << bank;
    }
    state.onGround = true;
    EXPECT_EQ(KinematicAircraft(state).turnRateDegreesPerSecond(), 0.0);
}

TEST(KinematicAircraft, ClimbsAndDescendsWithBoundedVerticalAcceleration) {
    KinematicAircraft aircraft(cruising());
    AircraftCommands commands = level(90.0);
    commands.verticalSpeedFpm = 2400.0;
    aircraft.step(commands, 1.0);
    EXPECT_NEAR(aircraft.state().verticalSpeedFpm, 300.0, 1e-9) << "300 ft/min per second";
    fly(aircraft, commands, 59.0);
    EXPECT_DOUBLE_EQ(aircraft.state().verticalSpeedFpm, 2400.0);
    // 8 s to reach the rate (losing 8 x 1200 / 60 ft against a step), then 2400 ft/min.
    EXPECT_NEAR(aircraft.state().altitudeFt, 10000.0 + 2400.0 - 160.0, 5.0);
    commands.verticalSpeedFpm = -1500.0;
    fly(aircraft, commands, 60.0);
    EXPECT_DOUBLE_EQ(aircraft.state().verticalSpeedFpm, -1500.0);
}

TEST(KinematicAircraft, SpeedFollowsTheAutothrottleOrTheThrust) {
    // The autothrottle: at most 2 kt/s toward the speed asked for.
    KinematicAircraft held(cruising());
    AircraftCommands commands = level(90.0);
    commands.indicatedAirspeedKt = 290.0;
    fly(held, commands, 10.0);
    EXPECT_NEAR(held.state().indicatedAirspeedKt, 270.0, 0.01);
    EXPECT_EQ(held.state().throttle, 1.0) << "the levers went forward";
    fly(held, commands, 30.0);
    EXPECT_NEAR(held.state().indicatedAirspeedKt, 290.0, 0.01);
    EXPECT_NEAR(held.state().throttle, KinematicAircraft::throttleForVerticalSpeed(0.0), 1e-6) << "and back";

    // Levers alone: full thrust in level flight accelerates, idle slows down, never below 120 kt.
    const struct {
        double lever;
        bool faster;
    } cases[] = {{1.0, true}, {0.0, false}};
    for (const auto& c : cases) {
        KinematicAircraft aircraft(cruising());
        AircraftCommands levers;
        levers.trueTrackDegrees = 90.0;
        levers.throttle = c.lever;
        fly(aircraft, levers, 20.0);
        EXPECT_EQ(aircraft.state().indicatedAirspeedKt > 250.0, c.faster) << c.lever;
        fly(aircraft, levers, 600.0);
        EXPECT_GE(aircraft.state().indicatedAirspeedKt, 120.0);
        EXPECT_LE(aircraft.state().indicatedAirspeedKt, 360.0);
    }
}

// The fuel burnt is what the engines' flows add up to; the weight goes down with it.
TEST(KinematicAircraft, BurnsTheFuelTheEnginesFlow) {
    KinematicAircraft aircraft(cruising());
    AircraftCommands commands;
    commands.trueTrackDegrees = 90.0;
    commands.throttle = 0.8;
    double flowed = 0.0;
    for (int i = 0; i < 600; ++i) {
        aircraft.step(commands, 0.5);
        flowed += (aircraft.state().fuelFlowKgPerSecond[0] + aircraft.state().fuelFlowKgPerSecond[1]) * 0.5;
    }
    EXPECT_NEAR(20000.0 - aircraft.state().fuelKg, flowed, 1e-6);
    EXPECT_NEAR(aircraft.state().n1Percent[0], 22.0 + 78.0 * 0.8, 0.1) << "spooled up";
    EXPECT_NEAR(aircraft.state().fuelFlowKgPerSecond[0], KinematicAircraft::fuelFlowKgPerSecond(84.4), 0.01);
    EXPECT_DOUBLE_EQ(aircraft.totalWeightKg(), 140000.0 + aircraft.state().fuelKg);

    AircraftState dry = cruising();
    dry.fuelKg = 1.0;
    KinematicAircraft empty(dry);
    fly(empty, commands, 60.0);
    EXPECT_EQ(empty.state().fuelKg, 0.0) << "never below empty";
    EXPECT_EQ(empty.state().fuelFlowKgPerSecond[0], 0.0) << "the engines stop without fuel";
}

TEST(KinematicAircraft, StaysPutOnTheGroundWithItsEnginesRunning) {
    AircraftState parked = cruising();
    parked.onGround = true;
    parked.indicatedAirspeedKt = 0.0;
    parked.throttle = 0.0;
    KinematicAircraft aircraft(parked);
    fly(aircraft, level(180.0), 60.0);
    EXPECT_EQ(aircraft.state().latitudeDegrees, 47.0);
    EXPECT_EQ(aircraft.state().longitudeDegrees, -122.0);
    EXPECT_EQ(aircraft.state().trueTrackDegrees, 90.0);
    EXPECT_LT(aircraft.state().fuelKg, 20000.0) << "idle burns fuel";
    EXPECT_NEAR(aircraft.state().n1Percent[1], 22.0, 0.1);
}

} // namespace
