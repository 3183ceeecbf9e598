// The simulator's autopilot as the runner plays it: the plugin's writes of the autopilot state toggle
// functions with the simulator's exclusions, the simulator's commands, the course, glide slope and
// altitude captures it makes by itself, and what it asks of the flight model in each mode. Also the
// simulator's own GPS while the plugin does not override it.
#include "SimulatorAutopilot.h"
#include "CruisingAircraft.h"
#include "SimulatorGps.h"
#include "SphericalEarth.h"

#include "simapi/DataAccess.h"
#include "simapi/Navigation.h"
#include "standin/Control.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace runner;

namespace {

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

    // The aircraft on `receiver` with `frequency` tuned to a VOR of the sample navaids, 20 NM out on its
    // radial (magnetic), `leftNm` to the left of it flying outbound, the radial set as the course.
    void placeOnTheRadial(int frequency, float radial, double leftNm, int receiver) {
        if (standin::navaidCount() == 0)
            standin::loadNavaids(ORLAVEX_SOURCE_DIR "/resources/navdata/Navaids.txt");
        const std::string nav = "sim/cockpit2/radios/actuators/nav" + std::to_string(receiver);
        standin::setInt(nav + "_frequency_hz", frequency);
        standin::setFloat(nav + "_obs_deg_mag_pilot", radial);
        float latitude = 47.4f, longitude = -122.3f;
        const XPLMNavRef ref =
            XPLMFindNavAid(nullptr, nullptr, &latitude, &longitude, &frequency, xplm_Nav_VOR);
        XPLMGetNavAidInfo(ref, nullptr, &latitude, &longitude, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
        const double trueRadial = radial + 15.5;
        const runner::earth::Point abeam =
            runner::earth::destination({latitude, longitude}, trueRadial, 20.0);
        place(runner::earth::destination(abeam, trueRadial - 90.0, leftNm), 10000.0, trueRadial);
    }
    // On final to KGEG's runway 21, `miles` before the glide slope's origin, on the localizer's course,
    // at `pathDegrees` above the origin; the height returned.
    double placeOnFinal(double miles, double pathDegrees) {
        float latitude = 47.6f, longitude = -117.5f, heading = 0;
        int frequency = 11110;
        const XPLMNavRef ref =
            XPLMFindNavAid(nullptr, "ISKE", &latitude, &longitude, &frequency, xplm_Nav_GlideSlope);
        XPLMGetNavAidInfo(ref, nullptr, &latitude, &longitude, nullptr, nullptr, &heading, nullptr, nullptr,
                          nullptr);
        const double heightFt = 2376.0 + miles * 6076.12 * std::tan(pathDegrees * M_PI / 180.0);
        place(runner::earth::destination({latitude, longitude}, heading + 180.0, miles), heightFt, heading);
        return heightFt;
    }
    // The flight model and the simulator's position there, and the receivers' frame.
    void place(const runner::earth::Point& where, double altitudeFt, double trueTrack) {
        runner::AircraftState state = runnertest::cruisingAircraft(trueTrack);
        state.latitudeDegrees = where.latitudeDegrees;
        state.longitudeDegrees = where.longitudeDegrees;
        state.altitudeFt = altitudeFt;
        aircraft_ = KinematicAircraft(state);
        standin::setDouble("sim/flightmodel/position/latitude", where.latitudeDegrees);
        standin::setDouble("sim/flightmodel/position/longitude", where.longitudeDegrees);
        standin::setDouble("sim/flightmodel/position/elevation", altitudeFt * 0.3048);
        standin::step(1);
    }

    KinematicAircraft aircraft_{runnertest::cruisingAircraft()};
    // Headings and courses are magnetic by the simulator's variation, 15.5 degrees east as it starts.
    SimulatorAutopilot autopilot_;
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
    // On NAV 1 with nothing received there is no course to fly: the mode keeps the wings level.
    standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", hsiSourceNav1);
    const AircraftCommands commands = autopilot_.update();
    EXPECT_FALSE(commands.trueTrackDegrees.has_value());
    EXPECT_EQ(commands.holdBankDegrees, 0.0);
}

// On NAV 1 or NAV 2 the HSI shows the course the receiver takes in (a VOR's radial set, a localizer's
// own): captured once its needle is off the stop, flown as the GPS's course is, the distance off it
// making the intercept: 10 degrees for every third of a mile, 25 at most.
TEST_F(SimulatorAutopilotTest, CapturesAndFliesARadioCourse) {
    placeOnTheRadial(11680, 100.0f, 6.0, 1); // SEA's radial 100 on NAV 1, 6 NM left of it
    standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", hsiSourceNav1);
    standin::setInt(stateRef, HeadingSelect | NavigationArmed);
    autopilot_.update();
    EXPECT_EQ(functions(), HeadingSelect | NavigationArmed) << "the needle at its stop: 17 degrees off";

    const struct {
        int receiver;
        double leftNm;
        double interceptDegrees; // right of the course
    } cases[] = {{1, 0.0, 0.0}, {1, 0.2, 6.0}, {1, -0.1, -3.0}, {2, 2.0, 25.0}, {2, -0.05, -1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("NAV " + std::to_string(c.receiver) + ", " + std::to_string(c.leftNm) + " NM left");
        placeOnTheRadial(11680, 100.0f, c.leftNm, c.receiver);
        standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot",
                        c.receiver == 1 ? hsiSourceNav1 : hsiSourceNav2);
        standin::setInt(stateRef, HeadingSelect | NavigationArmed);
        const AircraftCommands commands = autopilot_.update();
        EXPECT_EQ(functions(), NavigationEngaged) << "captured";
        ASSERT_TRUE(commands.trueTrackDegrees.has_value());
        EXPECT_NEAR(commands.trueTrackDegrees.value(), 115.5 + c.interceptDegrees, 0.3);
    }
}

// The glide slope NAV 1 takes in, with the HSI on NAV 1: armed, it is captured within half a dot of its
// path; engaged, the aircraft goes down it at the descent rate of the path at its ground speed, with the
// altitude hold's correction back onto it.
TEST_F(SimulatorAutopilotTest, CapturesAndFliesTheGlideSlope) {
    standin::loadNavaids(ORLAVEX_SOURCE_DIR "/resources/navdata/Navaids.txt");
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11110); // ISKE, KGEG's ILS 21
    standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", hsiSourceNav1);
    const struct {
        double aboveDegrees; // above the 3-degree path, seen from its origin 6 NM ahead
        bool captured;
    } cases[] = {{-0.3, false}, {-0.15, true}, {0.1, true}, {0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.aboveDegrees) + " degrees above the path");
        const double heightFt = placeOnFinal(6.0, 3.0 + c.aboveDegrees);
        standin::setInt(stateRef, NavigationEngaged | AltitudeHold | GlideslopeArmed);
        const AircraftCommands commands = autopilot_.update();
        EXPECT_EQ(functions(),
                  NavigationEngaged | (c.captured ? GlideslopeEngaged : AltitudeHold | GlideslopeArmed));
        if (!c.captured)
            continue;
        const double pathFt = 2376.0 + 6.0 * 6076.12 * std::tan(3.0 * M_PI / 180.0);
        const double pathFpm = -aircraft_.groundSpeedKt() * 6076.12 / 60.0 * std::tan(3.0 * M_PI / 180.0);
        EXPECT_NEAR(commands.verticalSpeedFpm, pathFpm - 3.0 * (heightFt - pathFt), 15.0);
    }
    // Another HSI source: the glide slope stays armed.
    placeOnFinal(6.0, 3.0);
    standin::setInt("sim/cockpit2/radios/actuators/HSI_source_select_pilot", hsiSourceGps);
    standin::setInt(stateRef, AltitudeHold | GlideslopeArmed);
    autopilot_.update();
    EXPECT_EQ(functions(), AltitudeHold | GlideslopeArmed);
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
    const SimulatorGps gps;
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
