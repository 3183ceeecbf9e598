// What a crew changes in flight, on the Seattle to Spokane company route loaded and executed on the CDU
// and flown by the autopilot in LNAV: a direct-to, an intercept course to a fix, an early descent (DES
// NOW) under a constraint ahead, a waypoint deleted from the route and executed, and a hold at the
// present position flown round and left. Each change is made with the CDU's keys; after each the legs
// sequence in order, straight legs are held within the tolerance once established and the hold flies
// its entry and racetrack.
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "nav/HMHoldingToManualTermination.h"

#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using VorlundQ8::VnavPhase;

constexpr double largestLegSeconds = 1800.0;
constexpr double descentFpm = -2000.0;
// RAVEN is to be crossed at or below FL100.
constexpr double descentLevelFt = 10000.0;

class InFlightChanges : public testkit::LoadedPluginTest {
protected:
    FlightRoute& route() { return scenario_->fms().activeRoute(); }
    const Waypoint& activeLeg() { return route().waypoints()[route().activeWaypointIndex()]; }
    const Waypoint& legAfterActive() { return route().waypoints()[route().activeWaypointIndex() + 1]; }
    bool holdStatus(HoldStatus status) {
        const std::vector<int>& statuses = scenario_->legs().back().holdStatuses;
        return !statuses.empty() && statuses.back() == static_cast<int>(status);
    }
    // Whole degrees, magnetic, as typed.
    static std::string courseText(double degrees) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d",
                      static_cast<int>(std::lround(std::fmod(degrees + 360.0, 360.0))) % 360);
        return text;
    }
    // The VNAV key, then the next pages until the DES page.
    bool showDescentPage() {
        scenario_->press("vnav");
        for (int page = 0; page < 3; ++page) {
            if (scenario_->screenText().find(" DES ") != std::string::npos ||
                scenario_->screenText().find("DES NOW>") != std::string::npos)
                return true;
            scenario_->press("next_page");
        }
        return false;
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

TEST_F(InFlightChanges, DirectToInterceptCourseDesNowRouteChangeAndPresentPositionHold) {
    scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, flighttest::beforeEllensburg());
    testkit::FlightScenario& scenario = *scenario_;
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(scenario, problem)) << problem;

    // Direct to ELN: the ident is the VOR-DME and a fix far east, chosen on SELECT DESIRED WPT. The
    // departure's legs before it go.
    scenario.press("legs");
    scenario.type("ELN");
    scenario.press("LLSK1");
    ASSERT_NE(scenario.screenText().find("SELECT DESIRED"), std::string::npos) << scenario.screenText();
    scenario.press("LLSK1"); // the VOR-DME, nearest of the two
    scenario.routeChanged();
    scenario.press("exec");
    ASSERT_EQ(activeLeg().id(), "ELN") << scenario.screenText();
    ASSERT_NE(activeLeg().asNavaid(), nullptr);
    ASSERT_EQ(legAfterActive().id(), "YKM") << scenario.screenText();
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.takeCockpitPictures();
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() != "ELN"; }, largestLegSeconds));

    // An intercept course to the fix after the active one: its course from the active one, turned 30
    // degrees. The route flies to INTC and along that course to the fix.
    scenario.flyFor(30.0);
    const std::uint32_t next = route().activeWaypointIndex();
    const std::string interceptFix = route().waypoints()[next + 1].id();
    const double courseFromNext =
        route().waypoints()[next].courseTo(route().waypoints()[next + 1]).degrees() +
        runner::sampleRegionMagneticVariationDegrees;
    scenario.press("legs");
    scenario.press("LLSK2");
    scenario.press("LLSK1");
    ASSERT_NE(scenario.screenText().find("INTC CRS"), std::string::npos) << scenario.screenText();
    scenario.type(courseText(courseFromNext + 30.0));
    scenario.press("RLSK6");
    scenario.routeChanged();
    scenario.press("exec");
    ASSERT_EQ(activeLeg().id(), "INTC") << scenario.screenText();
    ASSERT_EQ(legAfterActive().id(), interceptFix) << scenario.screenText();
    scenario.takeCockpitPictures();

    // DES NOW on the DES page, to be down to FL100 by RAVEN: the descent phase begins and the prompt
    // becomes DES DIR; the crew descends at a set vertical speed.
    ASSERT_TRUE(showDescentPage()) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("DES NOW>")) << scenario.screenText();
    EXPECT_EQ(scenario.fms().performance_.vnavPhase(), VnavPhase::Descent);
    EXPECT_NE(scenario.screenText().find("DES DIR>"), std::string::npos) << scenario.screenText();
    scenario.mcp().changeAltitudeAtVerticalSpeed(descentLevelFt, descentFpm);
    scenario.press("legs");
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() == interceptFix; }, largestLegSeconds));
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() != interceptFix; }, largestLegSeconds));
    EXPECT_LT(scenario.simulator().aircraft().state().altitudeFt, descentLevelFt + 100.0);

    // The waypoint after the active one deleted and executed (the arrival's hold at GEG, whose fix is
    // also the missed approach's): the active leg stays.
    const std::uint32_t active = route().activeWaypointIndex();
    const std::string flownTo = activeLeg().id();
    const std::string following = route().waypoints()[active + 2].id();
    ASSERT_TRUE(legAfterActive().isHold()) << scenario.screenText();
    scenario.press("legs");
    scenario.press("delete");
    scenario.press("LLSK2");
    scenario.press("exec");
    EXPECT_EQ(route().activeWaypointIndex(), active) << scenario.screenText();
    EXPECT_EQ(activeLeg().id(), flownTo);
    EXPECT_EQ(legAfterActive().id(), following) << scenario.screenText();
    scenario.flyFor(60.0);

    // A hold at the present position: flown round once, then left at its fix for the route again. The
    // route has the missed approach's hold: HOLD shows it, NEXT HOLD the page that makes another.
    scenario.press("hold");
    ASSERT_TRUE(scenario.pressLineShowing("<NEXT HOLD")) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("PPOS>")) << scenario.screenText();
    scenario.routeChanged();
    scenario.press("exec");
    // The active leg is to a point just ahead, the hold after it.
    ASSERT_EQ(activeLeg().id(), "PPOS") << scenario.screenText();
    ASSERT_TRUE(legAfterActive().isHold()) << scenario.screenText();
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().isHold(); }, 120.0));
    scenario.takeCockpitPictures();
    ASSERT_TRUE(scenario.flyUntil([&] { return holdStatus(HoldStatus::OutboundLeg); }, largestLegSeconds));
    ASSERT_TRUE(scenario.flyUntil([&] { return holdStatus(HoldStatus::InboundLeg); }, largestLegSeconds));
    scenario.press("hold");
    ASSERT_TRUE(scenario.pressLineShowing("EXIT HOLD>")) << scenario.screenText();
    scenario.press("exec");
    ASSERT_TRUE(scenario.flyUntil([&] { return !activeLeg().isHold(); }, largestLegSeconds));
    EXPECT_EQ(activeLeg().id(), flownTo);
    scenario.flyFor(90.0);
    scenario.takeCockpitPictures();

    const testkit::FlightTolerances tolerances;
    for (const std::string& problem : scenario.problems(tolerances))
        ADD_FAILURE() << problem;
    // The company route's load, and the cruise with no cruise altitude before PERF INIT.
    for (const std::string& problem : scenario.unexpectedMessages({"ROUTE LOADED", "RESET MCP ALT"}))
        ADD_FAILURE() << problem;
    scenario.writePictures("in-flight-changes", tolerances);
}

