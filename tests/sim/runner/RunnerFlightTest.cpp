// The runner with the sample aircraft and the plugin frame built in-process, as the simulator would
// load it: parked at the gate with the engines running, cold and dark, and in flight along a company
// route that the simulator's GPS navigation follows.
#include "RunnerWithPlugin.h"
#include "SimulatorAutopilot.h"
#include "SphericalEarth.h"

#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "nav/RouteFile.h"
#include "standin/Control.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/McpPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace earth = runner::earth;

// Fixes of the sample region on the first company route's departure transition.
const earth::Point wings{47.475904, -121.359944};
const earth::Point ellensburg{47.024700, -120.457200};
const earth::Point yakima{46.570300, -120.445900};

// Distance from the great circle through `from` and `to`, right of it positive.
double crossTrackNm(const earth::Point& from, const earth::Point& to, const earth::Point& position) {
    const double angularDistance = earth::distanceNm(from, position) / earth::radiusNm;
    const double courseDifference = earth::radians(earth::initialTrueCourseDegrees(from, position) -
                                                   earth::initialTrueCourseDegrees(from, to));
    return std::asin(std::sin(angularDistance) * std::sin(courseDifference)) * earth::radiusNm;
}

// Until the CDU's RTE and LEGS pages exist, what a crew does with them: CO ROUTE loads the company
// route file into RTE 1 and the LEGS page makes `activeIdent` the active waypoint; then ACTIVATE and
// EXEC, through the page manager's own operations.
void activateCompanyRoute(VorlundQ8::FMS& fms, const std::string& file, const std::string& activeIdent) {
    Corvane::Navigation::FlightRoute& route = *fms.page_manager_.routeInSlot(VorlundQ8::RouteSlot::Route1);
    Corvane::Navigation::RouteFile::load(route, file);
    for (unsigned i = 0; i < route.size(); ++i)
        if (route.waypoints()[i].id() == activeIdent) {
            route.setActiveWaypointIndex(i);
            break;
        }
    fms.page_manager_.startModification(VorlundQ8::RouteSlot::Route1);
    fms.page_manager_.pressExec();
}

class RunnerFlightTest : public testkit::RunnerWithPluginTest {
protected:
    // The runner with these options on the temporary aircraft, the plugin enabled, and the frames run
    // that bring the plugin up (its start-up loop).
    void start(std::vector<std::string> words) {
        words.insert(words.begin(), "--fast");
        startRunner(words);
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i)
            runner_->runFrame();
    }

    // In flight at 16000 ft and 280 kt on the leg from WINGS, this far before ELN and heading for it,
    // `rate` frames a second; on the MCP the crew engages the autopilot holding 280 kt and 16000 ft.
    void startBeforeEllensburg(double distanceNm, const std::string& rate) {
        const earth::Point startPoint =
            earth::destination(ellensburg, earth::initialTrueCourseDegrees(ellensburg, wings), distanceNm);
        const double trueTrack = earth::initialTrueCourseDegrees(startPoint, ellensburg);
        start({"--start", "airborne", "--position",
               std::to_string(startPoint.latitudeDegrees) + "," + std::to_string(startPoint.longitudeDegrees),
               "--altitude", "16000", "--heading",
               std::to_string(earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees)),
               "--speed", "280", "--rate", rate});
        for (int i = 0; i < testkit::McpPanel::startUpFrames; ++i)
            runner_->runFrame();
        mcp_.engageAtSpeedAndAltitude(280.0, 16000.0);
    }

    void runUntil(double simulatedSeconds) {
        while (runner_->simulatedSeconds() < simulatedSeconds - 1e-9)
            runner_->runFrame();
    }
    testkit::McpPanel mcp_{[this] { runner_->runFrame(); }};
};

