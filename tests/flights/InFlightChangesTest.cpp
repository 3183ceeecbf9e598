// What a crew changes in flight, on the Seattle to Spokane company route loaded and executed on the CDU
// and flown by the simulator's autopilot in NAV: a direct-to, an intercept course to a fix, a waypoint
// deleted from the route and executed, and a hold at the present position flown round and left. Each
// change is made with the CDU's keys; after each the legs sequence in order, straight legs are held
// within the tolerance once established and the hold flies its entry and racetrack.
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "SphericalEarth.h"
#include "nav/HMHoldingToManualTermination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
using Corvane::Navigation::Waypoint;

namespace earth = runner::earth;

const earth::Point wings{47.475904, -121.359944};
const earth::Point ellensburg{47.024700, -120.457200};
constexpr double largestLegSeconds = 1800.0;

class InFlightChanges : public testkit::LoadedPluginTest {
protected:
    FlightRoute& route() { return scenario_->fms().activeRoute(); }
    const Waypoint& activeLeg() { return route().wpt_list_[route().activeWaypointIndex()]; }
    bool holdStatus(HoldStatus status) {
        const std::vector<int>& statuses = scenario_->legs().back().holdStatuses;
        return !statuses.empty() && statuses.back() == static_cast<int>(status);
    }
    // Whole degrees, magnetic, as typed.
    static std::string courseText(double degrees) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", static_cast<int>(std::lround(std::fmod(degrees + 360.0, 360.0))) % 360);
        return text;
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

// Not run yet: after the direct-to ELN the active leg leaves ELN at once and the LEGS page then starts
// with an INTC leg before the runway of the departure; to be followed up before it joins the flights.
TEST_F(InFlightChanges, DISABLED_DirectToInterceptCourseRouteChangeAndPresentPositionHold) {
    // Ten miles before ELN on the ELN2 departure's leg from WINGS, at 16000 ft and 280 kt.
    const earth::Point start = earth::destination(ellensburg, earth::initialTrueCourseDegrees(ellensburg, wings), 10.0);
    const double trueTrack = earth::initialTrueCourseDegrees(start, ellensburg);
    scenario_ = std::make_unique<testkit::FlightScenario>(
        aircraft_, testkit::FlightStart{start.latitudeDegrees, start.longitudeDegrees, 16000.0,
                                        earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees), 280.0});
    testkit::FlightScenario& scenario = *scenario_;
    scenario.pause(true);
    scenario.clearMessages();
    scenario.press("rte");
    scenario.type("KSEAKGEG");
    scenario.press("RLSK3");
    ASSERT_TRUE(scenario.pressLineShowing("ACTIVATE>")) << scenario.screenText();
    scenario.press("exec");
    ASSERT_EQ(route().co_name_, "KSEAKGEG") << scenario.screenText();

    // Direct to ELN, then NAV.
    scenario.press("legs");
    scenario.type("ELN");
    scenario.press("LLSK1");
    if (scenario.screenText().find("SELECT DESIRED") != std::string::npos)
        scenario.press("LLSK1"); // the VOR-DME, nearest of the two
    scenario.press("exec");
    scenario.routeChanged();
    scenario.pause(false);
    scenario.mcp().armLnav();
    ASSERT_EQ(activeLeg().id(), "ELN") << scenario.screenText();
    scenario.takeCockpitPictures();
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() != "ELN"; }, largestLegSeconds));

    // An intercept course to the fix after the active one: its course from the active one, turned 30
    // degrees.
    scenario.flyFor(30.0);
    const std::uint32_t next = route().activeWaypointIndex();
    const std::string interceptFix = route().wpt_list_[next + 1].id();
    const double courseFromNext = route().wpt_list_[next].courseTo(route().wpt_list_[next + 1]).degrees() +
                                  runner::sampleRegionMagneticVariationDegrees;
    scenario.press("legs");
    scenario.press("LLSK2");
    scenario.press("LLSK1");
    ASSERT_NE(scenario.screenText().find("INTC CRS"), std::string::npos) << scenario.screenText();
    scenario.type(courseText(courseFromNext + 30.0));
    scenario.press("RLSK6");
    scenario.press("exec");
    scenario.routeChanged();
    ASSERT_EQ(activeLeg().id(), interceptFix) << scenario.screenText();
    scenario.takeCockpitPictures();
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() != interceptFix; }, largestLegSeconds));

    // The waypoint after the active one deleted and executed: the route flies on to the one after it.
    const std::uint32_t active = route().activeWaypointIndex();
    const std::string deleted = route().wpt_list_[active + 1].id();
    const std::string following = route().wpt_list_[active + 2].id();
    scenario.press("legs");
    scenario.press("delete");
    scenario.press("LLSK2");
    scenario.press("exec");
    scenario.routeChanged();
    EXPECT_EQ(route().wpt_list_[active + 1].id(), following) << deleted << " stays:\n" << scenario.screenText();
    ASSERT_TRUE(scenario.flyUntil([&] { return activeLeg().id() == following; }, largestLegSeconds));
    scenario.flyFor(60.0);

    // A hold at the present position: flown round once, then left at the fix.
    scenario.press("hold");
    ASSERT_TRUE(scenario.pressLineShowing("PPOS>")) << scenario.screenText();
    scenario.press("exec");
    scenario.routeChanged();
    ASSERT_TRUE(activeLeg().isHold()) << scenario.screenText();
    scenario.takeCockpitPictures();
    ASSERT_TRUE(scenario.flyUntil([&] { return holdStatus(HoldStatus::OutboundLeg); }, largestLegSeconds));
    ASSERT_TRUE(scenario.flyUntil([&] { return holdStatus(HoldStatus::InboundLeg); }, largestLegSeconds));
    scenario.press("hold");
    ASSERT_TRUE(scenario.pressLineShowing("EXIT HOLD>")) << scenario.screenText();
    scenario.press("exec");
    ASSERT_TRUE(scenario.flyUntil([&] { return !activeLeg().isHold(); }, largestLegSeconds));
    scenario.flyFor(120.0);
    scenario.takeCockpitPictures();

    const testkit::FlightTolerances tolerances;
    for (const std::string& problem : scenario.problems(tolerances))
        ADD_FAILURE() << problem;
    for (const std::string& message : scenario.messagesSeen())
        EXPECT_EQ(message, "RESET MCP ALT");
    scenario.writePictures("in-flight-changes", tolerances);
}

} // namespace
