// Routes made flown in the air: the other route activated and executed, and a company route loaded and
// activated, fly on from the first leg ahead of the aircraft, never from an origin left behind; on an
// arrival whose last fix is where its approach starts, that fix stays the approach's final approach fix,
// with its altitude on LEGS and the ILS tuned there; and a direct-to the final approach fix has the ILS
// tuned too.
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"
#include "tests/nav/RouteTestSupport.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "nav/Airport.h"
#include "nav/Runway.h"

#include "standin/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using Corvane::Navigation::FlightRoute;
using VorlundQ8::RouteSlot;
namespace earth = runner::earth;

const earth::Point tolle{46.359605, -122.745614};
const earth::Point olympia{46.971500, -122.902300};
const earth::Point paineField{47.919900, -122.278200};
const earth::Point vashon{47.677651, -122.294023};

// `nm` before `fix` on the course from `from` to it, at `altitudeFt`, headed for the fix.
testkit::FlightStart before(const earth::Point& fix, const earth::Point& from, double nm, double altitudeFt,
                            double speedKt) {
    const earth::Point start = earth::destination(fix, earth::initialTrueCourseDegrees(fix, from), nm);
    const double trueTrack = earth::initialTrueCourseDegrees(start, fix);
    return {start.latitudeDegrees, start.longitudeDegrees, altitudeFt,
            earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees), speedKt};
}

using routetest::describe;