// A cruise altitude raised in cruise is where VNAV flies: a CRZ ALT typed on CRZ under an MCP altitude
// set above it, then the MCP altitude set above and pushed through. Each time VNAV leaves the level in
// VNAV SPD, CRZ is titled as the cruise climb, and the aircraft levels at the new altitude in cruise at
// the cruise speed, where CRZ, LEGS and the published cruise altitude show it. VNAV flies no descent in
// cruise: a CRZ ALT below the aircraft is refused.
TEST_F(InFlightChanges, ACruiseAltitudeRaisedInCruiseIsClimbedTo) {
    // Far enough before ELN for both climbs to end ahead of the top of descent after YKM.
    testkit::FlightStart start = flighttest::beforeEllensburg(40.0);
    start.altitudeFt = 22000.0;
    scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, start);
    testkit::FlightScenario& scenario = *scenario_;
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(scenario, problem, "220")) << problem;
    ASSERT_TRUE(flighttest::directToEllensburg(scenario, problem)) << problem;
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.mcp().press(standin::cockpit::vnavButton);
    scenario.flyFor(20.0);
    const VorlundQ8::FMSPerformance& performance = scenario.fms().performance_;
    const VorlundQ8::AutoPilot& autopilot = scenario.fms().autopilot_;
    ASSERT_EQ(performance.vnavPhase(), VnavPhase::Cruise);
    ASSERT_EQ(autopilot.pitchEngaged(), VorlundQ8::PitchMode::VnavPath);

    const auto altitudeFt = [&] { return scenario.simulator().aircraft().state().altitudeFt; };
    const auto row = [&](unsigned index) { return testkit::cduRowText(scenario.fms().page_manager_, index); };
    // Climbs to `levelFt` in VNAV SPD, titled as the cruise climb on the way, and cruises there as the
    // pages show.
    const auto climbsTo = [&](double levelFt) {
        SCOPED_TRACE(levelFt);
        scenario.flyFor(5.0);
        EXPECT_EQ(performance.vnavPhase(), VnavPhase::CruiseClimb);
        EXPECT_EQ(autopilot.pitchEngaged(), VorlundQ8::PitchMode::VnavSpeed);
        scenario.press("vnav");
        EXPECT_NE(row(0).find("ACT ECON CRZ CLB"), std::string::npos) << scenario.screenText();
        ASSERT_TRUE(scenario.flyUntil(
            [&] {
                return std::fabs(altitudeFt() - levelFt) < 20.0 &&
                       performance.vnavPhase() == VnavPhase::Cruise;
            },
            600.0))
            << "at " << altitudeFt() << " ft";
        scenario.flyFor(10.0);
        EXPECT_NEAR(altitudeFt(), levelFt, 50.0);
        EXPECT_EQ(autopilot.pitchEngaged(), VorlundQ8::PitchMode::VnavPath);
        EXPECT_EQ(standin::getInt("Orlavex/fms/crz_alt"), static_cast<int>(levelFt));
        EXPECT_EQ(standin::getInt("Orlavex/fms/vnav_phase"), static_cast<int>(VnavPhase::Cruise));

        char level[8];
        std::snprintf(level, sizeof level, "FL%03d", static_cast<int>(levelFt / 100));
        scenario.press("vnav");
        EXPECT_NE(row(0).find("ACT ECON CRZ "), std::string::npos) << scenario.screenText();
        EXPECT_EQ(row(2).substr(0, 5), level) << scenario.screenText();
        // The cruise speed flown is the one CRZ shows.
        ASSERT_EQ(row(4)[0], '.') << scenario.screenText();
        EXPECT_NEAR(standin::getFloat("sim/flightmodel/misc/machno"), std::stoi(row(4).substr(1, 3)) / 1000.0,
                    0.01)
            << scenario.screenText();
        // LEGS: the waypoints ahead of the top of descent without a constraint of their own, at the level.
        scenario.press("legs");
        int shown = 0;
        for (std::uint32_t i = route().activeWaypointIndex();
             i < route().verticalPoint(VerticalPointKind::TopOfDescent).index; ++i) {
            const Waypoint& waypoint = route().waypoints()[i];
            if (waypoint.restriction().altitude_restriction1_ft_.m_rep != 0)
                continue;
            for (unsigned line = 2; line <= 10; line += 2)
                if (row(line).rfind(waypoint.id() + " ", 0) == 0) {
                    EXPECT_EQ(row(line).substr(18), std::string(level) + " ") << scenario.screenText();
                    ++shown;
                }
        }
        EXPECT_GT(shown, 0) << scenario.screenText();
    };

    standin::setFloat(standin::cockpit::altitudeWindow, 24000.0f);
    scenario.press("vnav");
    scenario.type("240");
    scenario.press("LLSK1");
    EXPECT_EQ(performance.cruiseAltitudeFt(), 24000.0) << scenario.screenText();
    climbsTo(24000.0);
    if (HasFatalFailure())
        return;

    scenario.mcp().pushAltitude(26000.0);
    climbsTo(26000.0);
    if (HasFatalFailure())
        return;

    scenario.press("vnav");
    scenario.type("250");
    scenario.press("LLSK1");
    EXPECT_EQ(performance.cruiseAltitudeFt(), 26000.0) << scenario.screenText();
    EXPECT_EQ(row(13).substr(0, 13), "INVALID ENTRY") << scenario.screenText();
    scenario.clearMessages();
    EXPECT_EQ(row(13).substr(0, 4), "250 ") << "the entry stays in the scratchpad";
    scenario.flyFor(30.0);
    EXPECT_NEAR(altitudeFt(), 26000.0, 50.0);
    EXPECT_EQ(performance.vnavPhase(), VnavPhase::Cruise);

    for (const std::string& problem : scenario.problems(testkit::FlightTolerances()))
        ADD_FAILURE() << problem;
    for (const std::string& problem : scenario.unexpectedMessages({"ROUTE LOADED", "INVALID ENTRY"}))
        ADD_FAILURE() << problem;
}

} // namespace