TEST_F(RunnerFlightTest, ParkedAtTheGateWithPowerOnAndEnginesRunningOrColdAndDark) {
    for (const bool cold : {false, true}) {
        SCOPED_TRACE(cold ? "cold and dark" : "parked");
        start(cold ? std::vector<std::string>{"--start", "cold"} : std::vector<std::string>{});
        for (int i = 0; i < 60; ++i)
            runner_->runFrame();
        EXPECT_EQ(standin::getInt("sim/operation/prefs/startup_running"), cold ? 0 : 1);
        EXPECT_EQ(standin::getFloat("powerM") > 0.0f, !cold);
        EXPECT_EQ(standin::getInt("sim/cockpit/electrical/battery_on"), cold ? 0 : 1);
        EXPECT_EQ(standin::getInt("sim/flightmodel/failures/onground_any"), 1);
        EXPECT_NEAR(standin::getDouble("sim/flightmodel/position/latitude"), runner::gateLatitudeDegrees,
                    1e-9);
        EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/magpsi"), runner::gateMagneticHeadingDegrees,
                    1e-3);
        EXPECT_EQ(standin::getFloat("sim/flightmodel/position/groundspeed"), 0.0f);
        const std::vector<float> n1 = standin::getFloatArray("sim/cockpit2/engine/indicators/N1_percent");
        EXPECT_NEAR(n1.at(0), cold ? 0.0 : 22.0, 0.1);
        EXPECT_EQ(standin::getIntArray("sim/flightmodel/engine/ENGN_running").at(1), cold ? 0 : 1);
        EXPECT_EQ(standin::getFloat("sim/flightmodel/weight/m_fuel_total") < 40000.0f, !cold)
            << "idle burns fuel";
        EXPECT_NEAR(standin::getFloat("sim/time/total_running_time_sec"), 63.0 / 30.0, 1e-4);
    }
}

// In a wind the simulator shows heading and track apart and the wind itself, magnetic by the variation
// where the aircraft is; the plugin's IRS finds the same drift angle as the flight model flies,
// whichever way the wind blows.
TEST_F(RunnerFlightTest, TheDriftAngleInAWindIsTheFlightModelsTrackMinusHeading) {
    for (const char* wind : {"090/40", "300/60", "160/25"}) {
        SCOPED_TRACE(wind);
        start({"--start", "airborne", "--position", "47.3,-121.5", "--altitude", "20000", "--heading", "10",
               "--speed", "280", "--wind", wind});
        for (int i = 0; i < 30; ++i)
            runner_->runFrame();
        const double heading = standin::getFloat("sim/flightmodel/position/psi");
        const double track = standin::getFloat("sim/flightmodel/position/hpath");
        const double variation =
            runner::magnetic::variationDegrees(standin::getDouble("sim/flightmodel/position/latitude"),
                                               standin::getDouble("sim/flightmodel/position/longitude"));
        EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/magnetic_variation"), variation, 1e-4);
        EXPECT_NEAR(variation, runner::sampleRegionMagneticVariationDegrees, 0.5) << "near the gate";
        EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/magpsi"), earth::wrap360(heading + variation),
                    1e-3);
        EXPECT_NEAR(standin::getFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag"),
                    earth::wrap360(std::stod(wind) + variation), 1e-3);
        EXPECT_GT(std::fabs(earth::wrap180(track - heading)), 1.0) << "a crosswind";
        EXPECT_NEAR(frame_->fms()->irs_.driftAngle(), earth::wrap180(track - heading), 0.05);
    }
}