class RouteActivatedInFlight : public testkit::LoadedPluginTest {
protected:
    void start(const testkit::FlightStart& where) {
        scenario_.reset(); // one simulator at a time
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, where);
        scenario_->pause(true);
        scenario_->clearMessages();
    }
    testkit::FlightScenario& flight() { return *scenario_; }
    const FlightRoute& active() { return scenario_->fms().activeRoute(); }
    static std::string ident(const Corvane::Navigation::Waypoint* waypoint) {
        return waypoint != nullptr ? waypoint->id() : "none";
    }
    std::string activeIdent() { return ident(active().activeWaypoint()); }
    std::string fromIdent() { return ident(active().fromWaypoint()); }
    const runner::AircraftState& aircraft() { return scenario_->simulator().aircraft().state(); }
    // RTE page 1 of the route in `slot`.
    void showRoute(RouteSlot slot) {
        flight().press("rte");
        if (flight().fms().page_manager_.displayedSlot() != slot) {
            ASSERT_TRUE(flight().pressLineShowing(slot == RouteSlot::Route1 ? "<RTE 1" : "<RTE 2"))
                << flight().screenText();
        }
    }
    // On RTE page 1 of the displayed route: the company route named, then ACTIVATE.
    void loadCompanyRoute(const std::string& name) {
        flight().type(name);
        flight().press("RLSK3");
        EXPECT_EQ(flight().fms().page_manager_.currentMessage(), "ROUTE LOADED");
        flight().clearMessages();
    }
    // From `origin` to `destination` on RTE 1, the destination's arrival, approach and transition chosen
    // on ARRIVALS by the names given, then ACTIVATE and EXEC.
    void planArrivalAndExecute(const char* origin, const char* destination,
                               std::initializer_list<const char*> choices) {
        flight().press("rte");
        flight().type(origin);
        flight().press("LLSK1");
        flight().type(destination);
        flight().press("RLSK1");
        flight().press("dep_arr");
        flight().press("RLSK2");
        for (const char* choice : choices)
            ASSERT_TRUE(flight().pressLineShowing(choice)) << choice << "\n" << flight().screenText();
        flight().press("rte");
        ASSERT_NO_FATAL_FAILURE(activateAndExecute());
    }
    void activateAndExecute() {
        ASSERT_TRUE(flight().pressLineShowing("ACTIVATE>")) << flight().screenText();
        flight().routeChanged();
        flight().press("exec");
        ASSERT_FALSE(flight().fms().page_manager_.modificationPending()) << flight().screenText();
    }
    // With LNAV engaged for `seconds`: the aircraft flies on along its track and turns no more than
    // `turnDegrees` from it, towards an active waypoint ahead of it.
    void expectFliesOn(double seconds, double turnDegrees) {
        flight().pause(false);
        flight().mcp().armLnav();
        const double trackAtExec = aircraft().trueTrackDegrees;
        double largestTurn = 0.0;
        double largestOffAhead = 0.0;
        flight().flyUntil(
            [&] {
                const earth::Point here{aircraft().latitudeDegrees, aircraft().longitudeDegrees};
                const Corvane::Navigation::Waypoint* to = active().activeWaypoint();
                if (to == nullptr)
                    return true; // the route has ended
                largestTurn = std::max(
                    largestTurn, std::fabs(std::remainder(aircraft().trueTrackDegrees - trackAtExec, 360.0)));
                const earth::Point fix{to->latitude().degrees(), to->longitude().degrees()};
                if (earth::distanceNm(here, fix) > 2.0)
                    largestOffAhead = std::max(
                        largestOffAhead, std::fabs(std::remainder(earth::initialTrueCourseDegrees(here, fix) -
                                                                      aircraft().trueTrackDegrees,
                                                                  360.0)));
                return false;
            },
            seconds);
        EXPECT_LT(largestTurn, turnDegrees) << "the aircraft turned back";
        EXPECT_LT(largestOffAhead, 90.0) << "an active waypoint lay behind the aircraft";
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

// Fifteen miles before OLM from TOLLE at 9000 ft, the company route KPDXKOLM loaded on RTE 1, activated and
// executed: OLM is the active waypoint, not the runway the departure starts at. Then RTE 2 from KPDX to
// KOLM, built on the CDU by BTG, TOLLE and OLM or loaded as the company route, activated and executed: the
// aircraft flies on to OLM, not back to KPDX 70 miles behind it.
TEST_F(RouteActivatedInFlight, TheOtherRouteFliesOnFromTheLegAhead) {
    for (const bool built : {true, false}) {
        SCOPED_TRACE(built ? "RTE 2 built on the CDU" : "RTE 2 the company route");
        start(before(olympia, tolle, 15.0, 9000.0, 250.0));
        ASSERT_NO_FATAL_FAILURE(showRoute(RouteSlot::Route1));
        ASSERT_NO_FATAL_FAILURE(loadCompanyRoute("KPDXKOLM"));
        ASSERT_NO_FATAL_FAILURE(activateAndExecute());
        ASSERT_EQ(flight().fms().page_manager_.activeSlot(), RouteSlot::Route1);
        EXPECT_EQ(activeIdent(), "OLM") << describe(active());
        EXPECT_EQ(fromIdent(), "TOLLE") << describe(active());

        ASSERT_NO_FATAL_FAILURE(showRoute(RouteSlot::Route2));
        if (built) {
            flight().type("KPDX");
            flight().press("LLSK1");
            flight().type("KOLM");
            flight().press("RLSK1");
            flight().press("next_page");
            int line = 1;
            for (const char* fix : {"BTG", "TOLLE", "OLM"}) {
                flight().type(fix);
                flight().press("RLSK" + std::to_string(line++));
            }
            ASSERT_EQ(describe(*flight().fms().page_manager_.displayedRoute()), ">KPDX BTG TOLLE OLM KOLM")
                << flight().screenText();
            flight().press("rte");
        } else {
            ASSERT_NO_FATAL_FAILURE(loadCompanyRoute("KPDXKOLM"));
        }
        ASSERT_NO_FATAL_FAILURE(activateAndExecute());
        ASSERT_EQ(flight().fms().page_manager_.activeSlot(), RouteSlot::Route2);
        EXPECT_EQ(activeIdent(), "OLM") << describe(active());
        EXPECT_EQ(fromIdent(), "TOLLE") << describe(active());
        expectFliesOn(120.0, 20.0);
        EXPECT_EQ(activeIdent(), "OLM") << describe(active());
        // The legs behind, the departure's climb and intercept among them, lie where they are flown.
        for (const Corvane::Navigation::Waypoint& leg : active().waypoints())
            EXPECT_LT(leg.legData().distToWptNM.get(), 100.0) << leg.id() << " in " << describe(active());
    }
}

// KPDX to KSEA by the SUMMA2 arrival into the ILS 16L by its JAWBN transition, activated eight miles
// before VASHN at 6000 ft. The arrival ends at JAWBN at 4000 ft with a hold, where the approach starts:
// LEGS shows JAWBN with the final approach's 3000 ft or above, and by JAWBN NAV 1 has the ILS.
TEST_F(RouteActivatedInFlight, TheIlsIsTunedAtTheFinalApproachFixWhereTheArrivalEnds) {
    start(before(vashon, paineField, 8.0, 6000.0, 210.0));
    ASSERT_NO_FATAL_FAILURE(planArrivalAndExecute("KPDX", "KSEA", {"SUMMA2", "I16L", "JAWBN"}));
    EXPECT_EQ(activeIdent(), "VASHN") << describe(active());

    flight().press("legs");
    const std::string legs = flight().screenText();
    const std::size_t jawbn = legs.find("JAWBN");
    ASSERT_NE(jawbn, std::string::npos) << legs;
    const std::string jawbnLine = legs.substr(jawbn, legs.find('\n', jawbn) - jawbn);
    EXPECT_NE(jawbnLine.find("3000A"), std::string::npos) << legs;

    const Corvane::Navigation::Runway* runway = active().destination()->active_runway_;
    ASSERT_NE(runway, nullptr);
    ASSERT_GT(runway->ils_freq_, 0);
    flight().pause(false);
    flight().mcp().armLnav();
    ASSERT_TRUE(flight().flyUntil(
        [&] { return active().activeWaypoint() == nullptr || active().activeWaypoint()->isHold(); }, 600.0))
        << describe(active());
    EXPECT_EQ(fromIdent(), "JAWBN") << describe(active());
    EXPECT_EQ(flight().fms().radios_.nav1_mode_, VorlundQ8::TuningMode::Manual);
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/nav1_frequency_hz"), runway->ils_freq_ / 10)
        << "ISNQ, 110.30";
}

// KSEA to KYKM by the UMPQA1 arrival into the ILS 27 by its YKM transition, activated eight miles before
// YKM at 6000 ft, then straight to ZAPPO, the final approach fix: by the time the runway is the active
// waypoint NAV 1 has the ILS, as it has when the approach is flown from its transition.
TEST_F(RouteActivatedInFlight, TheIlsIsTunedAfterADirectToTheFinalApproachFix) {
    const earth::Point yakima{46.570300, -120.445900};
    const earth::Point umpqa{46.777470, -121.669525};
    start(before(yakima, umpqa, 8.0, 6000.0, 210.0));
    ASSERT_NO_FATAL_FAILURE(planArrivalAndExecute("KSEA", "KYKM", {"UMPQA1", "I27", "YKM"}));

    flight().press("legs");
    flight().type("ZAPPO");
    flight().press("LLSK1");
    flight().routeChanged();
    flight().press("exec");
    ASSERT_EQ(activeIdent(), "ZAPPO") << describe(active());
    const Corvane::Navigation::Runway* runway = active().destination()->active_runway_;
    ASSERT_NE(runway, nullptr);
    ASSERT_GT(runway->ils_freq_, 0);
    flight().pause(false);
    flight().mcp().armLnav();
    ASSERT_TRUE(flight().flyUntil([&] { return active().activeWaypoint() == active().destination(); }, 600.0))
        << describe(active());
    flight().flyFor(8.0); // two cycles of the radios
    EXPECT_EQ(flight().fms().radios_.nav1_mode_, VorlundQ8::TuningMode::Manual);
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/nav1_frequency_hz"), runway->ils_freq_ / 10)
        << "IYKM, 109.30";
}

} // namespace
