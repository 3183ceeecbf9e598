// What an edit of a flight plan goes into and what it resets, as a crew meets it on the CDU: in flight
// with the company route KSEA - KGEG active and PERF INIT filled, every entry that changes the active
// route waits for EXEC as a modification that ERASE gives back, and nothing planned on the other route
// touches the flight in progress until that route is made the active one.
#include "tests/kit/CduPageOf.h"
#include "tests/perf/pages/PerfPagesFixture.h"

#include "cdu/pages/PageFix.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/Runway.h"

#include <functional>
#include <sstream>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using perfpagestest::boxes;

namespace {

// The idents in order, the active waypoint marked with '>', then the runway and the flight number.
std::string describe(const FlightRoute& route) {
    std::ostringstream text;
    for (unsigned index = 0; index < route.size(); ++index)
        text << (index ? " " : "") << (index == route.activeWaypointIndex() ? ">" : "")
             << route.waypointAt(static_cast<int>(index)).id();
    const Corvane::Navigation::Airport* origin = route.origin();
    text << " runway "
         << (origin != nullptr && origin->active_runway_ != nullptr ? origin->activeRunwayIdent() : "-")
         << " flight " << route.flightNumber();
    return text.str();
}

class RouteEditRuleTest : public perfpagestest::PerfPagesTest {
protected:
    // The company route active and flying, PERF INIT typed in, a fix on FIX INFO.
    void SetUp() override {
        PerfPagesTest::SetUp();
        activateSampleRoute();
        setAirborne(true);
        fillPerfInit();
        show(PageId::FixInfo);
        enter("SEA", L1);
        ASSERT_TRUE(fixPage().hasFix());
        flightBefore_ = flight();
    }
    void fillPerfInit() {
        show(PageId::PerfInit);
        enter("140", L3);
        enter("5.2", L4);
        enter("80", R2);
        enter("260", R1);
        ASSERT_EQ(takeMessage(), "");
    }
    PageFix& fixPage() { return testkit::cduPageOf<PageFix>(manager(), PageId::FixInfo); }
    const Corvane::Navigation::FlightPlans& plans() { return fms_->flight_plans_; }
    // What the flight in progress is made of: the active route and the performance entries, the
    // transition altitude and level, the FIX INFO fix.
    std::string flight() {
        std::ostringstream text;
        text << describe(*plans().activeRoute()) << " | CRZ " << performance().cruiseAltitudeFt() << " CI "
             << performance().costIndex() << " RES " << performance().reservesKg() << " TA "
             << performance().transitionAltitudeFt() << " TL " << performance().transitionLevelFt() << " FIX "
             << fixPage().hasFix() << " PRED "
             << performance().predictionsAvailable(plans().activeRouteOrNull());
        return text.str();
    }
    std::string title() { return row(0).substr(0, 9); }

    std::string flightBefore_;
};

// Each entry of RTE page 1 that changes the active route: a modification, the active route and the
// flight as they were until EXEC; ERASE gives everything back; EXEC applies the entry.
TEST_F(RouteEditRuleTest, EveryRtePage1EntryOnTheActiveRouteWaitsForExec) {
    const struct {
        const char* name;
        const char* entry;
        Key key;
        const char* modification; // the modification after the entry, from its start
    } entries[] = {
        {"destination", "KPDX", R1, nullptr},
        {"origin", "KOLM", L1, ">KOLM runway - flight "},
        {"runway", "16L", L2, nullptr},
        {"flight number", "QX42", R2, nullptr},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        show(PageId::Route);
        ASSERT_EQ(title(), "ACT RTE 1");
        enter(e.entry, e.key);
        ASSERT_EQ(takeMessage(), "");
        EXPECT_EQ(title(), "MOD RTE 1");
        ASSERT_TRUE(plans().modifiesActiveRoute());
        const std::string modified = describe(*plans().modification());
        EXPECT_NE(modified, describe(*plans().activeRoute()));
        if (e.modification != nullptr) {
            EXPECT_EQ(modified, e.modification);
        }
        EXPECT_EQ(flight(), flightBefore_) << "nothing of the flight changes before EXEC";
        EXPECT_NE(row(12).find("<ERASE"), std::string::npos) << row(12);

        press(L6);
        EXPECT_FALSE(plans().modificationPending());
        EXPECT_EQ(title(), "ACT RTE 1");
        EXPECT_EQ(flight(), flightBefore_);

        enter(e.entry, e.key);
        press(Pilot::Exec);
        EXPECT_FALSE(plans().modificationPending());
        EXPECT_EQ(describe(*plans().activeRoute()), modified);

        // The next entry starts from the company route again.
        activateSampleRoute();
        fillPerfInit();
        show(PageId::FixInfo);
        enter("SEA", L1);
        flightBefore_ = flight();
    }
}

// A new origin of the active route starts the flight's performance data again, clears FIX INFO and
// publishes the origin's transition altitude: on EXEC, and never after ERASE.
TEST_F(RouteEditRuleTest, ANewOriginOfTheActiveRouteResetsTheFlightOnExecOnly) {
    show(PageId::Route);
    enter("KPDX", L1);
    EXPECT_EQ(flight(), flightBefore_);
    press(Pilot::Exec);
    EXPECT_EQ(describe(*plans().activeRoute()), ">KPDX runway - flight ");
    EXPECT_FALSE(fixPage().hasFix());
    EXPECT_NE(performance().cruiseAltitudeFt(), 26000.0);
    show(PageId::PerfInit);
    EXPECT_EQ(row(2).substr(19), boxes(5)) << "CRZ ALT boxed again";
}

// RTE 2 planned for the next flight, origin, destination and a company route, while RTE 1 is flown:
// the flight in progress keeps its performance entries, FIX INFO and transition altitude and level.
// They are the new route's once it is activated and executed.
TEST_F(RouteEditRuleTest, PlanningTheOtherRouteLeavesTheFlightInProgressAlone) {
    show(PageId::Route);
    press(L6);
    ASSERT_EQ(row(0).substr(4, 5), "RTE 2");
    enter("KPDX", L1);
    enter("KOLM", R1);
    ASSERT_EQ(takeMessage(), "");
    EXPECT_EQ(describe(plans().storedRoute(RouteSlot::Route2)), ">KPDX KOLM runway - flight ");
    EXPECT_FALSE(plans().modificationPending());
    EXPECT_EQ(flight(), flightBefore_);
    show(PageId::PerfInit);
    EXPECT_EQ(row(2).substr(19), "FL260");
    EXPECT_EQ(row(4).substr(20), "  80");

    show(PageId::Route);
    enter("KPDXKOLM", R3);
    EXPECT_EQ(takeMessage(), "ROUTE LOADED");
    EXPECT_EQ(flight(), flightBefore_) << "a company route on the other route";

    show(PageId::Route);
    press(R6);
    EXPECT_EQ(flight(), flightBefore_) << "its activation waits for EXEC";
    press(Pilot::Exec);
    EXPECT_EQ(plans().activeSlot(), RouteSlot::Route2);
    EXPECT_FALSE(fixPage().hasFix());
    EXPECT_NE(performance().cruiseAltitudeFt(), 26000.0);
    const Corvane::Navigation::Airport& kpdx = *plans().activeRoute()->origin();
    EXPECT_EQ(performance().transitionAltitudeFt(), static_cast<float>(kpdx.transition_alt_ft_.m_rep));
}

} // namespace
