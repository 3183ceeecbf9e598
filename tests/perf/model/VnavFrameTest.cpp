#include "tests/perf/model/PerformanceFixture.h"

#include "perf/Airspeeds.h"
#include "tests/kit/FlightRoutePlanted.h"

#include <cmath>

using namespace VorlundQ8;

namespace {

class VnavFrameTest : public perftest::PerformanceTest {
protected:
    void SetUp() override {
        PerformanceTest::SetUp();
        standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", 0);
    }
    int phase() { return static_cast<int>(performance().vnavPhase()); }
    int mode() { return publishedInt("thrust_limit_mode"); }
};

// A flight through every phase and the thrust-limit modes it meets, one altitude per frame.
TEST_F(VnavFrameTest, ScriptedProfileThroughThePhasesAndThrustLimits) {
    start(11550);
    FMSPerformance& p = performance();
    activateRoute({150, 300, 150});
    enterPerfInit(35000);
    standin::setFloat("Orlavex/ap/alt_act", 35000);
    setAirborne(true);
    struct Step {
        float altitude, radioHeight;
        int phase, mode;
    };
    const Step steps[] = {
        {500, 500, 0, 1},   // take-off thrust
        {1000, 1000, 0, 1}, // at the acceleration and thrust-reduction heights, not above
        {1001, 1001, 1, 7}, // above both: climb, the armed climb rating
        {10000, 9000, 1, 7},  {10001, 9001, 2, 7},   // above 10000 ft
        {34899, 30000, 2, 7}, {34900, 30000, 3, 11}, // within 100 ft of the cruise altitude: cruise thrust
    };
    for (const auto& s : steps) {
        setAltitude(s.altitude, s.radioHeight);
        frames(1);
        EXPECT_EQ(phase(), s.phase) << s.altitude;
        EXPECT_EQ(mode(), s.mode) << s.altitude;
    }
    // The N1 of cruise thrust: climb N1 x 0.91 x 1.08 at this version, heavier than 300 t x 1.03.
    const float cruiseN1 = clampN1(static_cast<float>(p.climbN1(34900, 0) * 0.91 * 1.08));
    EXPECT_FLOAT_EQ(published("thrust_limit_value"), cruiseN1);
    standin::setFloat("sim/flightmodel/weight/m_total", 310000);
    frames(1);
    EXPECT_FLOAT_EQ(published("thrust_limit_value"),
                    clampN1(static_cast<float>(p.climbN1(34900, 0) * 0.91 * 1.08 * 1.03)));

    // Past the top of descent: the descent waits for the MCP altitude to be set lower.
    route().setActiveWaypointIndex(3);
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 590.0 / 60.0);
    frames(3);
    ASSERT_LT(route().distanceToTopOfDescent().m_rep, 1.0);
    EXPECT_EQ(phase(), 3);
    standin::setFloat("Orlavex/ap/alt_act", 34900);
    frames(1);
    EXPECT_EQ(phase(), 3) << "100 ft below the cruise altitude is not enough";
    standin::setFloat("Orlavex/ap/alt_act", 34899);
    setAltitude(34000, 2600);
    frames(1);
    EXPECT_EQ(phase(), 5);
    standin::setFloat("sim/flightmodel/position/groundspeed", 120);
    setAltitude(2400, 2499);
    frames(1);
    EXPECT_EQ(phase(), 6);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_copilot"), 29.921f);
    // Nothing but a go-around or the end of the flight leaves the approach.
    setAltitude(5000, 4000);
    frames(2);
    EXPECT_EQ(phase(), 6);
}

TEST_F(VnavFrameTest, ClimbThrustFactorsByModeAltitudeAndVersion) {
    struct Case {
        int version, mode;
        float altitude;
        double factor; // on the climb N1, or on the maximum continuous N1 for mode 10
    };
    const Case cases[] = {
        {9700, 7, 15000, 0.915},       {11550, 7, 15000, 0.915 * 1.07},
        {11550, 7, 8000, 1.07},        {11550, 8, 15000, 0.96 * 0.94 * 1.07},
        {11550, 9, 9000, 0.88 * 1.07}, {11550, 10, 30000, 1.08},
        {9700, 10, 30000, 1.0},
    };
    for (const auto& c : cases) {
        start(c.version);
        FMSPerformance& p = performance();
        setAltitude(c.altitude, c.altitude);
        performanceState().setVnavPhase(VnavPhase::ClimbAbove10000);
        p.setCruiseAltitude(41000);
        standin::setInt("Orlavex/fms/thrust_limit_mode", c.mode);
        frames(1);
        const double base = c.mode == 10 ? p.maxContinuousN1(c.altitude, 0) : p.climbN1(c.altitude, 0);
        EXPECT_NEAR(published("thrust_limit_value"), clampN1(static_cast<float>(base * c.factor)), 1e-3)
            << c.version << " mode " << c.mode;
        fms_.reset();
    }
}

