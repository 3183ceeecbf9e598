// A whole preflight as a pilot does it on the CDU, from the MCDU MENU through IDENT, POS INIT, the
// route, its departure, PERF INIT, THRUST LIM and TAKEOFF REF, each entry typed and each prompt
// pressed; the FMS then predicts the flight, which the LEGS and PROGRESS pages show.
#include "PerfPagesFixture.h"
#include "perf/pages/PagePerfInit.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include "core/FMS.h"

using namespace VorlundQ8;
using Corvane::CDU::PageManager;

namespace {

class PreflightTest : public perfpagestest::PerfPagesTest {
protected:
    int page() { return static_cast<int>(manager().currentPageId()); }
    static int id(PageId page) { return static_cast<int>(page); }
};

TEST_F(PreflightTest, FromTheMenuToPredictionsOnTheLegsAndProgressPages) {
    ASSERT_EQ(page(), id(PageId::Menu));
    press(L1);
    ASSERT_EQ(page(), id(PageId::Ident));
    press(R6);
    ASSERT_EQ(page(), id(PageId::PosInit));

    // The route: origin, destination, then the departure runway and SID.
    press(&PageManager::pressRte);
    enter("KSEA", L1);
    enter("KGEG", R1);
    ASSERT_EQ(takeMessage(), "");
    press(&PageManager::pressDepArr);
    press(L1);
    ASSERT_EQ(page(), id(PageId::Departures));
    press(NextPage);
    press(R1); // 34R, the sixth runway
    press(L1); // ELN2, its only SID
    press(R6);
    ASSERT_EQ(page(), id(PageId::Route));
    const Corvane::Navigation::FlightRoute& route = route1();
    EXPECT_EQ(route.sidId(), "ELN2");
    EXPECT_EQ(route.origin()->activeRunwayIdent(), "34R");
    press(R6); // ACTIVATE
    press(Pilot::Exec);
    ASSERT_EQ(manager().activeSlot(), RouteSlot::Route1);
    press(R6); // PERF INIT>
    ASSERT_EQ(page(), id(PageId::PerfInit));

    // PERF INIT.
    enter("180", L3);
    enter("5.0", L4);
    enter("280", R1);
    enter("100", R2);
    EXPECT_EQ(takeMessage(), "");
    EXPECT_EQ(performance().enteredGrossWeightKg(), 220000.0);
    EXPECT_EQ(performance().enteredZeroFuelWeightKg(), 180000.0);
    EXPECT_EQ(performance().reservesKg(), 5000);
    EXPECT_EQ(performance().cruiseAltitudeFt(), 28000);
    EXPECT_EQ(performance().costIndex(), 100);
    EXPECT_TRUE(performance().predictionsAvailable(activeRoute()));
    press(R6);
    ASSERT_EQ(page(), id(PageId::ThrustLimit));

    // THRUST LIM: an assumed temperature and TO 1, which arms CLB 1.
    enter("30", L1);
    press(L3);
    EXPECT_EQ(publishedInt("thrust_limit_mode"), static_cast<int>(ThrustLimitModes::Mode::DeratedTakeoff1));
    EXPECT_EQ(publishedInt("thrust_limit_mode_arm"), static_cast<int>(ThrustLimitModes::Mode::Climb1));
    press(R6);
    ASSERT_EQ(page(), id(PageId::Takeoff));

    // TAKEOFF REF: flaps, then the proposed speeds selected one by one.
    enter("15", L1);
    EXPECT_EQ(row(8).substr(0, 7), "34R/---");
    pilot().clearScratchpad();
    press(R1);
    press(R2);
    press(R3);
    EXPECT_EQ(takeMessage(), "");
    const TakeoffSpeedProposal& proposed = manager().takeoffSpeedProposal();
    EXPECT_GT(proposed.v1Kt, 0);
    EXPECT_EQ(published("v1"), proposed.v1Kt);
    EXPECT_EQ(published("vr"), proposed.vrKt);
    EXPECT_EQ(published("v2"), proposed.v2Kt);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).style.substr(20), "WWWW") << "selected speeds show large";

    // The FMS predicts the flight.
    frames(3);
    while (manager().hasMessages())
        EXPECT_EQ(takeMessage(), "NAV DATA OUT OF DATE");
    ASSERT_FALSE(performance().predictionPassFailed());
    EXPECT_GT(performance().takeoffFuelKg(), 0);

    // LEGS: every leg of the first page with a predicted speed and altitude; its route data with
    // times of day and fuel.
    press(&PageManager::pressLegs);
    ASSERT_EQ(page(), id(PageId::Legs));
    for (unsigned line = 1; line <= 5; ++line) {
        const std::string text = row(2 * line);
        if (text.find_first_not_of(' ') == std::string::npos || text.find("THEN") != std::string::npos)
            continue;
        EXPECT_EQ(text.find("---/"), std::string::npos) << text;
        EXPECT_EQ(text.find("-----"), std::string::npos) << text;
    }
    press(R6);
    const std::string routeData = row(2);
    EXPECT_EQ(routeData.substr(4, 1), "Z") << routeData;
    EXPECT_EQ(routeData.find("----"), std::string::npos) << routeData;
    EXPECT_EQ(routeData.find("---"), std::string::npos) << routeData;

    // PROGRESS: distance, time and fuel to the active waypoint and the destination.
    press(&PageManager::pressProg);
    ASSERT_EQ(page(), id(PageId::Progress));
    const std::string toActive = row(2);
    EXPECT_EQ(toActive.substr(0, route.activeWaypoint()->id().size()), route.activeWaypoint()->id());
    EXPECT_EQ(toActive.substr(17, 1), "Z") << toActive;
    const std::string toDestination = row(6);
    EXPECT_EQ(toDestination.substr(0, 4), "KGEG");
    EXPECT_EQ(toDestination.substr(17, 1), "Z") << toDestination;
    EXPECT_EQ(row(7).substr(18), "TO T/C");
}

} // namespace
