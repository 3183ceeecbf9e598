// VNAV with the real performance object: armed when predictions exist, engaged above 400 ft by the
// VNAV phase, lost with one message when the predictions go, and the speed window that the speed
// knob opens and closes. The performance object's own phase logic is not part of these tests: the
// frames run the simulator's part and the autopilot's update.
#include "tests/core/systems/AutoPilotFixture.h"
#include "tests/perf/model/PerformanceFixture.h"

using namespace VorlundQ8;
using namespace autopilottest;

namespace {

class AutoPilotVnavTest : public AutoPilotTestOn<perftest::PerformanceTest> {
protected:
    // A route with predictions, the flight director on in the air, VNAV armed.
    void armVnav() {
        start();
        activateRoute({60.0, 60.0}, 0.0, 0.0);
        enterPerfInit(35000.0);
        ASSERT_TRUE(performance().predictionsAvailable(activeRoute()));
        flyAt(2567.0f);                           // 3000 ft indicated
        standin::setFloat(radioAltitude, 300.0f); // below 400 ft VNAV stays armed
        standin::setInt("anim/33/switch", 0);
        standin::setInt("anim/34/switch", 0);
        autopilotFrame();
        standin::setInt("anim/17/button", 1 - standin::getInt("anim/17/button"));
        autopilotFrame();
        ASSERT_EQ(modes().pitchArmed, 4);
        ASSERT_EQ(fms_->page_manager_.currentMessage(), "");
    }
    void autopilotFrame() {
        standin::step(1);
        autopilot().update(0.25f, activeRoute());
    }
};

TEST_F(AutoPilotVnavTest, EngagesByPhaseAbove400Feet) {
    armVnav();
    const struct {
        VnavPhase phase;
        float mcpAltitude, radioAltitude;
        int pitchMode, autothrottle, function;
    } cases[] = {
        {VnavPhase::Climb, 20000.0f, 1000.0f, 4, 1, LevelChangeBit},
        {VnavPhase::Takeoff, 20000.0f, 400.0f, -1, -1, 0}, // armed until above 400 ft
        {VnavPhase::ClimbAbove10000, 3050.0f, 1000.0f, 5, 4, AltitudeHoldBit},
        {VnavPhase::Cruise, 35000.0f, 1000.0f, 3, 4, AltitudeHoldBit},
        {VnavPhase::Descent, 2000.0f, 1000.0f, 3, 4, VerticalSpeedBit},
        {VnavPhase::Descent, 2950.0f, 1000.0f, 5, 4, AltitudeHoldBit},
        {VnavPhase::Approach, 2000.0f, 1000.0f, -1, -1, 0}, // never on the approach
    };
    for (const auto& c : cases) {
        standin::setInt("Orlavex/ap/pitch_mode_armed", 4);
        standin::setInt("Orlavex/ap/pitch_mode_engaged", -1);
        standin::setInt("Orlavex/ap/at_mode", -1);
        standin::setInt(autopilotState, 0);
        standin::setFloat("Orlavex/ap/alt_act", c.mcpAltitude);
        standin::setFloat(radioAltitude, c.radioAltitude);
        performanceState().setVnavPhase(c.phase);
        autopilotFrame();
        autopilotFrame();
        const int phase = static_cast<int>(c.phase);
        EXPECT_EQ(modes().pitchEngaged, c.pitchMode) << "phase " << phase;
        EXPECT_EQ(modes().pitchArmed, c.pitchMode == -1 ? 4 : -1) << "phase " << phase;
        EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), c.autothrottle) << "phase " << phase;
        EXPECT_EQ(functions() & ~AutothrottleBit, c.function) << "phase " << phase;
        EXPECT_EQ(functions() & AutothrottleBit, c.autothrottle == 4 ? AutothrottleBit : 0)
            << "phase " << phase;
        EXPECT_EQ(standin::getFloat("lamps/254"), 1.0f) << "VNAV lamp, phase " << phase;
    }
}