TEST_F(VnavFrameTest, ClimbDeratesWashOutWithAltitude) {
    start();
    performance().setCruiseAltitude(41000);
    performance().setThrustLimitMode(ThrustLimitModes::Mode::Climb2);
    setAltitude(17000, 17000);
    frames(1);
    EXPECT_EQ(mode(), 9);
    setAltitude(17001, 17001);
    frames(1);
    EXPECT_EQ(mode(), 8);
    setAltitude(24001, 24001);
    frames(1);
    EXPECT_EQ(mode(), 7) << "one step per frame";
    // Above the climb table a look-up fails: the warning bit, the N1 kept.
    const float kept = published("thrust_limit_value");
    setAltitude(44000, 44000);
    frames(1);
    EXPECT_EQ(published("thrust_limit_value"), kept);
    EXPECT_NE(publishedInt("warn_flags") & WarnPerformanceFailed, 0);
}

TEST_F(VnavFrameTest, CruiseBelowTenThousandSkipsTheHighClimbPhase) {
    start();
    activateRoute({50, 50});
    enterPerfInit(8000);
    setAirborne(true);
    setAltitude(1500, 1500);
    frames(1);
    EXPECT_EQ(phase(), 1);
    setAltitude(7950, 7000);
    frames(1);
    EXPECT_EQ(phase(), 3);
}

// At the top of descent (the aircraft on the last leg, past the point) with the MCP still at the cruise
// altitude.
TEST_F(VnavFrameTest, ResetMcpAltitudeIsPostedOncePerFlight) {
    start();
    activateRoute({150, 150});
    enterPerfInit(30000);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    standin::setFloat("Orlavex/ap/alt_act", 30000);
    setAltitude(30000, 29000);
    route().setActiveWaypointIndex(2);
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 290.0 / 60.0);
    frames(3);
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(fms_->page_manager_.currentMessage(), "RESET MCP ALT");
    fms_->page_manager_.popMessage();
    frames(3);
    EXPECT_FALSE(fms_->page_manager_.hasMessages());
    // The next flight, on a route of its own, asks again.
    performance().reset();
    route().clear();
    activateRoute({150, 150});
    route().setActiveWaypointIndex(2);
    enterPerfInit(30000);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    frames(3);
    EXPECT_EQ(fms_->page_manager_.currentMessage(), "RESET MCP ALT");
}

// The descent starts at the top of descent, not where none is known yet: with no cruise altitude
// (an airborne start before PERF INIT), nor before the frame's pass has placed the point after the
// cruise altitude is entered or the route is edited. With the MCP altitude set below the cruise
// altitude, the phase stays cruise and no RESET MCP ALT is asked for until the point.
TEST_F(VnavFrameTest, TheDescentWaitsForTheTopOfDescentToBePlaced) {
    start();
    activateRoute({150, 150});
    setAirborne(true);
    setAltitude(30000, 29000);
    standin::setFloat("Orlavex/ap/alt_act", 30000);
    frames(2);
    EXPECT_EQ(phase(), 3) << "no cruise altitude: cruise at once";
    EXPECT_FALSE(fms_->page_manager_.hasMessages()) << fms_->page_manager_.currentMessage();

    standin::setFloat("Orlavex/ap/alt_act", 10000);
    performance().setCruiseAltitude(30000);
    frames(1);
    EXPECT_EQ(phase(), 3) << "the cruise altitude entered, the rest of PERF INIT not yet";
    performance().setCostIndex(100);
    performance().setReserves(5000);
    frames(1);
    EXPECT_EQ(phase(), 3) << "PERF INIT filled";
    ASSERT_GT(route().distanceToTopOfDescent().m_rep, 100.0);

    route().deleteWaypoint(1);
    frames(1);
    EXPECT_EQ(phase(), 3) << "a waypoint deleted";
    EXPECT_FALSE(fms_->page_manager_.hasMessages()) << fms_->page_manager_.currentMessage();

    route().setActiveWaypointIndex(1);
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 290.0 / 60.0);
    frames(2);
    EXPECT_EQ(phase(), 5) << "past the top of descent";

    // Predictions that fail from the first pass on place no point: the crew has none to wait for.
    performanceState().setVnavPhase(VnavPhase::Cruise);
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(
        route(), Corvane::Navigation::VerticalPointKind::TopOfDescent) =
        Corvane::Navigation::FlightRoute::VerticalPointInfo();
    performance().setCruiseAltitude(45000);
    frames(1);
    ASSERT_TRUE(performance().predictionPassFailed());
    frames(1);
    EXPECT_EQ(phase(), 5) << "failed predictions";
}