// The simulator's world as its datarefs show it about the aircraft: the magnetic variation where it is,
// the radio altimeter over the airports' ground, the standard atmosphere's static air temperature, the
// winds aloft's three layers and the wind of its height, and its rate of turn as it turns at its bank.
TEST_F(RunnerFlightTest, TheWorldAboutTheAircraftAsTheSimulatorShowsIt) {
    start({"--start", "airborne", "--position", "47.6199,-117.5338", "--altitude", "6000", "--heading", "30",
           "--speed", "250", "--wind", "5000:250/20,FL200:280/60"});
    for (int i = 0; i < testkit::McpPanel::startUpFrames; ++i)
        runner_->runFrame();
    mcp_.engageAtSpeedAndAltitude(250.0, 6000.0);
    // Over KGEG, 2376 ft, at 6000 ft, where the variation is a degree less east than at the gate.
    EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/magnetic_variation"),
                runner::magnetic::variationDegrees(standin::getDouble("sim/flightmodel/position/latitude"),
                                                   standin::getDouble("sim/flightmodel/position/longitude")),
                1e-4);
    EXPECT_GT(standin::getFloat("sim/flightmodel/position/magnetic_variation") -
                  runner::sampleRegionMagneticVariationDegrees,
              1.0);
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot"),
                runner_->aircraft().state().altitudeFt - 2376.0, 1.0);
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/temperature/outside_air_temp_degc"),
                15.0 - 0.0019812 * 6000.0, 0.1);
    const float layers[3][3] = {{1524.0f, 250.0f, 20.0f}, {6096.0f, 280.0f, 60.0f}, {6096.0f, 280.0f, 60.0f}};
    for (int i = 0; i < 3; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        EXPECT_NEAR(standin::getFloat("sim/weather/wind_altitude_msl_m" + index), layers[i][0], 0.5) << index;
        EXPECT_EQ(standin::getFloat("sim/weather/wind_direction_degt" + index), layers[i][1]) << index;
        EXPECT_EQ(standin::getFloat("sim/weather/wind_speed_kt" + index), layers[i][2]) << index;
    }
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/gauges/indicators/wind_speed_kts"), 20.0 + 40.0 / 15.0, 0.05)
        << "a fifteenth of the way from the lower layer's wind to the upper's";
    EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/R"), 0.0, 1e-3) << "wings level";

    // HDG SEL 90 degrees to the right: in the turn the rate is the bank's, g tan(bank) / TAS.
    standin::setFloat("Orlavex/ap/hdg_act", 120.0f);
    mcp_.press("anim/173/button");
    double turnRate = 0.0;
    for (int i = 0; i < 15 * 30; ++i) {
        runner_->runFrame();
        const runner::AircraftState& state = runner_->aircraft().state();
        turnRate = std::max(turnRate, static_cast<double>(standin::getFloat("sim/flightmodel/position/R")));
        const double expected = 9.80665 * std::tan(earth::radians(state.bankDegrees)) /
                                (runner_->aircraft().trueAirspeedKt() * 1852.0 / 3600.0) * 180.0 / earth::pi;
        ASSERT_NEAR(standin::getFloat("sim/flightmodel/position/R"), expected, 1e-3) << i;
    }
    EXPECT_GT(turnRate, 1.8) << "a right turn at 25 degrees of bank, 1.9 degrees a second at 273 kt";
}

// An airborne start turns the MCP's windows to what the aircraft flies, once the plugin's autopilot has
// set them to its own start values: the selected heading the display draws is the heading flown.
TEST_F(RunnerFlightTest, AnAirborneStartSetsTheMcpWindowsToWhatItFlies) {
    start({"--start", "airborne", "--position", "46.62,-120.31", "--altitude", "26000", "--heading", "46",
           "--speed", "280"});
    for (int i = 0; i < testkit::McpPanel::startUpFrames; ++i)
        runner_->runFrame();
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/hdg_act"), 46.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/alt_act"), 26000.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/spd_act"), 280.0, 1e-3);
    EXPECT_EQ(standin::getBytes("Orlavex/mcp/hdg/text").substr(0, 3), "046");
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/autopilot/altitude_dial_ft"), 26000.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach"), 280.0, 1e-3);
    EXPECT_NEAR(frame_->fms()->autopilot_.mcp_heading_.get(), 46.0, 1e-3) << "what the display draws";

    // Placed in flight later, as the simulator's map does: the windows follow again.
    runner_->placeInFlight(47.0, -121.0, 12000.0, 300.0, 250.0);
    runner_->runFrame();
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/hdg_act"), 300.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/alt_act"), 12000.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/spd_act"), 250.0, 1e-3);
}

// --set writes a dataref (or one element of an array) at its time, as the cockpit does; --keys presses
// CDU keys one a frame from its time on, so that text comes out as typed, not in the keys' poll order.
// Both wait for the plugin's start-up, whose start values they would otherwise meet.
TEST_F(RunnerFlightTest, SettingsAndKeysFromTheCommandLineReachTheCockpitInTheirOrder) {
    start({"--set", "0:anim/64/switch=3", "--set", "1:sim/cockpit2/engine/actuators/throttle_ratio[1]=0.25",
           "--set", "0:Orlavex/ap/alt_act=12300", "--keys", "0.5:INITREF", "--keys",
           "0.5:\"ab\",CLR,\"c 2/1.-\""});
    const std::vector<std::string> problems = runner_->inputProblems();
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (int frame = 3; frame < 15; ++frame) // half a second at 30 frames a second
        runner_->runFrame();
    EXPECT_EQ(standin::getInt("anim/64/switch"), 3) << "PLN";
    EXPECT_NEAR(standin::getFloat("Orlavex/ap/alt_act"), 12300.0, 1e-3)
        << "after the autopilot's start value";
    EXPECT_NEAR(standin::getFloatArray("sim/cockpit2/engine/actuators/throttle_ratio").at(1), 0.0, 1e-6)
        << "not yet";
    for (int frame = 15; frame < 45; ++frame)
        runner_->runFrame();
    EXPECT_NEAR(standin::getFloatArray("sim/cockpit2/engine/actuators/throttle_ratio").at(1), 0.25, 1e-6);
    const Corvane::CDU::PageManager& cdu = frame_->fms()->page_manager_;
    EXPECT_EQ(testkit::cduRow(cdu, Corvane::CDU::PageManager::scratchpadRow).text.substr(0, 10), "AC 2/1.-  ")
        << "CLR takes the last character back";
}

