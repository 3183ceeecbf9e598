// The MCP targets through the stand-in: the aircraft's knob commands with their repeat timing and
// steps, the windows' texts, the IAS/MACH conversion, TO/GA, the autothrottle's throttle law, and a
// knob command the aircraft does not have.
#include "tests/core/systems/AutoPilotFixture.h"

#include <cmath>
#include <string>

using namespace VorlundQ8;
using namespace autopilottest;

namespace {

std::string text(const std::string& dataRef) {
    return standin::getBytes(dataRef).c_str();
}
float value(const char* dataRef) {
    return standin::getFloat(dataRef);
}

constexpr const char* mcpHeading = "Orlavex/ap/hdg_act";
constexpr const char* mcpSpeed = "Orlavex/ap/spd_act";
constexpr const char* mcpAltitude = "Orlavex/ap/alt_act";
constexpr const char* mcpVerticalSpeed = "Orlavex/ap/vs_act";
constexpr const char* engagedPitch = "Orlavex/ap/pitch_mode_engaged";

// One step on the begin phase, none for the next 24 continue phases (one a frame while held), then one
// on every second continue phase; releasing starts the count again.
TEST_F(AutoPilotTest, AHeldKnobRepeatsAfterItsDelay) {
    start();
    standin::setFloat(mcpHeading, 100.0f);
    standin::commandBegin("Zqv/spacial4");
    EXPECT_EQ(value(mcpHeading), 101.0f);
    standin::step(24);
    EXPECT_EQ(value(mcpHeading), 101.0f);
    EXPECT_EQ(this->carried_.knob_repeat_count, 25);
    standin::step(1);
    EXPECT_EQ(value(mcpHeading), 102.0f) << "the 25th continue";
    standin::step(1);
    EXPECT_EQ(value(mcpHeading), 102.0f);
    standin::step(4);
    EXPECT_EQ(value(mcpHeading), 104.0f);
    standin::commandEnd("Zqv/spacial4");
    EXPECT_EQ(this->carried_.knob_repeat_count, 0);
    EXPECT_EQ(value(mcpHeading), 104.0f);
    standin::commandOnce("Zqv/spacial3");
    EXPECT_EQ(value(mcpHeading), 103.0f);
    EXPECT_EQ(standin::commandReachedSimulator("Zqv/spacial3"), 1) << "the command goes on";
}

TEST_F(AutoPilotTest, KnobStepsWrapAndStayInRange) {
    start();
    const struct {
        const char* command;
        const char* target;
        float before, after;
        int verticalSpeedSwitch, altitudeSwitch, pitchMode, speedIsMach;
    } cases[] = {
        {"Zqv/spacial4", mcpHeading, 359.0f, 0.0f, 1, 0, -1, 0},
        {"Zqv/spacial3", mcpHeading, 0.0f, 359.0f, 1, 0, -1, 0},
        {"Zqv/spacial3", mcpHeading, 0.5f, 359.5f, 1, 0, -1, 0},
        {"Zqv/spacial5", mcpVerticalSpeed, 12.0f, 15.0f, 0, 0, 9, 0},
        {"Zqv/spacial6", mcpVerticalSpeed, 12.0f, 5.0f, 0, 0, 9, 0},
        {"Zqv/spacial5", mcpVerticalSpeed, -7.0f, 0.0f, 0, 0, 9, 0},
        {"Zqv/spacial6", mcpVerticalSpeed, -7.0f, -10.0f, 0, 0, 9, 0},
        {"Zqv/spacial5", mcpVerticalSpeed, 988.0f, 990.0f, 0, 0, 9, 0},
        {"Zqv/spacial6", mcpVerticalSpeed, -988.0f, -990.0f, 0, 0, 9, 0},
        {"Zqv/spacial5", mcpVerticalSpeed, 7950.0f, 8000.0f, 1, 0, 2, 0},
        {"Zqv/spacial6", mcpVerticalSpeed, -5950.0f, -6000.0f, 1, 0, 2, 0},
        {"Zqv/spacial5", mcpVerticalSpeed, 1200.0f, 1200.0f, 1, 0, 1, 0}, // only in V/S or FPA
        {"Zqv/spacial1", mcpSpeed, 398.0f, 399.0f, 1, 0, -1, 0},
        {"Zqv/spacial1", mcpSpeed, 399.0f, 399.0f, 1, 0, -1, 0},
        {"Zqv/spacial2", mcpSpeed, 100.5f, 100.0f, 1, 0, -1, 0},
        {"Zqv/spacial1", mcpSpeed, 0.9495f, 0.95f, 1, 0, -1, 1},
        {"Zqv/spacial2", mcpSpeed, 0.4005f, 0.40f, 1, 0, -1, 1},
        {"Zqv/spacial8", mcpAltitude, 10050.0f, 11000.0f, 1, 1, -1, 0},
        {"Zqv/spacial7", mcpAltitude, 10050.0f, 9000.0f, 1, 1, -1, 0},
        {"Zqv/spacial8", mcpAltitude, 10050.0f, 10100.0f, 1, 0, -1, 0},
        {"Zqv/spacial7", mcpAltitude, 10050.0f, 9900.0f, 1, 0, -1, 0},
        {"Zqv/spacial8", mcpAltitude, 49900.0f, 50000.0f, 1, 1, -1, 0},
        {"Zqv/spacial7", mcpAltitude, 50.0f, 0.0f, 1, 0, -1, 0},
    };
    for (const auto& c : cases) {
        standin::setInt("anim/23/button", c.verticalSpeedSwitch);
        standin::setInt("anim/69/switch", c.altitudeSwitch);
        standin::setInt(engagedPitch, c.pitchMode);
        standin::setInt("sim/cockpit/autopilot/airspeed_is_mach", c.speedIsMach);
        standin::setFloat(c.target, c.before);
        standin::commandOnce(c.command);
        EXPECT_NEAR(value(c.target), c.after, 1e-4) << c.command << " from " << c.before;
    }
}

TEST_F(AutoPilotTest, WindowsShowTheTargetsInTheirFormats) {
    start();
    flyAt(3000.0f);
    standin::setInt("anim/34/switch", 0); // V/S and HDG HOLD
    simulatorFrames(1);
    const struct {
        const char* name;
        float heading, speed, verticalSpeed, altitude;
        int verticalSpeedSwitch, speedIsMach, pitchMode;
        const char *headingText, *speedText, *verticalSpeedText, *altitudeText;
        int speedLabel, verticalSpeedLabel;
    } cases[] = {
        {"V/S in knots", 7.9f, 250.7f, 1200.0f, 5000.0f, 1, 0, 2, "007", "250", " 1200", "05000", 1, 1},
        {"FPA in Mach", 359.0f, 0.82f, -250.0f, 35000.0f, 0, 1, 9, "359", ".820", "-2.50", "35000", 2, 2},
        {"ALT", 90.0f, 180.0f, 700.0f, 0.0f, 1, 0, 1, "090", "180", "", "00000", 1, 0},
    };
    for (const auto& c : cases) {
        // A frame for the switch first: its change converts the old target, not the one set below.
        standin::setInt("anim/23/button", c.verticalSpeedSwitch);
        standin::setInt(engagedPitch, c.pitchMode);
        simulatorFrames(1);
        standin::setInt("sim/cockpit/autopilot/airspeed_is_mach", c.speedIsMach);
        standin::setInt(engagedPitch, c.pitchMode);
        standin::setFloat(mcpHeading, c.heading);
        standin::setFloat(mcpSpeed, c.speed);
        standin::setFloat(mcpVerticalSpeed, c.verticalSpeed);
        standin::setFloat(mcpAltitude, c.altitude);
        simulatorFrames(1);
        EXPECT_EQ(text("Orlavex/mcp/hdg/text"), c.headingText) << c.name;
        EXPECT_EQ(text("Orlavex/mcp/speed/text"), c.speedText) << c.name;
        EXPECT_EQ(text("Orlavex/mcp/vs/text"), c.verticalSpeedText) << c.name;
        EXPECT_EQ(text("Orlavex/mcp/alt/text"), c.altitudeText) << c.name;
        EXPECT_EQ(standin::getInt("Orlavex/mcp/speed/label"), c.speedLabel) << c.name;
        EXPECT_EQ(standin::getInt("Orlavex/mcp/vs/label"), c.verticalSpeedLabel) << c.name;
        EXPECT_EQ(standin::getInt("Orlavex/mcp/hdg/label"), 1) << c.name;
        EXPECT_EQ(standin::getInt("Orlavex/mcp/alt/label"), 1) << c.name;
        for (const char* colour :
             {"Orlavex/mcp/hdg/color", "Orlavex/mcp/speed/color", "Orlavex/mcp/alt/color"})
            EXPECT_EQ(standin::getInt(colour), 1) << c.name << " " << colour;
    }
    EXPECT_EQ(value(mcpVerticalSpeed), -999.0f) << "neither V/S nor FPA engaged";

    // The HDG/TRK switch relabels the window and turns HDG HOLD into TRK HOLD, and back.
    standin::setInt("Orlavex/ap/roll_mode_engaged", 0);
    press("anim/21/button");
    EXPECT_EQ(standin::getInt("Orlavex/mcp/hdg/label"), 2);
    EXPECT_EQ(standin::getInt("Orlavex/ap/roll_mode_engaged"), 7);
    EXPECT_TRUE(autopilot().isTrackSelected());
    press("anim/21/button");
    EXPECT_EQ(standin::getInt("Orlavex/ap/roll_mode_engaged"), 0);
    EXPECT_EQ(value(mcpHeading), 90.0f) << "the drift has not changed";
}

// IAS/MACH converts the target through the ratio of true to indicated airspeed; at Mach 0.4 or below
// the button snaps back; slow or without an airspeed to divide by, the fixed values are taken.
TEST_F(AutoPilotTest, IasMachSwitchesAboveMachFourTenths) {
    start();
    flyAt(20000.0f, 350.0f);
    const struct {
        float mach, indicatedKt, trueKt;
        int speedIsMachBefore;
        float speedBefore;
        int speedIsMachAfter;
        float speedAfter;
        bool refused;
    } cases[] = {
        {0.4f, 250.0f, 350.0f, 0, 250.0f, 0, 250.0f, true},
        {0.55f, 250.0f, 350.0f, 0, 250.0f, 1, 0.52958f, false},
        {0.55f, 250.0f, 350.0f, 1, 0.52958f, 0, 250.0f, false},
        {0.55f, 250.0f, 90.0f, 0, 250.0f, 1, 0.4f, false},
        {0.55f, 250.0f, 90.0f, 1, 0.6f, 0, 250.0f, false},
        {0.55f, 0.0f, 350.0f, 0, 250.0f, 1, 0.4f, false},
    };
    for (const auto& c : cases) {
        standin::setFloat("sim/flightmodel/misc/machno", c.mach);
        standin::setFloat("sim/flightmodel/position/indicated_airspeed", c.indicatedKt);
        standin::setFloat("sim/flightmodel/position/true_airspeed", c.trueKt / 1.9438445f);
        standin::setFloat("sim/weather/speed_sound_ms", 340.0f);
        standin::setInt("sim/cockpit/autopilot/airspeed_is_mach", c.speedIsMachBefore);
        standin::setFloat(mcpSpeed, c.speedBefore);
        const int button = standin::getInt("anim/19/button");
        press("anim/19/button");
        EXPECT_EQ(standin::getInt("anim/19/button"), c.refused ? button : 1 - button) << c.mach;
        EXPECT_EQ(standin::getInt("sim/cockpit/autopilot/airspeed_is_mach"), c.speedIsMachAfter) << c.mach;
        EXPECT_NEAR(value(mcpSpeed), c.speedAfter, 0.01) << c.mach << " " << c.trueKt << " " << c.indicatedKt;
        EXPECT_TRUE(std::isfinite(value("sim/cockpit2/autopilot/airspeed_dial_kts_mach")));
    }
}

// The thrust modes close a tenth of the gap each update: full thrust below the altitude target,
// 0.26 at or above it, 0.2 at idle; HOLD leaves the levers; SPD hands the speed to the simulator.
TEST_F(AutoPilotTest, AutothrottleConvergesOnItsThrustSettings) {
    start();
    flyAt(3000.0f);
    standin::setInt("anim/33/switch", 0);
    simulatorFrames(1);
    const struct {
        int mode;
        float altitudeTarget;
        float levers;
    } cases[] = {{1, 20000.0f, 1.0f}, {0, 1000.0f, 0.26f}, {3, 20000.0f, 0.2f}, {2, 20000.0f, 0.7f}};
    for (const auto& c : cases) {
        standin::setFloat(mcpAltitude, c.altitudeTarget);
        if (c.mode == 2)
            standin::setFloatArray("sim/cockpit2/engine/actuators/throttle_ratio",
                                   {0.7f, 0.7f, 0, 0, 0, 0, 0, 0});
        standin::setInt("Orlavex/ap/at_mode", c.mode);
        simulatorFrames(80);
        const std::vector<float> levers = standin::getFloatArray("sim/flightmodel/engine/ENGN_thro");
        EXPECT_NEAR(levers.at(0), c.levers, 1e-3) << c.mode;
        EXPECT_NEAR(levers.at(1), c.levers, 1e-3) << c.mode;
        EXPECT_EQ(levers.at(2), 0.0f) << "the other slots are left alone";
        EXPECT_EQ(standin::getFloat("lamps/252"), 1.0f);
    }
    standin::setInt("Orlavex/ap/at_mode", 4);
    simulatorFrames(2);
    EXPECT_EQ(functions() & AutothrottleBit, AutothrottleBit);
    standin::setInt("anim/33/switch", 1); // disarmed: off, and the simulator's autothrottle too
    simulatorFrames(2);
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), -1);
    EXPECT_EQ(functions() & AutothrottleBit, 0);
    EXPECT_EQ(standin::getFloat("lamps/252"), 0.0f);
}

