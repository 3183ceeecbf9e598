// The simulator's autopilot as the runner plays it: the plugin's writes of the autopilot state toggle
// functions with the simulator's exclusions, the simulator's commands, the course and altitude
// captures it makes by itself, and what it asks of the flight model in each mode. Also the
// simulator's own GPS while the plugin does not override it.
#include "SimulatorAutopilot.h"
#include "CruisingAircraft.h"
#include "SimulatorGps.h"

#include "simapi/DataAccess.h"
#include "simapi/Navigation.h"
#include "standin/Control.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

using namespace runner;

namespace {

constexpr double variation = -15.5; // positive west
constexpr const char* stateRef = "sim/cockpit/autopilot/autopilot_state";

class SimulatorAutopilotTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        autopilot_.attach(aircraft_);
        standin::setInt("sim/cockpit2/autopilot/flight_director_mode", flightDirectorAndServos);
    }
    // As the plugin writes it: through the plugin interface; the simulator answers on the next frame.
    static void pluginWrites(int bits) {
        XPLMSetDatai(XPLMFindDataRef(stateRef), bits);
        standin::step(1);
    }
    static int functions() { return standin::getInt(stateRef); }
    static void showGpsCourse(float courseMagnetic, float deviationDots) {
        standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", hsiSourceGps);
        standin::setInt("sim/cockpit/radios/gps_fromto", 1);
        standin::setFloat("sim/cockpit/radios/gps_course_degtm", courseMagnetic);
        standin::setFloat("sim/cockpit/radios/gps_hdef_dot", deviationDots);
    }

    KinematicAircraft aircraft_{runnertest::cruisingAircraft()};
    SimulatorAutopilot autopilot_{variation};
};

// A write toggles the function of each bit it sets; switching a function on drops the others of its
// axis; the arming bits drop their mode when it is armed or engaged.
TEST_F(SimulatorAutopilotTest, WritesToggleFunctionsWithTheSimulatorsExclusions) {
    const struct {
        int before, written, after;
    } cases[] = {
        {0, HeadingSelect, HeadingSelect},
        {HeadingSelect, HeadingSelect, 0},
        {NavigationEngaged, HeadingSelect, HeadingSelect},
        {HeadingSelect, NavigationArmed, HeadingSelect | NavigationArmed},
        {HeadingSelect | NavigationArmed, NavigationArmed, HeadingSelect},
        {NavigationEngaged, NavigationArmed, 0},
        {HeadingSelect | NavigationArmed, NavigationEngaged, NavigationEngaged},
        {AltitudeHold | HeadingSelect, VerticalSpeed, VerticalSpeed | HeadingSelect},
        {VerticalSpeed | Autothrottle, LevelChange, LevelChange | Autothrottle},
        {Autothrottle | AltitudeHold, Autothrottle, AltitudeHold},
        {GlideslopeArmed | AltitudeHold, GlideslopeEngaged, GlideslopeEngaged},
        {GlideslopeEngaged, GlideslopeArmed, 0},
        {HeadingSelect | AltitudeHold, TakeOffGoAroundLateral | TakeOffGoAroundVertical,
         TakeOffGoAroundLateral | TakeOffGoAroundVertical},
    };
    for (const auto& c : cases) {
        standin::setInt(stateRef, c.before);
        pluginWrites(c.written);
        EXPECT_EQ(functions(), c.after) << std::hex << c.before << " written " << c.written;
    }
    standin::setInt(stateRef, 0);
    pluginWrites(AltitudeHold);
    EXPECT_EQ(standin::getFloat("sim/cockpit/autopilot/current_altitude"), 10000.0f) << "holds where it is";
}

TEST_F(SimulatorAutopilotTest, AnswersTheSimulatorsAutopilotCommands) {
    standin::setInt("sim/cockpit2/autopilot/flight_director_mode", 0);
    EXPECT_TRUE(autopilot_.handleCommand("sim/autopilot/servos_on"));
    EXPECT_EQ(standin::getInt("sim/cockpit2/autopilot/flight_director_mode"), flightDirectorAndServos);
    autopilot_.handleCommand("sim/autopilot/servos_toggle");
    EXPECT_EQ(standin::getInt("sim/cockpit2/autopilot/flight_director_mode"), 1);
    autopilot_.handleCommand("sim/autopilot/hsi_select_gps");
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot"), hsiSourceGps);
    autopilot_.handleCommand("sim/autopilot/NAV");
    autopilot_.handleCommand("sim/autopilot/autothrottle_toggle");
    EXPECT_EQ(functions(), NavigationArmed | Autothrottle);
    autopilot_.handleCommand("sim/autopilot/level_change");
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach"), 250.0f)
        << "at the present speed";
    EXPECT_EQ(functions(), NavigationArmed | Autothrottle | LevelChange);
    EXPECT_FALSE(autopilot_.handleCommand("sim/operation/pause_toggle"));
}

