// DIVERT NOW on the ALTN page, in flight on the Seattle to Spokane company route loaded and executed on
// the CDU: the modification flies from the active waypoint straight to the alternate, its new
// destination, without Spokane and its arrival; executed, the route's predicted arrival at the
// alternate is the one ALTN showed for it.
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

// ALTN's estimate was made on the last rebuild before DIVERT NOW, from the active waypoint's predictions
// on the way to Spokane.
constexpr double arrivalToleranceMinutes = 1.0;
constexpr double fuelToleranceKg = 150.0;

class DivertNow : public testkit::LoadedPluginTest {};

TEST_F(DivertNow, TheModificationFliesFromTheActiveWaypointToTheAlternate) {
    testkit::FlightScenario scenario(aircraft_, flighttest::beforeEllensburg());
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(scenario, problem)) << problem;
    ASSERT_TRUE(flighttest::directToEllensburg(scenario, problem)) << problem;
    scenario.pause(false);
    scenario.mcp().armLnav();
    // The alternate list is rebuilt every four seconds.
    scenario.flyFor(30.0);
    scenario.pause(true);

    VorlundQ8::FMS& fms = scenario.fms();
    const FlightRoute& active = fms.activeRoute();
    const std::uint32_t activeIndex = active.activeWaypointIndex();
    // The second alternate: the first is the origin, Seattle.
    scenario.press("altn");
    scenario.press("LLSK2");
    ASSERT_NE(scenario.screenText().find("DIVERT NOW>"), std::string::npos) << scenario.screenText();
    ASSERT_GE(fms.alternates_.airports().size(), 2u);
    const Airport alternate = fms.alternates_.airports()[1];
    scenario.press("RLSK6");

    // The route up to the active waypoint as it was, then the alternate as the destination.
    ASSERT_TRUE(fms.page_manager_.modificationPending());
    const FlightRoute& modified = *fms.page_manager_.modification();
    ASSERT_EQ(modified.size(), activeIndex + 2) << scenario.screenText();
    for (std::uint32_t i = 0; i <= activeIndex; ++i)
        EXPECT_EQ(modified.waypoints()[i].id(), active.waypoints()[i].id()) << i;
    EXPECT_EQ(modified.activeWaypointIndex(), activeIndex);
    EXPECT_EQ(modified.destinationIndex(), static_cast<int>(activeIndex) + 1);
    EXPECT_EQ(modified.destination()->id(), alternate.id());
    EXPECT_EQ(modified.starId(), "");
    EXPECT_EQ(modified.approachId(), "");
    // MOD LEGS: the active waypoint, then the alternate, and nothing after it.
    scenario.press("legs");
    const VorlundQ8::FMSPageManager& cdu = fms.page_manager_;
    EXPECT_EQ(testkit::cduRowText(cdu, 0).substr(0, 3), "MOD") << scenario.screenText();
    const std::string activeIdent = active.waypoints()[activeIndex].id();
    EXPECT_EQ(testkit::cduRowText(cdu, 2).substr(0, activeIdent.size() + 1), activeIdent + " ")
        << scenario.screenText();
    EXPECT_EQ(testkit::cduRowText(cdu, 4).substr(0, 5), alternate.id() + " ") << scenario.screenText();
    EXPECT_EQ(testkit::cduRowText(cdu, 6), std::string(24, ' ')) << scenario.screenText();

    // Executed, the route's predictions end at the alternate when ALTN said.
    scenario.press("exec");
    scenario.pause(false);
    scenario.flyFor(5.0);
    const Waypoint* destination = fms.activeRoute().destination();
    ASSERT_NE(destination, nullptr);
    ASSERT_EQ(destination->id(), alternate.id());
    ASSERT_TRUE(fms.performance_.predictionsValid(fms.page_manager_.activeRouteOrNull()))
        << fms.page_manager_.currentMessage();
    EXPECT_NEAR(destination->estimated().overfly_time_.m_rep * 60.0,
                alternate.estimated().overfly_time_.m_rep * 60.0, arrivalToleranceMinutes);
    EXPECT_NEAR(destination->estimated().cummulative_fuel_consumed_.m_rep,
                alternate.estimated().cummulative_fuel_consumed_.m_rep, fuelToleranceKg);
    for (const std::string& problem : scenario.unexpectedMessages({"ROUTE LOADED", "RESET MCP ALT"}))
        ADD_FAILURE() << problem;
}

} // namespace