// Cold at the gate, then placed in flight as the simulator's map does: airborne where asked, engines
// running, the fuel it had, the autopilot's dials at what it is doing; the plugin stays loaded and
// sees it fly on.
TEST_F(RunnerFlightTest, PlacedInFlightFromTheGate) {
    start({"--start", "cold"});
    runner_->placeInFlight(wings.latitudeDegrees, wings.longitudeDegrees, 11000.0, 90.0, 280.0);
    EXPECT_EQ(standin::getInt("sim/flightmodel/failures/onground_any"), 0);
    EXPECT_NEAR(standin::getDouble("sim/flightmodel/position/latitude"), wings.latitudeDegrees, 1e-9);
    EXPECT_NEAR(standin::getFloat("sim/flightmodel/position/magpsi"), 90.0, 1e-3);
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/autopilot/altitude_dial_ft"), 11000.0, 1e-3);
    EXPECT_EQ(standin::getIntArray("sim/flightmodel/engine/ENGN_running").at(0), 1);
    EXPECT_EQ(standin::getFloat("sim/flightmodel/weight/m_fuel_total"), 40000.0f);
    const double before = runner_->aircraft().state().longitudeDegrees;
    for (int i = 0; i < 30; ++i)
        runner_->runFrame();
    EXPECT_GT(runner_->aircraft().state().longitudeDegrees, before) << "flying east";
    EXPECT_NEAR(runner_->aircraft().state().altitudeFt, 11000.0, 50.0);
    EXPECT_NEAR(frame_->fms()->irs_.gps_position_.latitude().degrees(), wings.latitudeDegrees, 0.01);
}