// The course is captured once the needle leaves its stop, then flown with an intercept that grows
// with the deviation.
TEST_F(SimulatorAutopilotTest, CapturesAndFliesTheGpsCourse) {
    pluginWrites(HeadingSelect);
    pluginWrites(NavigationArmed);
    showGpsCourse(100.0f, 2.5f);
    autopilot_.update();
    EXPECT_EQ(functions(), HeadingSelect | NavigationArmed) << "needle at the stop";
    standin::setInt("sim/cockpit/radios/gps_fromto", 0);
    standin::setFloat("sim/cockpit/radios/gps_hdef_dot", 0.0f);
    autopilot_.update();
    EXPECT_EQ(functions(), HeadingSelect | NavigationArmed) << "no course without a flag";

    const struct {
        float deviationDots;
        double trueTrack;
    } cases[] = {{0.0f, 115.5}, {1.0f, 125.5}, {-2.0f, 95.5}, {-2.5f, 90.5}};
    for (const auto& c : cases) {
        showGpsCourse(100.0f, c.deviationDots);
        standin::setInt(stateRef, NavigationEngaged);
        const AircraftCommands commands = autopilot_.update();
        ASSERT_TRUE(commands.trueTrackDegrees.has_value());
        EXPECT_NEAR(*commands.trueTrackDegrees, c.trueTrack, 1e-4) << c.deviationDots;
    }
    showGpsCourse(100.0f, 1.0f);
    standin::setInt(stateRef, NavigationArmed);
    autopilot_.update();
    EXPECT_EQ(functions(), NavigationEngaged);
    // On NAV 1 the runner has no radio to follow: the mode keeps the wings level.
    standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", 0);
    const AircraftCommands commands = autopilot_.update();
    EXPECT_FALSE(commands.trueTrackDegrees.has_value());
    EXPECT_EQ(commands.holdBankDegrees, 0.0);
}

TEST_F(SimulatorAutopilotTest, CapturesTheSelectedAltitudeWhenClosingOnIt) {
    const struct {
        int mode;
        double verticalSpeedFpm, selectedFt;
        bool captured;
    } cases[] = {
        {VerticalSpeed, 2000.0, 10250.0, true},   {VerticalSpeed, 2000.0, 10400.0, false},
        {VerticalSpeed, -2000.0, 10250.0, false}, {VerticalSpeed, 0.0, 10010.0, true},
        {LevelChange, -1500.0, 9800.0, true},     {AltitudeHold, 2000.0, 10100.0, false},
    };
    for (const auto& c : cases) {
        runner::AircraftState state = runnertest::cruisingAircraft();
        state.verticalSpeedFpm = c.verticalSpeedFpm;
        KinematicAircraft aircraft(state);
        autopilot_.attach(aircraft);
        standin::setInt(stateRef, c.mode | HeadingSelect);
        standin::setFloat("sim/cockpit/autopilot/current_altitude", 0.0f);
        standin::setFloat("sim/cockpit2/autopilot/altitude_dial_ft", static_cast<float>(c.selectedFt));
        autopilot_.update();
        SCOPED_TRACE(std::to_string(c.verticalSpeedFpm) + " ft/min to " + std::to_string(c.selectedFt));
        EXPECT_EQ(functions(), c.captured ? (AltitudeHold | HeadingSelect) : (c.mode | HeadingSelect));
        if (c.captured) {
            EXPECT_EQ(standin::getFloat("sim/cockpit/autopilot/current_altitude"),
                      static_cast<float>(c.selectedFt));
        }
    }
}