// TO/GA: THR REF for the take-off roll below 80 kt (HOLD above it), LNAV and VNAV disarmed on the
// ground above 80 kt, the go-around in the air.
TEST_F(AutoPilotTest, TakeoffGoAroundOnTheGroundAndInTheAir) {
    start();
    standin::setInt("anim/33/switch", 0);
    standin::setInt("anim/34/switch", 0);
    simulatorFrames(2);
    EXPECT_EQ(modes(), (Modes{-1, 5, -1, 0})) << "flight directors on the ground";
    EXPECT_EQ(functions(), TakeoffGoAroundLateralBit | TakeoffGoAroundVerticalBit);
    standin::setFloatArray("sim/cockpit2/engine/actuators/throttle_ratio", std::vector<float>(8, 0.6f));
    standin::setFloat("sim/flightmodel/position/indicated_airspeed", 60.0f);
    press("anim/149/button");
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), 1);
    standin::setFloat("sim/flightmodel/position/indicated_airspeed", 90.0f);
    simulatorFrames(1);
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), 2) << "HOLD past 80 kt";

    standin::setInt("Orlavex/ap/roll_mode_armed", 2);
    standin::setInt("Orlavex/ap/pitch_mode_armed", 4);
    press("anim/149/button");
    EXPECT_EQ(modes(), (Modes{-1, 5, -1, 0}));

    flyAt(800.0f);
    standin::setInt(flightDirectorMode, 2);
    standin::setInt("Orlavex/ap/ap_mode", 3);
    standin::setInt("Orlavex/ap/roll_mode_engaged", 3);
    standin::setInt(engagedPitch, 6);
    standin::setInt(autopilotState, NavigationEngagedBit | GlideslopeEngagedBit | AutothrottleBit);
    performanceState().setVnavPhase(VnavPhase::Descent);
    standin::setInt("anim/149/button", 1 - standin::getInt("anim/149/button"));
    standin::step(1);
    autopilot().update(0.25f, activeRoute()); // the performance object's own phase logic is not part of this
    EXPECT_EQ(modes(), (Modes{-1, 5, -1, 0}));
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), 0);
    EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), 1) << "LAND 3 gives way";
    EXPECT_EQ(fms_->performance_.vnavPhase(), VnavPhase::Climb);
    EXPECT_EQ(standin::getInt("Orlavex/fms/thrust_limit_mode"), 12);
    standin::step(1);
    EXPECT_EQ(functions() & (TakeoffGoAroundLateralBit | TakeoffGoAroundVerticalBit),
              TakeoffGoAroundLateralBit | TakeoffGoAroundVerticalBit);
}