// An airborne start on the leg to ELN, 0.4 NM right of it: the route goes into RTE 1 and becomes
// active; on the MCP the crew sets 280 kt and 16000 ft, arms the autothrottle, turns the flight
// directors on, engages the autopilot, holds altitude, engages the autothrottle's speed and arms LNAV.
// Four minutes later LNAV has captured, ELN has been sequenced and the aircraft is on the leg to YKM.
TEST_F(RunnerFlightTest, FollowsTheActiveRouteInGpsNavigation) {
    const earth::Point startPoint = earth::destination(
        earth::destination(ellensburg, earth::initialTrueCourseDegrees(ellensburg, wings), 10.0),
        earth::initialTrueCourseDegrees(wings, ellensburg) + 90.0, 0.4);
    const double trueTrack = earth::initialTrueCourseDegrees(startPoint, ellensburg);
    const double magneticHeading = earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees);
    start({"--start", "airborne", "--position",
           std::to_string(startPoint.latitudeDegrees) + "," + std::to_string(startPoint.longitudeDegrees),
           "--altitude", "16000", "--heading", std::to_string(magneticHeading), "--speed", "280", "--rate",
           "10", "--frames", "2403"});
    VorlundQ8::FMS& fms = *frame_->fms();
    activateCompanyRoute(fms, aircraft_.pluginPath("routes/KSEAKGEG"), "ELN");
    runUntil(1.0); // past the autopilot's start-up hold
    mcp_.engageAtSpeedAndAltitude(280.0, 16000.0);
    mcp_.armLnav();
    const std::uint32_t ellensburgIndex = fms.page_manager_.activeRoute()->activeWaypointIndex();
    ASSERT_EQ(fms.page_manager_.activeRoute()->waypoints()[ellensburgIndex].id(), "ELN");

    // Cross-track errors of the guidance: on the leg to ELN once settled (30 s after the capture); in the
    // turn onto the leg to YKM, how far past that leg the aircraft swings; on it, once a minute has gone
    // by since ELN was sequenced.
    double largestOnFirstLeg = 0.0, largestSwingPast = 0.0, largestOnSecondLeg = 0.0,
           largestAltitudeError = 0.0;
    double sequencedAtSeconds = -1.0, capturedAtSeconds = -1.0, crossTrackAtSequencing = 0.0;
    while (!runner_->finished()) {
        runner_->runFrame();
        const double now = runner_->simulatedSeconds();
        const double crossTrack = fms.lnav_.cross_track_error_;
        if (capturedAtSeconds < 0.0 &&
            (standin::getInt("sim/cockpit/autopilot/autopilot_state") & runner::NavigationEngaged) != 0)
            capturedAtSeconds = now;
        if (sequencedAtSeconds < 0.0 &&
            fms.page_manager_.activeRoute()->activeWaypointIndex() == ellensburgIndex + 1) {
            sequencedAtSeconds = now;
            const runner::AircraftState& at = runner_->aircraft().state();
            crossTrackAtSequencing =
                crossTrackNm(ellensburg, yakima, {at.latitudeDegrees, at.longitudeDegrees});
        }
        if (sequencedAtSeconds < 0.0 && capturedAtSeconds >= 0.0 && now > capturedAtSeconds + 30.0)
            largestOnFirstLeg = std::max(largestOnFirstLeg, std::fabs(crossTrack));
        if (sequencedAtSeconds >= 0.0)
            largestSwingPast =
                std::max(largestSwingPast, crossTrackAtSequencing > 0.0 ? -crossTrack : crossTrack);
        if (sequencedAtSeconds >= 0.0 && now > sequencedAtSeconds + 60.0)
            largestOnSecondLeg = std::max(largestOnSecondLeg, std::fabs(crossTrack));
        largestAltitudeError =
            std::max(largestAltitudeError, std::fabs(runner_->aircraft().state().altitudeFt - 16000.0));
    }
    const runner::AircraftState& aircraft = runner_->aircraft().state();
    const earth::Point end{aircraft.latitudeDegrees, aircraft.longitudeDegrees};

    EXPECT_NEAR(runner_->simulatedSeconds(), 240.3, 1e-6);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 1) << "the plugin guides";
    EXPECT_EQ(standin::getInt("sim/cockpit/autopilot/autopilot_state"),
              runner::NavigationEngaged | runner::AltitudeHold | runner::Autothrottle);
    EXPECT_EQ(standin::getInt("Orlavex/ap/roll_mode_engaged"), 2) << "LNAV";
    EXPECT_EQ(standin::getInt("Orlavex/ap/pitch_mode_engaged"), 1) << "ALT";
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), 4) << "SPD";
    EXPECT_GT(capturedAtSeconds, 0.0);
    EXPECT_LT(capturedAtSeconds, 15.0);
    EXPECT_GT(sequencedAtSeconds, 60.0) << "ELN lies 10 NM ahead";
    EXPECT_LT(sequencedAtSeconds, 120.0);
    EXPECT_EQ(fms.page_manager_.activeRoute()->activeWaypoint()->id(), "YKM");
    EXPECT_LT(largestOnFirstLeg, 0.2);
    EXPECT_GT(crossTrackAtSequencing, 1.0) << "the turn starts before ELN";
    EXPECT_LT(largestSwingPast, 0.2);
    EXPECT_LT(largestOnSecondLeg, 0.2);
    EXPECT_LT(std::fabs(fms.lnav_.cross_track_error_), 0.05);
    EXPECT_LT(std::fabs(crossTrackNm(ellensburg, yakima, end)), 0.1);
    EXPECT_NEAR(earth::wrap180(aircraft.trueTrackDegrees - earth::initialTrueCourseDegrees(end, yakima)), 0.0,
                2.0);
    EXPECT_LT(largestAltitudeError, 50.0);
    EXPECT_NEAR(aircraft.indicatedAirspeedKt, 280.0, 1.0);
}

} // namespace