// What each mode asks of the flight model, from the dials.
TEST_F(SimulatorAutopilotTest, FliesTheDialsOfEachMode) {
    standin::setFloat("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 100.0f);
    standin::setFloat("sim/cockpit2/autopilot/vvi_dial_fpm", -800.0f);
    standin::setFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach", 280.0f);
    standin::setFloat("sim/cockpit2/autopilot/sync_hold_roll_deg", -12.0f);
    standin::setFloat("sim/cockpit/autopilot/current_altitude", 10200.0f);
    standin::setFloatArray("sim/cockpit2/engine/actuators/throttle_ratio", {0.7f, 0.5f, 0, 0, 0, 0, 0, 0});

    standin::setInt(stateRef, HeadingSelect | VerticalSpeed | Autothrottle);
    AircraftCommands commands = autopilot_.update();
    EXPECT_NEAR(*commands.trueTrackDegrees, 115.5, 1e-4);
    EXPECT_EQ(commands.verticalSpeedFpm, -800.0);
    EXPECT_EQ(*commands.indicatedAirspeedKt, 280.0);
    EXPECT_FALSE(commands.throttle.has_value()) << "the autothrottle has the levers";
    EXPECT_EQ(commands.bankLimitDegrees, 25.0);

    standin::setInt(stateRef, WingLeveller | AltitudeHold);
    standin::setInt("sim/cockpit/autopilot/heading_roll_mode", 3);
    commands = autopilot_.update();
    EXPECT_FALSE(commands.trueTrackDegrees.has_value());
    EXPECT_EQ(commands.holdBankDegrees, -12.0);
    EXPECT_EQ(commands.bankLimitDegrees, 15.0);
    EXPECT_NEAR(commands.verticalSpeedFpm, 600.0, 1e-3) << "back to the held altitude";
    EXPECT_NEAR(*commands.throttle, 0.6, 1e-6) << "the levers, without a speed to hold";
    EXPECT_FALSE(commands.indicatedAirspeedKt.has_value());

    // Level change: speed on pitch, climb rate from the thrust; the overridden throttles count.
    standin::setInt(stateRef, LevelChange);
    standin::setFloat("sim/cockpit2/autopilot/altitude_dial_ft", 20000.0f);
    standin::setInt("sim/operation/override/override_throttles", 1);
    standin::setFloatArray("sim/flightmodel/engine/ENGN_thro_use", {1.0f, 1.0f, 0, 0, 0, 0, 0, 0});
    commands = autopilot_.update();
    EXPECT_EQ(*commands.indicatedAirspeedKt, 280.0);
    EXPECT_EQ(*commands.throttle, 1.0);
    EXPECT_EQ(commands.verticalSpeedFpm, 2500.0);

    // Mach selected: the indicated airspeed of that Mach number here.
    standin::setInt(stateRef, Autothrottle);
    standin::setInt("sim/cockpit/autopilot/airspeed_is_mach", 1);
    standin::setFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach", 0.5f);
    commands = autopilot_.update();
    EXPECT_NEAR(
        *commands.indicatedAirspeedKt,
        KinematicAircraft::indicatedFromTrueKt(0.5 * KinematicAircraft::speedOfSoundKt(10000.0), 10000.0),
        0.01);

    // Servos off: nobody flies the dials; the aircraft stays level with its wings level.
    standin::setInt(stateRef, HeadingSelect | VerticalSpeed);
    standin::setInt("sim/cockpit2/autopilot/flight_director_mode", 1);
    commands = autopilot_.update();
    EXPECT_FALSE(commands.trueTrackDegrees.has_value());
    EXPECT_EQ(commands.verticalSpeedFpm, 0.0);
}

// Without the plugin's override the simulator's GPS points at its FMS destination entry.
TEST_F(SimulatorAutopilotTest, OwnGpsFliesToTheFmsDestinationUnlessOverridden) {
    const SimulatorGps gps(variation);
    const runner::AircraftState here = runnertest::cruisingAircraft();
    gps.update(here);
    EXPECT_EQ(standin::getInt("sim/cockpit/radios/gps_fromto"), 0) << "no destination entry";

    XPLMSetFMSEntryLatLon(1, 47.0f, -121.0f, 0); // 41 NM east
    XPLMSetDestinationFMSEntry(1);
    gps.update(here);
    EXPECT_EQ(standin::getInt("sim/cockpit/radios/gps_fromto"), 1);
    EXPECT_NEAR(standin::getFloat("sim/cockpit/radios/gps_course_degtm"), 89.634 - 15.5, 0.01);
    EXPECT_NEAR(standin::getFloat("sim/cockpit/radios/gps_dme_dist_m"), 40.9 * 1852.0, 200.0);
    EXPECT_EQ(standin::getFloat("sim/cockpit/radios/gps_hdef_dot"), 0.0f);

    standin::setInt("sim/operation/override/override_gps", 1);
    standin::setFloat("sim/cockpit/radios/gps_course_degtm", 200.0f);
    gps.update(here);
    EXPECT_EQ(standin::getFloat("sim/cockpit/radios/gps_course_degtm"), 200.0f)
        << "the plugin's course stays";
}

} // namespace