// Losing the predictions in VNAV SPD gives FLCH SPD with THR; in VNAV PTH or ALT, ALT when the
// simulator holds its altitude and V/S otherwise; one message each time.
TEST_F(AutoPilotVnavTest, LosingThePredictionsRevertsWithOneMessage) {
    armVnav();
    const struct {
        int vnavMode, functions, pitchMode, autothrottle;
    } cases[] = {{4, LevelChangeBit, 8, 0}, {3, AltitudeHoldBit, 1, 4}, {5, VerticalSpeedBit, 2, 4}};
    for (const auto& c : cases) {
        performanceState().setPredictionPassFailed(false);
        performanceState().setVnavPhase(VnavPhase::Cruise);
        standin::setInt("Orlavex/ap/pitch_mode_armed", -1);
        standin::setInt("Orlavex/ap/pitch_mode_engaged", c.vnavMode);
        standin::setInt("Orlavex/ap/at_mode", 4);
        standin::setInt(autopilotState, c.functions);
        while (fms_->page_manager_.hasMessages())
            fms_->page_manager_.popMessage();
        autopilotFrame();
        ASSERT_EQ(modes().pitchEngaged, c.vnavMode);
        performanceState().setPredictionPassFailed(true);
        autopilotFrame();
        EXPECT_EQ(modes().pitchEngaged, c.pitchMode) << c.vnavMode;
        EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), c.autothrottle) << c.vnavMode;
        EXPECT_EQ(fms_->page_manager_.currentMessage(), "PERF/VNAV UNAVAILABLE") << c.vnavMode;
        fms_->page_manager_.popMessage();
        autopilotFrame();
        autopilotFrame();
        EXPECT_FALSE(fms_->page_manager_.hasMessages()) << "once, " << c.vnavMode;
    }
    standin::setInt("anim/17/button", 1 - standin::getInt("anim/17/button"));
    autopilotFrame();
    EXPECT_EQ(modes().pitchArmed, -1) << "VNAV does not arm without predictions";
    EXPECT_EQ(fms_->page_manager_.currentMessage(), "PERF/VNAV UNAVAILABLE");
}

// On the descent path VNAV flies the required vertical speed down to its floor, never down from at or
// below it: an aircraft levelled lower before an AT OR ABOVE constraint waits there.
TEST_F(AutoPilotVnavTest, DescentPathNeverDescendsFromAtOrBelowTheFloor) {
    armVnav();
    standin::setFloat(radioAltitude, 3000.0f);
    standin::setFloat("Orlavex/ap/alt_act", 2000.0f);
    const struct {
        float altitudeFt;
        double floorFt, requiredFpm;
        float dialFpm;
    } cases[] = {
        {6000.0f, 5000.0, -800.0, -800.0f}, // above the floor
        {5000.0f, 5000.0, -800.0, 0.0f},    // at it
        {4800.0f, 5000.0, -800.0, 0.0f},    // levelled lower before it
        {4800.0f, 0.0, -800.0, -800.0f},    // no floor ahead
    };
    for (const auto& c : cases) {
        route1().setAltitudeConstraint(1, units::Feet(c.floorFt),
                                       c.floorFt > 0 ? Corvane::Navigation::AltitudeRestriction::AtOrAbove
                                                     : Corvane::Navigation::AltitudeRestriction::None);
        ASSERT_EQ(performance().descentTargetAltitude(activeRoute()), c.floorFt);
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", c.altitudeFt);
        performanceState().setVnavPhase(VnavPhase::Descent);
        performanceState().setRequiredVerticalSpeed(c.requiredFpm);
        standin::setInt("Orlavex/ap/pitch_mode_armed", -1);
        standin::setInt("Orlavex/ap/pitch_mode_engaged", 3);
        standin::setInt(autopilotState, VerticalSpeedBit);
        autopilotFrame();
        ASSERT_EQ(modes().pitchEngaged, 3) << c.altitudeFt;
        EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/vvi_dial_fpm"), c.dialFpm)
            << c.altitudeFt << " ft, floor " << c.floorFt;
    }
}

// A cruise climb leaves the cruise level as a climb leaves a level-off: in VNAV SPD when the MCP
// altitude lies above, else level in VNAV PTH; and it levels at an MCP altitude below the cruise altitude
// in VNAV ALT, at the cruise altitude in VNAV PTH.
TEST_F(AutoPilotVnavTest, ACruiseClimbLeavesTheLevelAsAClimbDoes) {
    armVnav(); // cruise altitude 35000 ft
    standin::setFloat(radioAltitude, 3000.0f);
    const struct {
        int pitchMode;
        float heldFt, mcpAltitude;
        int expectedPitchMode, autothrottle;
    } cases[] = {
        {3, 3000.0f, 20000.0f, 4, 1},  // level at the old cruise altitude, the MCP altitude above
        {3, 3000.0f, 3000.0f, 3, 4},   // the MCP altitude at the level
        {4, 20000.0f, 20000.0f, 5, 4}, // captured at the MCP altitude, below the cruise altitude
        {4, 35000.0f, 35000.0f, 3, 4}, // captured at the cruise altitude
    };
    for (const auto& c : cases) {
        performanceState().setVnavPhase(VnavPhase::CruiseClimb);
        standin::setInt("Orlavex/ap/pitch_mode_armed", -1);
        standin::setInt("Orlavex/ap/pitch_mode_engaged", c.pitchMode);
        standin::setInt("Orlavex/ap/at_mode", c.pitchMode == 4 ? 1 : 4);
        standin::setInt(autopilotState, AltitudeHoldBit);
        standin::setFloat("sim/cockpit/autopilot/current_altitude", c.heldFt);
        standin::setFloat("Orlavex/ap/alt_act", c.mcpAltitude);
        autopilotFrame();
        EXPECT_EQ(modes().pitchEngaged, c.expectedPitchMode) << c.pitchMode << " at " << c.heldFt;
        EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), c.autothrottle) << c.pitchMode << " at " << c.heldFt;
    }
}