// FPA engaged, or the switch turned to FPA, holds the aircraft's path at any ground speed: a final
// approach into a strong headwind (80 kt over the ground, 700 ft/min down) keeps descending. At a
// standstill the angle stops at the steepest the window shows. A switch turned before the engagement
// is not converted again once engaged.
TEST_F(AutoPilotTest, FlightPathAngleHoldsThePathAtLowGroundSpeed) {
    const double feetPerMinutePerKnot = 196.8503937007874 / 1.9438444924406049;
    const struct {
        const char* what;
        float groundSpeedKt, verticalSpeedFpm;
        bool switchTurned; // engaged in V/S, then the switch turned to FPA
        float angleHundredths;
    } cases[] = {
        {"engaged at 80 kt", 80.0f, -700.0f, false,
         static_cast<float>(std::atan2(-700.0, 80.0 * feetPerMinutePerKnot) * 18000.0 / M_PI)},
        {"switched at 80 kt", 80.0f, -700.0f, true,
         static_cast<float>(std::atan2(-700.0, 80.0 * feetPerMinutePerKnot) * 18000.0 / M_PI)},
        {"engaged at a standstill", 0.5f, 800.0f, false, 990.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        flyAt(3000.0f, c.groundSpeedKt);
        standin::setFloat("sim/flightmodel/position/vh_ind_fpm", c.verticalSpeedFpm);
        standin::setInt("anim/23/button", c.switchTurned ? 1 : 0);
        standin::setInt("anim/34/switch", 0);
        simulatorFrames(2);
        if (c.switchTurned) {
            press("anim/23/button");
            simulatorFrames(1); // the dial follows the converted target on the next frame
        }
        ASSERT_EQ(standin::getInt(engagedPitch), 9);
        EXPECT_NEAR(value(mcpVerticalSpeed), c.angleHundredths, c.switchTurned ? 1.0f : 0.1f);
        if (c.groundSpeedKt > 1.0f) {
            EXPECT_NEAR(value("sim/cockpit2/autopilot/vvi_dial_fpm"), c.verticalSpeedFpm, 15.0f)
                << "not levelled";
        }
    }
    flyAt(3000.0f, 200.0f); // 800 ft/min at 200 kt: about 2.26 degrees
    standin::setFloat("sim/flightmodel/position/vh_ind_fpm", 800.0f);
    press("anim/24/button");
    EXPECT_NEAR(value(mcpVerticalSpeed), 226.2f, 0.1f);
}

// A knob command the aircraft does not provide is skipped with one log line: no handler on a null
// command, the others still work.
TEST_F(AutoPilotTest, AMissingKnobCommandIsSkippedWithALogLine) {
    const std::string commands = aircraft_.write("commands-without-heading-down.txt",
                                                 "Zqv/spacial1\tup\nZqv/spacial2\tdown\nZqv/spacial4\tup\n"
                                                 "Zqv/spacial5\tup\nZqv/spacial6\tdown\nZqv/spacial7\tdown\n"
                                                 "Zqv/spacial8\tup\n");
    standin::Config config = aircraft_.config();
    config.commandFile = commands;
    standin::reset(config);
    testing::internal::CaptureStdout();
    build();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("MCP knob command Zqv/spacial3 not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Zqv/spacial4"), std::string::npos) << log;
    EXPECT_FALSE(standin::hasCommand("Zqv/spacial3"));
    fms_->init();
    standin::setFloat(mcpHeading, 10.0f);
    standin::commandOnce("Zqv/spacial4");
    EXPECT_EQ(value(mcpHeading), 11.0f);
    fms_.reset();
    EXPECT_EQ(standin::commandHandlerCount("Zqv/spacial4"), 0u) << "unregistered with the autopilot";
}

} // namespace