// The same start, the same route; once NAV has captured, the crew flies direct to YKM from the LEGS
// page with the cockpit's CDU keys. ELN goes, the route flies from where the aircraft was, and the
// aircraft turns onto that line and stays on it.
TEST_F(RunnerFlightTest, FliesADirectToEnteredOnTheLegsPage) {
    startBeforeEllensburg(10.0, "10");
    VorlundQ8::FMS& fms = *frame_->fms();
    activateCompanyRoute(fms, aircraft_.pluginPath("routes/KSEAKGEG"), "ELN");
    mcp_.armLnav();
    while (runner_->simulatedSeconds() < 20.0)
        runner_->runFrame();

    // Each key as the cockpit presses it: its dataref written 1, taken on the next frame. Messages shown
    // are cleared first, as typing is lost under them.
    for (int shown = 0; shown < 5 && fms.page_manager_.hasMessages(); ++shown) {
        standin::setInt("Orlavex/CDU/clear", 1);
        runner_->runFrame();
    }
    for (const char* key : {"legs", "Y", "K", "M", "LLSK1", "exec"}) {
        standin::setInt(std::string("Orlavex/CDU/") + key, 1);
        runner_->runFrame();
    }
    const runner::AircraftState& atExec = runner_->aircraft().state();
    const earth::Point from{atExec.latitudeDegrees, atExec.longitudeDegrees};
    ASSERT_FALSE(fms.page_manager_.modificationPending()) << fms.page_manager_.currentMessage();
    const Corvane::Navigation::FlightRoute& route = *fms.page_manager_.activeRoute();
    ASSERT_EQ(route.activeWaypoint()->id(), "YKM");
    EXPECT_EQ(route.fromWaypoint()->id(), "PPOS");
    for (unsigned i = route.activeWaypointIndex(); i < route.size(); ++i)
        EXPECT_NE(route.waypoints()[i].id(), "ELN");

    // The turn swings the aircraft out a little; a minute and a half later it is on the line.
    double largestInTurn = 0.0, largestAfterTurn = 0.0;
    const double execAt = runner_->simulatedSeconds();
    while (runner_->simulatedSeconds() < execAt + 180.0) {
        runner_->runFrame();
        const runner::AircraftState& now = runner_->aircraft().state();
        const double crossTrack =
            std::fabs(crossTrackNm(from, yakima, {now.latitudeDegrees, now.longitudeDegrees}));
        largestInTurn = std::max(largestInTurn, crossTrack);
        if (runner_->simulatedSeconds() > execAt + 90.0)
            largestAfterTurn = std::max(largestAfterTurn, crossTrack);
    }
    const runner::AircraftState& aircraft = runner_->aircraft().state();
    const earth::Point end{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    EXPECT_EQ(route.activeWaypoint()->id(), "YKM");
    EXPECT_LT(largestInTurn, 1.5);
    EXPECT_LT(largestAfterTurn, 0.05);
    EXPECT_LT(std::fabs(fms.lnav_.cross_track_error_), 0.02);
    EXPECT_NEAR(earth::wrap180(aircraft.trueTrackDegrees - earth::initialTrueCourseDegrees(end, yakima)), 0.0,
                2.0);
    EXPECT_LT(earth::distanceNm(end, yakima), earth::distanceNm(from, yakima) - 10.0);
}

// Without GPS, from past WINGS along the route over ELN and YKM toward RAVEN: the radios tune NAV1 to the
// route's navaid ahead and NAV2 to a station crossing it; the pair changes as stations come within
// 50 NM and leave; the present position the FMS believes in is the radio position, never further from
// the aircraft than the ANP its update quality gives.
TEST_F(RunnerFlightTest, RadioUpdatingAcrossTheRegionWithoutGps) {
    startBeforeEllensburg(40.0, "1"); // one frame a second: twenty minutes flown, cycles every four
    VorlundQ8::FMS& fms = *frame_->fms();
    activateCompanyRoute(fms, aircraft_.pluginPath("routes/KSEAKGEG"), "ELN");
    mcp_.armLnav();
    VorlundQ8::IRSSystem& irs = fms.irs_;
    const VorlundQ8::FMCRadios& radios = fms.radios_;
    irs.gps_nav_ = false;
    VorlundQ8::InertialErrors errors = irs.errors();
    errors.radio_error_distance_nm = 0.5f; // the worst error, so that all of it shows the quality
    irs.setErrors(errors);

    struct Seen {
        double first = -1.0, last = -1.0;
    };
    std::map<std::string, Seen> inPair; // each station's first and last time in the auto pair
    std::vector<std::string> pairs;     // the pairs in turn
    std::map<int, double> secondsAtQuality;
    std::map<std::string, VorlundQ8::TuningMode> nav1ModeWhileActive;
    double largestErrorBeyondAnp = -1.0, largestErrorNm = 0.0, largestAnpOffQuality = 0.0;
    double radioUpdatingSeconds = 0.0;
    int warnFlagsSeen = 0;
    float anpBefore = irs.actualNavigationPerformance();
    const double cycleSeconds = 8.0; // until the first two cycles have identified the stations
    // Times from here, where the crew has the autopilot flying and GPS is lost.
    const double startedAt = runner_->simulatedSeconds();
    while (runner_->simulatedSeconds() - startedAt < 20 * 60.0) {
        runner_->runFrame();
        const double now = runner_->simulatedSeconds() - startedAt;
        std::string pair;
        for (const Corvane::Navigation::Navaid& navaid : radios.autotune_pair_) {
            pair += (pair.empty() ? "" : " ") + navaid.id();
            Seen& seen = inPair[navaid.id()];
            seen.first = seen.first < 0.0 ? now : seen.first;
            seen.last = now;
        }
        if (pairs.empty() || pairs.back() != pair)
            pairs.push_back(pair);
        nav1ModeWhileActive[fms.page_manager_.activeRoute()->activeWaypoint()->id()] = radios.nav1_mode_;
        warnFlagsSeen |= standin::getInt("Orlavex/fms/warn_flags");
        if (now < cycleSeconds)
            continue;
        // The position is the simulator's one moved by the radio error the quality leaves. A new
        // station identified after the IRS's step changes the ANP within the frame: either holds.
        const auto aircraft = Corvane::Navigation::LatLonPair::fromDegrees(
            standin::getDouble("sim/flightmodel/position/latitude"),
            standin::getDouble("sim/flightmodel/position/longitude"));
        const double errorNm = irs.position()->distanceTo(aircraft).get();
        const float anp = irs.actualNavigationPerformance();
        largestErrorNm = std::max(largestErrorNm, errorNm);
        largestErrorBeyondAnp = std::max(largestErrorBeyondAnp, errorNm - std::max(anp, anpBefore));
        anpBefore = anp;
        const int quality = radios.radioUpdateQuality();
        secondsAtQuality[quality] += runner_->frameSeconds();
        if (irs.isRadioUpdating() && irs.position() == &irs.radio_position_) {
            radioUpdatingSeconds += runner_->frameSeconds();
            largestAnpOffQuality = std::max(largestAnpOffQuality, std::fabs(anp - (8 - quality) / 7.0 * 0.5));
        }
    }
    std::string flown;
    for (const std::string& pair : pairs)
        flown += "[" + pair + "] ";
    SCOPED_TRACE("pairs: " + flown);

    EXPECT_EQ(fms.page_manager_.activeRoute()->activeWaypoint()->id(), "RAVEN")
        << "the guidance flew the route";
    EXPECT_GE(pairs.size(), 5u);
    EXPECT_LT(inPair["ELN"].first, cycleSeconds) << "in reach from the start";
    EXPECT_LT(inPair["ELN"].last, 1000.0) << "left behind";
    EXPECT_GT(inPair["YKM"].first, 300.0) << "out of reach at first";
    EXPECT_GT(inPair["EAT"].last, 1190.0) << "still crossing at the end";
    // The route's legs from the departure carry their navaids: NAV1 flies them as procedure navaids,
    // then, on the airway after YKM, the route's last navaid behind.
    EXPECT_EQ(nav1ModeWhileActive["ELN"], VorlundQ8::TuningMode::Procedure);
    EXPECT_EQ(nav1ModeWhileActive["RAVEN"], VorlundQ8::TuningMode::Route);
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/nav1_frequency_hz"), 11600) << "YKM";

    const double flownSeconds = runner_->simulatedSeconds() - startedAt - cycleSeconds;
    EXPECT_GT(radioUpdatingSeconds, 0.99 * flownSeconds) << "on the radio position";
    EXPECT_LT(largestAnpOffQuality, 1e-6);
    EXPECT_LE(largestErrorBeyondAnp, 1e-4);
    EXPECT_LE(largestErrorNm, 6 / 7.0 * 0.5 + 1e-4) << "never worse than one DME station";
    EXPECT_GT(secondsAtQuality[6] + secondsAtQuality[7], 0.5 * flownSeconds) << "two DME stations crossing";
    EXPECT_EQ(warnFlagsSeen & VorlundQ8::WarnNavigationPerformance, 0) << "the ANP stays below the RNP";
}