// In VNAV the speed window is blank and the dial flies the VNAV speed; the speed knob opens the window
// on the present target (an MCP speed intervention), a second push closes it again.
TEST_F(AutoPilotVnavTest, SpeedKnobOpensAndClosesTheWindowInVnav) {
    armVnav();
    standin::setFloat(radioAltitude, 1000.0f);
    standin::setFloat("Orlavex/ap/alt_act", 20000.0f);
    performanceState().setVnavPhase(VnavPhase::Climb);
    autopilotFrame();
    autopilotFrame();
    ASSERT_EQ(modes().pitchEngaged, 4);
    const float vnavSpeed = static_cast<float>(performance().climbTargetSpeed(activeRoute()));
    EXPECT_GT(vnavSpeed, 100.0f);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach"), vnavSpeed);
    EXPECT_EQ(standin::getInt("Orlavex/mcp/speed/label"), 0);
    EXPECT_EQ(std::string(standin::getBytes("Orlavex/mcp/speed/text").c_str()), "    ");

    standin::setInt("anim/186/button", 1 - standin::getInt("anim/186/button"));
    autopilotFrame();
    EXPECT_TRUE(performance().speedIntervention().mcpSpeedWindowOpen);
    EXPECT_FALSE(performance().speedIntervention().cduSpeedSelected);
    EXPECT_EQ(performance().speedIntervention().selectedSpeedKt, static_cast<int>(vnavSpeed));
    EXPECT_EQ(standin::getInt("Orlavex/mcp/speed/label"), 1);
    standin::commandOnce("Zqv/spacial1");
    autopilotFrame();
    EXPECT_EQ(performance().speedIntervention().selectedSpeedKt, static_cast<int>(vnavSpeed) + 1);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach"),
              standin::getFloat("Orlavex/ap/spd_act"));

    standin::setInt("anim/186/button", 1 - standin::getInt("anim/186/button"));
    autopilotFrame();
    autopilotFrame();
    EXPECT_FALSE(performance().speedIntervention().mcpSpeedWindowOpen);
    EXPECT_EQ(standin::getInt("Orlavex/mcp/speed/label"), 0);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach"), vnavSpeed);
}

// The altitude knob's push deletes the constraint between the aircraft and the MCP altitude from the
// active route: in the descent the first AT OR ABOVE above it.
TEST_F(AutoPilotVnavTest, AltitudeKnobPushDeletesTheConstraintInTheWay) {
    armVnav();
    Corvane::Navigation::FlightRoute& rte = route();
    rte.setAltitudeConstraint(1, units::Feet(8000), Corvane::Navigation::AltitudeRestriction::AtOrAbove);
    performanceState().setVnavPhase(VnavPhase::Descent);
    standin::setFloat("Orlavex/ap/alt_act", 9000.0f);
    standin::setInt("anim/184/button", 1 - standin::getInt("anim/184/button"));
    autopilotFrame();
    EXPECT_EQ(rte.waypoints()[1].restriction().altitude_restriction1_ft_.m_rep, 8000)
        << "below the MCP altitude";
    standin::setFloat("Orlavex/ap/alt_act", 5000.0f);
    standin::setInt("anim/184/button", 1 - standin::getInt("anim/184/button"));
    autopilotFrame();
    EXPECT_EQ(rte.waypoints()[1].restriction().altitude_restriction1_ft_.m_rep, 0);
    EXPECT_EQ(rte.waypoints()[1].restriction().altitude_restriction_type_,
              Corvane::Navigation::AltitudeRestriction::None);
}

} // namespace
