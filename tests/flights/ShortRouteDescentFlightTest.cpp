// Bellingham to Wenatchee at FL240, a route too short for much of a cruise: KBLI, BLI, J5 to IRONS, the
// IRONS1 arrival (IRONS at or below 10,000 ft) and the ILS 12 by EAT, built and activated on the CDU in
// flight and flown in LNAV and VNAV from a mile past BLI with the MCP altitude at 5000 ft. VNAV keeps its
// predictions through the top of descent and after it, starts down where the tables' descent from FL240
// must begin to be at 10,000 ft at IRONS, and crosses IRONS no higher.
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
namespace earth = runner::earth;

const earth::Point bli{48.945300, -122.579900};
const earth::Point irons{48.178168, -121.374084};
constexpr double cruiseFt = 24000.0, keatElevationFt = 1249.0, ironsAtOrBelowFt = 10000.0;
// The altitude restriction's tolerance of the predictions flights.
constexpr double restrictionToleranceFt = 150.0;
constexpr double longestSeconds = 1800.0;

class ShortRouteDescent : public testkit::LoadedPluginTest {};

TEST_F(ShortRouteDescent, VnavDescendsFromTheTopOfDescentAndCrossesIronsAtItsAltitude) {
    const earth::Point start = earth::destination(bli, earth::initialTrueCourseDegrees(bli, irons), 1.0);
    const double trueTrack = earth::initialTrueCourseDegrees(start, irons);
    testkit::FlightScenario scenario(
        aircraft_, {start.latitudeDegrees, start.longitudeDegrees, cruiseFt,
                    earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees), 280.0});
    VorlundQ8::FMS& fms = scenario.fms();
    const auto route = [&]() -> FlightRoute& { return fms.activeRoute(); };

    scenario.pause(true);
    standin::setFloat(standin::cockpit::altitudeWindow, 5000.0f);
    scenario.clearMessages();
    scenario.press("rte");
    for (const auto& [text, key] :
         {std::pair<const char*, const char*>{"KBLI", "LLSK1"}, {"KEAT", "RLSK1"}}) {
        scenario.type(text);
        scenario.press(key);
    }
    scenario.press("next_page");
    for (const auto& [text, key] :
         {std::pair<const char*, const char*>{"BLI", "RLSK1"}, {"J5", "LLSK2"}, {"IRONS", "RLSK2"}}) {
        scenario.type(text);
        scenario.press(key);
    }
    // ARRIVALS: IRONS1 on the left, then the ILS 12 (the second approach) and its transition EAT.
    scenario.press("dep_arr");
    ASSERT_TRUE(scenario.pressLineShowing("KEAT")) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("IRONS1")) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("I12")) << scenario.screenText();
    ASSERT_TRUE(scenario.pressLineShowing("EAT")) << scenario.screenText();
    scenario.press("rte");
    ASSERT_TRUE(scenario.pressLineShowing("ACTIVATE>", 2)) << scenario.screenText();
    scenario.press("exec");
    ASSERT_TRUE(scenario.pressLineShowing("PERF INIT>", 2)) << scenario.screenText();
    for (const auto& [text, key] : {std::pair<const char*, const char*>{"140", "LLSK3"},
                                    {"5.2", "LLSK4"},
                                    {"240", "RLSK1"},
                                    {"80", "RLSK2"}}) {
        scenario.type(text);
        scenario.press(key);
    }
    scenario.clearMessages();
    ASSERT_TRUE(fms.performance_.predictionsValid(&route())) << scenario.screenText();
    std::uint32_t ironsIndex = 0;
    while (ironsIndex < route().size() && route().waypoints()[ironsIndex].id() != "IRONS")
        ++ironsIndex;
    ASSERT_LT(ironsIndex, route().size());
    ASSERT_EQ(route().waypoints()[ironsIndex].restriction().altitude_restriction1_ft_.m_rep,
              ironsAtOrBelowFt);

    // Where the tables' descent, at its gradient from FL240 to the field, must leave FL240 to be at 10,000 ft
    // at IRONS.
    const double descentNm = fms.performance_.descentData(cruiseFt - keatElevationFt).distance_nm;
    const double topOfDescentBeforeIronsNm =
        (cruiseFt - ironsAtOrBelowFt) / ((cruiseFt - keatElevationFt) / descentNm);
    ASSERT_LT(topOfDescentBeforeIronsNm + 5.0, route().distanceToGo(ironsIndex).m_rep)
        << "the flight starts before the top of descent";

    int framesWithoutPredictions = 0;
    std::optional<double> leftCruiseBeforeIronsNm;
    scenario.addFrameObserver([&] {
        if (!fms.performance_.predictionsValid(fms.page_manager_.activeRouteOrNull()))
            ++framesWithoutPredictions;
        const double altitudeFt = scenario.simulator().aircraft().state().altitudeFt;
        if (!leftCruiseBeforeIronsNm && altitudeFt < cruiseFt - 200.0 &&
            route().activeWaypointIndex() <= ironsIndex)
            leftCruiseBeforeIronsNm = route().distanceToGo(ironsIndex).m_rep;
    });
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.mcp().press("anim/17/button"); // VNAV
    ASSERT_TRUE(
        scenario.flyUntil([&] { return route().activeWaypointIndex() == ironsIndex; }, longestSeconds));
    ASSERT_TRUE(
        scenario.flyUntil([&] { return route().activeWaypointIndex() > ironsIndex; }, longestSeconds));
    const double altitudeAtIronsFt = scenario.simulator().aircraft().state().altitudeFt;

    EXPECT_EQ(framesWithoutPredictions, 0);
    for (const char* message : {"PERF/VNAV UNAVAILABLE", "UNABLE CRZ ALT"})
        EXPECT_EQ(scenario.messagesSeen().count(message), 0u) << message;
    ASSERT_TRUE(leftCruiseBeforeIronsNm) << "VNAV never left FL240";
    // Two hundred feet below the cruise altitude is less than a mile after the point.
    EXPECT_NEAR(*leftCruiseBeforeIronsNm, topOfDescentBeforeIronsNm, 2.0);
    EXPECT_LE(altitudeAtIronsFt, ironsAtOrBelowFt + restrictionToleranceFt);
    EXPECT_GT(altitudeAtIronsFt, 5000.0);
    for (const std::string& problem : scenario.problems(testkit::FlightTolerances()))
        ADD_FAILURE() << problem;
}

} // namespace