// In cruise the cruise altitude is flown: raised above the aircraft (the MCP altitude pushed through, a
// CRZ ALT entry) the phase is the cruise climb until within 100 ft of it, under the cruise thrust
// limit, and so again when the aircraft is left below it. A cruise altitude below the aircraft, which
// no phase of the cruise descends to, is refused there; the climb takes it.
TEST_F(VnavFrameTest, ACruiseAltitudeAboveTheAircraftInCruiseIsACruiseClimb) {
    start();
    activateRoute({150, 300, 150});
    enterPerfInit(22000);
    standin::setFloat("Orlavex/ap/alt_act", 22000);
    setAirborne(true);
    setAltitude(22000, 21000);
    frames(1);
    ASSERT_EQ(phase(), 3);
    standin::setFloat("Orlavex/ap/alt_act", 26000);
    EXPECT_FALSE(performance().altitudeIntervention(activeRoute(), 26000));
    ASSERT_EQ(performance().cruiseAltitudeFt(), 26000);
    const struct {
        float altitude;
        int phase;
    } steps[] = {{22000, 4}, {25899, 4}, {25900, 3}, {26000, 3}, {25000, 4}};
    for (const auto& s : steps) {
        setAltitude(s.altitude, s.altitude - 1000);
        frames(1);
        EXPECT_EQ(phase(), s.phase) << s.altitude;
        EXPECT_EQ(mode(), 11) << s.altitude;
    }
    EXPECT_FALSE(performance().acceptsCruiseAltitude(24800)) << "cruise climb at 25000 ft";
    EXPECT_TRUE(performance().acceptsCruiseAltitude(24900));
    performanceState().setVnavPhase(VnavPhase::Cruise);
    EXPECT_FALSE(performance().acceptsCruiseAltitude(24800)) << "cruise at 25000 ft";
    performanceState().setVnavPhase(VnavPhase::ClimbAbove10000);
    EXPECT_TRUE(performance().acceptsCruiseAltitude(24800)) << "climb at 25000 ft";
}

TEST_F(VnavFrameTest, FlapManoeuvreSpeedsByFlapAngleAndLandingFlap) {
    start();
    FMSPerformance& p = performance();
    const REFSPEEDS ref = p.referenceSpeeds(220000);
    const float none = -1;
    struct Case {
        float flap;
        int landingFlap; // with a VREF selected; 0 none
        float va, vf1, vf5, vf15, vf20, vf25;
    };
    const Case cases[] = {
        {0.9f, 0, ref.vref30 + 80, ref.vref30 + 60, none, none, none, none},
        {1, 0, ref.vref30 + 80, ref.vref30 + 60, ref.vref30 + 40, none, none, none},
        {5, 0, none, ref.vref30 + 60, ref.vref30 + 40, ref.vref30 + 20, none, none},
        {15, 0, none, none, ref.vref30 + 40, ref.vref30 + 20, none, none},
        {20, 0, none, none, none, ref.vref30 + 20, none, none},
        {25, 30, none, none, none, none, ref.vref20, ref.vref25},
        {30, 25, none, none, none, none, ref.vref20, none},
        {30, 20, none, none, none, none, none, none},
    };
    setAltitude(3000, 3000);
    for (const auto& c : cases) {
        setFlaps(c.flap);
        if (c.landingFlap != 0)
            p.setLandingFlap(c.landingFlap, 140);
        else
            standin::setFloat("Orlavex/fms/vref", -1);
        frames(1);
        EXPECT_FLOAT_EQ(published("va"), c.va) << c.flap;
        EXPECT_FLOAT_EQ(published("vf1"), c.vf1) << c.flap;
        EXPECT_FLOAT_EQ(published("vf5"), c.vf5) << c.flap;
        EXPECT_FLOAT_EQ(published("vf15"), c.vf15) << c.flap;
        EXPECT_FLOAT_EQ(published("vf20"), c.vf20) << c.flap << "/" << c.landingFlap;
        EXPECT_FLOAT_EQ(published("vf25"), c.vf25) << c.flap << "/" << c.landingFlap;
        EXPECT_EQ(published("vf30"), none);
    }
    // From 20000 ft all eleven go.
    standin::setFloat("Orlavex/fms/v1", 140);
    setAltitude(20000, 20000);
    frames(1);
    for (const char* name : {"v1", "vr", "v2", "va", "vf1", "vf5", "vf15", "vf20", "vf25", "vf30", "vref"})
        EXPECT_EQ(published(name), none) << name;
}

