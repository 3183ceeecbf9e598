// A whole route put in place of the active one in flight (a company route chosen on ROUTE REQUEST or
// named on RTE page 1, or RTE COPY of the other route over it) is a modification of the active route:
// the aircraft flies on as before while it waits, ERASE drops it, and EXEC flies it from its first leg
// ahead of the aircraft, not from its origin.
#include "CompanyRouteFlight.h"

#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"
#include "tests/nav/RouteTestSupport.h"

#include "core/FMS.h"
#include "standin/Control.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Corvane::Navigation::FlightRoute;
using VorlundQ8::RouteSlot;

constexpr double largestLegSeconds = 1800.0;

using routetest::describe;

// The three ways a crew puts the company route over the active one. Each leaves the modification
// pending.
struct Replacement {
    const char* name;
    std::function<void(testkit::FlightScenario&)> keys;
};

void PrintTo(const Replacement& replacement, std::ostream* out) {
    *out << replacement.name;
}

const Replacement routeRequest{"RouteRequest", [](testkit::FlightScenario& flight) {
                                   flight.press("rte");
                                   flight.press("LLSK3");
                                   ASSERT_TRUE(flight.pressLineShowing("KSEAKGEG")) << flight.screenText();
                                   EXPECT_EQ(flight.fms().page_manager_.currentMessage(), "ROUTE LOADED");
                               }};
const Replacement companyRoute{"CompanyRoute", [](testkit::FlightScenario& flight) {
                                   flight.press("rte");
                                   flight.type("KSEAKGEG");
                                   flight.press("RLSK3");
                                   EXPECT_EQ(flight.fms().page_manager_.currentMessage(), "ROUTE LOADED");
                               }};
// RTE 2 loaded and its activation begun, then copied over RTE 1, the active route.
const Replacement routeCopy{"RouteCopy", [](testkit::FlightScenario& flight) {
                                flight.press("rte");
                                ASSERT_TRUE(flight.pressLineShowing("<RTE 2")) << flight.screenText();
                                flight.type("KSEAKGEG");
                                flight.press("RLSK3");
                                flight.clearMessages();
                                ASSERT_TRUE(flight.pressLineShowing("ACTIVATE>")) << flight.screenText();
                                ASSERT_NE(flight.screenText().find("RTE COPY>"), std::string::npos)
                                    << flight.screenText();
                                flight.press("RLSK4");
                                EXPECT_FALSE(flight.fms().page_manager_.hasMessages()) << flight.screenText();
                                EXPECT_EQ(flight.fms().page_manager_.slotToActivate(), RouteSlot::Route1);
                            }};

