// DIVERT NOW on the ALTN page, in flight on the Seattle to Spokane company route loaded and executed on
// the CDU: the modification flies from the active waypoint straight to the alternate, its new
// destination, without Spokane and its arrival; executed, the route's predicted arrival at the
// alternate is the one ALTN showed for it. In a cruise climb close to the alternate, VNAV keeps its
// predictions from where the aircraft is and takes it down.
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
namespace earth = runner::earth;

const earth::Point wings{47.475904, -121.359944};
const earth::Point seattle{47.449889, -122.311778};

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

// Ten miles before WINGS at FL260, FL340 entered after the start: VNAV is in the cruise climb. DIVERT NOW
// to Everett leaves less than the tables' descent from the aircraft's height needs. The predictions stay
// on every frame, from the aircraft: the descent starts where it is, the arrival comes when the distance
// left is flown at the speeds of a descent, and with the MCP altitude set below VNAV descends.
TEST_F(DivertNow, InACruiseClimbCloseToTheAlternateVnavKeepsItsPredictionsAndDescends) {
    const earth::Point start =
        earth::destination(wings, earth::initialTrueCourseDegrees(wings, seattle), 10.0);
    const double trueTrack = earth::initialTrueCourseDegrees(start, wings);
    testkit::FlightScenario scenario(
        aircraft_, {start.latitudeDegrees, start.longitudeDegrees, 26000.0,
                    earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees), 280.0});
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(scenario, problem, "340")) << problem;
    standin::setFloat(standin::cockpit::altitudeWindow, 34000.0f);
    flighttest::flyDirectInLnavAndVnav(scenario, "WINGS");
    scenario.flyFor(30.0);
    VorlundQ8::FMS& fms = scenario.fms();
    ASSERT_EQ(fms.performance_.vnavPhase(), VorlundQ8::VnavPhase::CruiseClimb) << scenario.screenText();

    scenario.pause(true);
    scenario.press("altn");
    ASSERT_TRUE(scenario.pressLineShowing("KPAE")) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("DIVERT NOW>")) << scenario.screenText();
    scenario.routeChanged();
    scenario.press("exec");
    scenario.clearMessages();
    const auto route = [&]() -> FlightRoute& { return fms.activeRoute(); };
    ASSERT_EQ(route().destination()->id(), "KPAE");
    const auto altitudeFt = [&] { return scenario.simulator().aircraft().state().altitudeFt; };
    const double fieldFt = route().destination()->elevation_ft_.m_rep;
    const auto descentNm = [&](double fromFt) {
        return fms.performance_.descentData(fromFt - fieldFt).distance_nm;
    };
    int framesWithoutPredictions = 0;
    scenario.addFrameObserver([&] {
        if (!fms.performance_.predictionsValid(fms.page_manager_.activeRouteOrNull()))
            ++framesWithoutPredictions;
    });
    scenario.pause(false);
    scenario.flyFor(2.0);
    const double toGoNm = route().distanceToDestination().m_rep;
    ASSERT_LT(toGoNm, descentNm(altitudeFt())) << "no room even for the descent";
    EXPECT_LE(route().distanceToTopOfDescent().m_rep, std::max(toGoNm - descentNm(altitudeFt()), 0.0) + 1.0);
    EXPECT_GT(route().distanceToTopOfDescent().m_rep, -0.5) << "a top of descent where the aircraft is";
    // No slower than a descent's slowest speed, no faster than the fastest true airspeed up there.
    const double nowH = standin::getFloat("sim/time/zulu_time_sec") / 3600.0;
    const double arrivalMinutes = (route().destination()->estimated().overfly_time_.m_rep - nowH) * 60.0;
    EXPECT_GT(arrivalMinutes, toGoNm / 520.0 * 60.0);
    EXPECT_LT(arrivalMinutes, toGoNm / 180.0 * 60.0);

    standin::setFloat(standin::cockpit::altitudeWindow, 5000.0f);
    const double topFt = altitudeFt();
    scenario.flyFor(60.0);
    EXPECT_EQ(fms.performance_.vnavPhase(), VorlundQ8::VnavPhase::Descent);
    EXPECT_LT(altitudeFt(), topFt - 1000.0) << "VNAV descends";
    EXPECT_EQ(framesWithoutPredictions, 0);
    for (const char* message : {"PERF/VNAV UNAVAILABLE", "UNABLE CRZ ALT"})
        EXPECT_EQ(scenario.messagesSeen().count(message), 0u) << message;
}

} // namespace