TEST_F(VnavFrameTest, AirborneMinimumSpeedsFollowTheFlaps) {
    start();
    const REFSPEEDS ref = performance().referenceSpeeds(220000);
    struct Case {
        float flap, stall;
    };
    const Case cases[] = {{26, ref.vref30},      {25, ref.vref25},     {20, ref.vref20},
                          {15, ref.vref20 + 20}, {5, ref.vref20 + 40}, {1, ref.vref20 + 60}};
    setAltitude(3000, 3000);
    setFlaps(5);
    standin::setFloat("Orlavex/fms/v1", 140);
    frames(1);
    EXPECT_EQ(published("v1"), 140) << "on the ground the minimum speeds and V-speeds stay";
    EXPECT_EQ(published("vmin"), 109);
    setAirborne(true);
    for (const auto& c : cases) {
        setFlaps(c.flap);
        frames(1);
        EXPECT_FLOAT_EQ(published("vminmaneuver"), c.stall / 1.2f) << c.flap;
        EXPECT_FLOAT_EQ(published("vmin"), c.stall / 1.2f / 1.1f) << c.flap;
    }
    EXPECT_EQ(published("v1"), 140) << "flaps out and no landing speed: V1 stays";
    setFlaps(0);
    frames(1);
    EXPECT_EQ(published("v1"), -1);
}

TEST_F(VnavFrameTest, MaximumOperatingSpeedIsMach089AtAltitude) {
    start();
    setAltitude(35000, 35000);
    frames(1);
    float calibrated = 0;
    machToAirspeeds(35000, 0.89f, &calibrated);
    EXPECT_FLOAT_EQ(published("vmo"), calibrated);
    EXPECT_LT(calibrated, 330);
    setAltitude(20000, 20000);
    frames(1);
    EXPECT_EQ(published("vmo"), 330);
}

// In descent: the rate that reaches the active waypoint's predicted altitude, and the deviation
// from the straight path between the two waypoints' predicted altitudes.
TEST_F(VnavFrameTest, DescentRateAndPathDeviation) {
    start();
    FMSPerformance& p = performance();
    Corvane::Navigation::FlightRoute& rte = activateRoute({60, 60, 60});
    rte.setActiveWaypointIndex(2); // WP1 -> WP2, 60 NM
    rte.setPredictedAltitude(1, units::Feet(20000));
    rte.setPredictedAltitude(2, units::Feet(14000));
    setAirborne(true);
    performanceState().setVnavPhase(VnavPhase::Descent);
    // 30 NM before WP2 at 360 kt: 5 minutes.
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 90.0 / 60.0);
    standin::setFloat("sim/flightmodel/position/groundspeed", static_cast<float>(360 / 1.9438444924406049));
    standin::setFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot", 15000);
    frames(1); // the present position reaches the route a frame after the IRS reads it
    struct Case {
        float altitude;
        bool descendNow;
        double rate;
    };
    // DES NOW holds until the next flight.
    const Case cases[] = {
        {17500, false, -700}, {45000, false, -6200}, {17500, true, -1000}, {45000, true, -5000}};
    for (const auto& c : cases) {
        if (c.descendNow)
            p.descendNow();
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", c.altitude);
        frames(1);
        EXPECT_NEAR(p.requiredVerticalSpeedFpm(), c.rate, 2) << c.altitude;
    }
    p.reset();
    performanceState().setVnavPhase(VnavPhase::Descent);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 17500);
    frames(1);
    EXPECT_NEAR(p.verticalTrackErrorFt(), 17500 - 17000, 5);
    // No ground speed: the values of the last frame stay, never infinite.
    standin::setFloat("sim/flightmodel/position/groundspeed", 0);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 16000);
    frames(1);
    EXPECT_NEAR(p.requiredVerticalSpeedFpm(), -700, 2);
    EXPECT_TRUE(std::isfinite(p.requiredVerticalSpeedFpm()));
    EXPECT_NEAR(p.verticalTrackErrorFt(), -1000, 5);
}

} // namespace