class ReplacedRouteFlight : public testkit::LoadedPluginTest {
protected:
    void start(const testkit::FlightStart& where) {
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, where);
    }
    testkit::FlightScenario& flight() { return *scenario_; }
    FlightRoute& active() { return scenario_->fms().activeRoute(); }
    const FlightRoute& modification() { return *scenario_->fms().page_manager_.modification(); }
    const VorlundQ8::FMSPageManager& cdu() { return scenario_->fms().page_manager_; }
    std::string activeIdent() { return active().waypoints()[active().activeWaypointIndex()].id(); }
    std::string fromIdent() { return active().waypoints()[active().fromWaypointIndex()].id(); }
    std::string modificationActiveIdent() {
        return modification().waypoints()[modification().activeWaypointIndex()].id();
    }
    bool execLit() { return standin::getFloat("lamps/208") == 1.0f; }
    // RTE page 1 of RTE 1, the active route.
    void showRoute1() {
        flight().press("rte");
        if (cdu().displayedSlot() != RouteSlot::Route1) {
            ASSERT_TRUE(flight().pressLineShowing("<RTE 1")) << flight().screenText();
        }
    }

    // The company route on ROUTE REQUEST, ACTIVATE and EXEC, then direct to `fix` executed.
    void flyCompanyRouteDirectTo(const std::string& fix) {
        flight().pause(true);
        routeRequest.keys(flight());
        ASSERT_TRUE(flight().pressLineShowing("ACTIVATE>")) << flight().screenText();
        flight().press("exec");
        ASSERT_EQ(active().companyRouteName(), "KSEAKGEG") << flight().screenText();
        flight().press("legs");
        flight().type(fix);
        flight().press("LLSK1");
        if (flight().screenText().find("SELECT DESIRED") != std::string::npos)
            flight().press("LLSK1"); // the nearest
        flight().routeChanged();
        flight().press("exec");
        ASSERT_EQ(activeIdent(), fix) << flight().screenText();
        ASSERT_EQ(fromIdent(), "PPOS") << flight().screenText();
        flight().clearMessages();
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

class RouteReplacedInFlight : public ReplacedRouteFlight, public testing::WithParamInterface<Replacement> {};

// Airborne past YKM on J70 towards RAVEN, flying direct to RAVEN: the company route put over the active
// route waits for EXEC, ERASE drops it, and EXEC flies it from RAVEN, the end of the airway leg the
// aircraft is on, with YKM behind.
TEST_P(RouteReplacedInFlight, WaitsForExecAndFliesOnFromTheLegAhead) {
    start(flighttest::pastYakima());
    ASSERT_NO_FATAL_FAILURE(flyCompanyRouteDirectTo("RAVEN"));
    const std::string directToRaven = describe(active());

    for (const bool execute : {false, true}) {
        SCOPED_TRACE(execute ? "EXEC" : "ERASE");
        ASSERT_NO_FATAL_FAILURE(GetParam().keys(flight()));
        flight().clearMessages();
        ASSERT_TRUE(cdu().modificationPending()) << flight().screenText();
        EXPECT_TRUE(execLit());
        EXPECT_EQ(flight().screenText().substr(0, 3), "MOD") << flight().screenText();
        EXPECT_EQ(describe(active()), directToRaven) << "the route flown waits for EXEC";
        // The modification already flies on from the leg ahead.
        EXPECT_EQ(modification().companyRouteName(), "KSEAKGEG");
        EXPECT_EQ(modificationActiveIdent(), "RAVEN") << describe(modification());
        ASSERT_NO_FATAL_FAILURE(showRoute1());
        EXPECT_EQ(flight().screenText().substr(0, 9), "MOD RTE 1") << flight().screenText();
        if (!execute) {
            ASSERT_TRUE(flight().pressLineShowing("<ERASE")) << flight().screenText();
            EXPECT_FALSE(cdu().modificationPending());
            flight().frame();
            EXPECT_FALSE(execLit());
            EXPECT_EQ(describe(active()), directToRaven);
            continue;
        }
        flight().routeChanged();
        flight().press("exec");
        EXPECT_FALSE(cdu().modificationPending());
        EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);
        EXPECT_NE(describe(active()), directToRaven);
        EXPECT_EQ(activeIdent(), "RAVEN") << describe(active());
        EXPECT_EQ(fromIdent(), "YKM") << describe(active());
        flight().press("legs");
        EXPECT_EQ(flight().screenText().find("(INTC)"), std::string::npos) << flight().screenText();
    }
    // Flown on in LNAV along the airway to RAVEN.
    flight().pause(false);
    flight().mcp().armLnav();
    ASSERT_TRUE(flight().flyUntil([&] { return activeIdent() != "RAVEN"; }, largestLegSeconds));
    EXPECT_EQ(fromIdent(), "RAVEN");
    EXPECT_LT(flight().largestCrossTrackNm(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Replacements, RouteReplacedInFlight,
                         testing::Values(routeRequest, companyRoute, routeCopy),
                         [](const testing::TestParamInfo<Replacement>& info) { return info.param.name; });

// The aircraft passes the leg's end while the loaded route waits: EXEC makes the leg ahead then active.
TEST_F(ReplacedRouteFlight, ExecTakesTheLegAheadOfTheAircraftWhenPressed) {
    start(flighttest::beforeEllensburg());
    ASSERT_NO_FATAL_FAILURE(flyCompanyRouteDirectTo("ELN"));
    flight().pause(false);
    flight().mcp().armLnav();

    ASSERT_NO_FATAL_FAILURE(routeRequest.keys(flight()));
    flight().clearMessages();
    ASSERT_TRUE(cdu().modificationPending());
    EXPECT_EQ(modificationActiveIdent(), "ELN") << describe(modification());
    ASSERT_TRUE(flight().flyUntil([&] { return activeIdent() != "ELN"; }, largestLegSeconds));
    flight().flyFor(30.0);
    ASSERT_TRUE(cdu().modificationPending());
    flight().routeChanged();
    // The EXEC key's own operation, looked at before the guidance's next frame would sequence past the
    // legs behind.
    flight().fms().page_manager_.pressExec();
    EXPECT_EQ(active().companyRouteName(), "KSEAKGEG");
    EXPECT_EQ(activeIdent(), "YKM") << describe(active());
    EXPECT_EQ(fromIdent(), "ELN") << describe(active());
}

} // namespace
