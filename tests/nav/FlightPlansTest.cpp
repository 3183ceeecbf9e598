// The flight plans: which route is flown, shown and to be made flown, ACTIVATE, the modification of the
// flown route, EXEC and ERASE, and the rule of what an edit goes into. No FMS and no page: the routes
// are edited here as the pages edit them, through the flight plans.
#include "nav/FlightPlans.h"
#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/LatLonPair.h"

#include "RouteTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace Corvane::Navigation;
using routetest::describe;
using routetest::fix;

namespace {

void fill(FlightRoute& route, std::initializer_list<const char*> idents, double latitudeDegrees) {
    for (const char* ident : idents) {
        route.appendWaypoint(fix(ident, latitudeDegrees, -122.3));
        latitudeDegrees += 0.2;
    }
}

Airport airport(const std::string& ident, double latitudeDegrees) {
    return Airport(ident, Corvane::Geometry::latitudeFromDegrees(latitudeDegrees),
                   Corvane::Geometry::longitudeFromDegrees(-122.3), units::Feet(0.0), units::Feet(5000.0),
                   units::Feet(6000.0), units::Metres(3000.0), "", "");
}

void fillRoutes(FlightPlans& plans) {
    fill(plans.routeInSlot(RouteSlot::Route1), {"AAA", "BBB", "CCC", "DDD"}, 47.0);
    fill(plans.routeInSlot(RouteSlot::Route2), {"PPP", "QQQ"}, 45.0);
}

// A route made the flown route, as ACTIVATE and EXEC make it.
void flyRoute(FlightPlans& plans, RouteSlot slot = RouteSlot::Route1) {
    plans.showRoute(slot);
    plans.activate(slot, nullptr);
    plans.execute(nullptr);
}

class FlightPlansTest : public ::testing::Test {
protected:
    FlightPlansTest() { fillRoutes(plans_); }
    void fly(RouteSlot slot = RouteSlot::Route1) { flyRoute(plans_, slot); }
    std::string route(RouteSlot slot) const { return describe(plans_.storedRoute(slot)); }

    Waypoint ppos_ = fix("PPOS", 46.9, -122.3);
    FlightPlans plans_{&ppos_, nullptr};
};

TEST_F(FlightPlansTest, NothingIsFlownUntilTheFirstActivationIsExecuted) {
    EXPECT_FALSE(plans_.hasActiveRoute());
    EXPECT_EQ(plans_.displayedSlot(), RouteSlot::Route1);
    EXPECT_EQ(plans_.activeRouteOrNull(), nullptr);
    EXPECT_THROW(plans_.activeRoute(), std::runtime_error);
    EXPECT_FALSE(plans_.execute(nullptr)) << "nothing pending";
    plans_.activate(RouteSlot::Route1, nullptr);
    EXPECT_TRUE(plans_.modificationPending());
    EXPECT_EQ(plans_.slotToActivate(), RouteSlot::Route1);
    EXPECT_FALSE(plans_.hasActiveRoute());
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(plans_.activeSlot(), RouteSlot::Route1);
    EXPECT_FALSE(plans_.modificationPending());
    EXPECT_EQ(plans_.activeRoute(), &plans_.storedRoute(RouteSlot::Route1));
    EXPECT_THROW(plans_.activate(RouteSlot::None, nullptr), std::runtime_error);
}

TEST_F(FlightPlansTest, AnEditOfTheFlownRouteGoesIntoTheModificationAndEraseGivesItBack) {
    fly();
    FlightRoute* edited = plans_.routeToEdit();
    EXPECT_EQ(edited, plans_.modification());
    EXPECT_TRUE(plans_.modifiesActiveRoute());
    edited->deleteWaypoint(1);
    EXPECT_EQ(plans_.routeToEdit(), edited) << "a later edit joins the pending modification";
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC DDD") << "the flown route waits for EXEC";
    EXPECT_EQ(plans_.shownRoute(), edited);
    EXPECT_TRUE(plans_.erase());
    EXPECT_FALSE(plans_.modificationPending());
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC DDD");
    EXPECT_EQ(plans_.shownRoute(), &plans_.storedRoute(RouteSlot::Route1));

    plans_.routeToEdit()->deleteWaypoint(1);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA CCC DDD");
}

TEST_F(FlightPlansTest, AnEditOfARouteNotFlownChangesThatRouteAlsoWhileItsActivationIsPending) {
    fly();
    plans_.showRoute(RouteSlot::Route2);
    EXPECT_EQ(plans_.routeToEdit(), &plans_.storedRoute(RouteSlot::Route2));
    EXPECT_FALSE(plans_.modificationPending());
    plans_.activate(RouteSlot::Route2, nullptr);
    plans_.routeToEdit()->appendWaypoint(fix("RRR", 45.6, -122.3));
    plans_.keepActivationInStep();
    EXPECT_EQ(describe(*plans_.modification()), ">PPP QQQ RRR") << "the copy follows the route";
    plans_.showRoute(RouteSlot::Route1);
    EXPECT_FALSE(plans_.erase()) << "ERASE belongs to the route being activated";
    plans_.showRoute(RouteSlot::Route2);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(plans_.activeSlot(), RouteSlot::Route2);
    EXPECT_EQ(route(RouteSlot::Route2), ">PPP QQQ RRR");
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC DDD");
}

TEST_F(FlightPlansTest, AnEditOfTheFlownRouteWhileAnotherActivationWaitsStartsItsOwnModification) {
    fly();
    plans_.activate(RouteSlot::Route2, nullptr);
    plans_.showRoute(RouteSlot::Route1);
    plans_.routeToEdit()->deleteWaypoint(3);
    EXPECT_EQ(plans_.slotToActivate(), RouteSlot::Route1);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(plans_.activeSlot(), RouteSlot::Route1);
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC");
}

// The aircraft flies on while a modification waits: EXEC keeps the waypoint it now flies to, unless the
// crew chose another active waypoint in the modification (a direct-to stands).
TEST_F(FlightPlansTest, ExecCarriesOverTheSequencingFlownMeanwhile) {
    fly();
    plans_.routeToEdit()->deleteWaypoint(3);
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(2);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), "AAA BBB >CCC");

    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(0);
    plans_.routeToEdit()->setActiveWaypointIndex(1);
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(2);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), "AAA >BBB CCC");
}

// A hold is no waypoint's equal, but the aircraft flying it flies on in it after EXEC, not back to
// where the modification began.
TEST_F(FlightPlansTest, ExecCarriesOverTheSequencingIntoAHold) {
    FlightRoute& route1 = plans_.routeInSlot(RouteSlot::Route1);
    route1.insertWaypoint(HMHoldingToManualTermination(route1.waypointAt(2)), 3, "", false, false);
    fly();
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC CCC DDD");
    plans_.routeToEdit()->deleteWaypoint(4);
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(3);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), "AAA BBB CCC >CCC");
    EXPECT_NE(plans_.activeRoute()->activeWaypoint()->asHold(), nullptr);
}

// The modification's active waypoint is known where it lies: a leg deleted behind it moves it up the list,
// and the aircraft's sequencing still carries over.
TEST_F(FlightPlansTest, ExecCarriesOverTheSequencingPastALegDeletedBehindTheActiveOne) {
    fly();
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(2);
    plans_.routeToEdit()->deleteWaypoint(0);
    EXPECT_EQ(describe(*plans_.modification()), "BBB >CCC DDD");
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(3);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), "BBB CCC >DDD");
}

// A hold at the present position follows the aircraft until EXEC: the modification's active hold is then
// known by the leg it began with, which a leg deleted behind it moves up the list.
TEST_F(FlightPlansTest, ExecCarriesOverTheSequencingPastALegDeletedBehindAHoldThatMoved) {
    FlightRoute& route1 = plans_.routeInSlot(RouteSlot::Route1);
    route1.insertWaypoint(HMHoldingToManualTermination(route1.waypointAt(2)), 3, "", false, false);
    fly();
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(3);
    FlightRoute& modification = *plans_.routeToEdit();
    modification.deleteWaypoint(0);
    modification.movePresentPositionHold(2, LatLonPair::fromDegrees(47.45, -122.25), HoldEntry::Direct);
    EXPECT_EQ(describe(modification), "BBB CCC >CCC DDD");
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(4);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), "BBB CCC CCC >DDD");
}

TEST_F(FlightPlansTest, AWholeRouteInPlaceOfTheFlownOneIsAModificationFlownOnFromTheLegAhead) {
    fly();
    plans_.routeInSlot(RouteSlot::Route1).setActiveWaypointIndex(1);
    FlightRoute replacement(&ppos_, nullptr);
    replacement.insertOrigin(airport("KAAA", 46.8));
    fill(replacement, {"XXX", "YYY", "ZZZ"}, 47.0);
    replacement.appendDestination(airport("KZZZ", 47.6));
    const LatLonPair nearYyy = LatLonPair::fromDegrees(47.15, -122.3);
    FlightRoute& modification = plans_.replaceDisplayedRoute(replacement, &nearYyy);
    EXPECT_EQ(&modification, plans_.modification());
    EXPECT_EQ(describe(modification), "KAAA XXX >YYY ZZZ KZZZ");
    EXPECT_EQ(route(RouteSlot::Route1), "AAA >BBB CCC DDD");
    EXPECT_TRUE(plans_.erase());
    EXPECT_EQ(route(RouteSlot::Route1), "AAA >BBB CCC DDD");

    // On the ground the route starts where it was placed.
    plans_.replaceDisplayedRoute(replacement, nullptr);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), ">KAAA XXX YYY ZZZ KZZZ");

    // A route not flown takes it as it stands.
    plans_.showRoute(RouteSlot::Route2);
    EXPECT_EQ(&plans_.replaceDisplayedRoute(replacement, &nearYyy), &plans_.storedRoute(RouteSlot::Route2));
    EXPECT_FALSE(plans_.modificationPending());
}

// Activated in the air, a route flies on from the leg ahead of the aircraft, not from its origin behind
// it: its copy while the activation waits (also after an edit of the route), and on EXEC from where the
// aircraft is then. A direct-to made on the route meanwhile stands; on the ground nothing changes.
TEST_F(FlightPlansTest, ARouteActivatedInFlightFliesOnFromTheLegAhead) {
    fly();
    FlightRoute& second = plans_.routeInSlot(RouteSlot::Route2);
    second.clear();
    second.insertOrigin(airport("KAAA", 46.8));
    fill(second, {"XXX", "YYY", "ZZZ"}, 47.0);
    second.appendDestination(airport("KZZZ", 47.8));
    const LatLonPair nearYyy = LatLonPair::fromDegrees(47.15, -122.3);
    const LatLonPair nearZzz = LatLonPair::fromDegrees(47.35, -122.3);
    plans_.showRoute(RouteSlot::Route2);

    plans_.activate(RouteSlot::Route2, &nearYyy);
    EXPECT_EQ(describe(*plans_.modification()), "KAAA XXX >YYY ZZZ KZZZ");
    plans_.routeToEdit()->insertWaypoint(fix("WWW", 47.7, -122.3), 4, "", false, false);
    plans_.keepActivationInStep();
    EXPECT_EQ(describe(*plans_.modification()), "KAAA XXX >YYY ZZZ WWW KZZZ");
    EXPECT_EQ(route(RouteSlot::Route2), ">KAAA XXX YYY ZZZ WWW KZZZ") << "the route itself waits for EXEC";
    EXPECT_TRUE(plans_.execute(&nearZzz));
    EXPECT_EQ(plans_.activeSlot(), RouteSlot::Route2);
    EXPECT_EQ(route(RouteSlot::Route2), "KAAA XXX YYY >ZZZ WWW KZZZ");

    // A direct-to on the route while its activation waits stands.
    plans_.showRoute(RouteSlot::Route1);
    plans_.activate(RouteSlot::Route1, &nearYyy);
    plans_.routeToEdit()->setActiveWaypointIndex(3);
    EXPECT_TRUE(plans_.execute(&nearYyy));
    EXPECT_EQ(route(RouteSlot::Route1), "AAA BBB CCC >DDD");

    // On the ground the route starts where it stands.
    plans_.routeInSlot(RouteSlot::Route2).setActiveWaypointIndex(0);
    plans_.showRoute(RouteSlot::Route2);
    plans_.activate(RouteSlot::Route2, nullptr);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route2), ">KAAA XXX YYY ZZZ WWW KZZZ");
}

TEST_F(FlightPlansTest, RouteCopyOverTheFlownRouteWaitsForExec) {
    fly();
    plans_.showRoute(RouteSlot::Route2);
    plans_.copyDisplayedRoute(nullptr);
    EXPECT_TRUE(plans_.modifiesActiveRoute());
    EXPECT_EQ(route(RouteSlot::Route1), ">AAA BBB CCC DDD");
    EXPECT_EQ(describe(*plans_.modification()), ">PPP QQQ");
    plans_.showRoute(RouteSlot::Route1);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(route(RouteSlot::Route1), ">PPP QQQ");

    plans_.copyDisplayedRoute(nullptr);
    EXPECT_FALSE(plans_.modificationPending()) << "a route not flown is copied over at once";
    EXPECT_EQ(route(RouteSlot::Route2), ">PPP QQQ");
}

// A request (SELECT DESIRED WPT) made on the modification that EXEC has since made the flown route edits
// the flown route through a new modification; a request on a route not flown stays where it was made.
TEST_F(FlightPlansTest, ARequestMadeOnAnExecutedModificationGoesIntoANewOne) {
    fly();
    FlightRoute* requested = plans_.routeToEdit();
    EXPECT_EQ(plans_.routeForRequest(requested), requested);
    EXPECT_TRUE(plans_.execute(nullptr));
    const FlightRoute* now = plans_.routeForRequest(requested);
    EXPECT_TRUE(plans_.modificationPending());
    EXPECT_EQ(now, plans_.modification());
    FlightRoute* other = &plans_.routeInSlot(RouteSlot::Route2);
    EXPECT_EQ(plans_.routeForRequest(other), other);
    EXPECT_EQ(plans_.routeForRequest(nullptr), nullptr);
}

} // namespace

namespace {

// Every kind of edit, and where what it does beyond its route goes: at once while no route is flown,
// waiting for EXEC on the modification of the flown route, owed to a route not flown. Never at once on
// a route not flown while another is: that would change the flight in progress.
TEST_F(FlightPlansTest, WhatAnEditDoesBeyondItsRouteBelongsToTheFlightOfThatRoute) {
    using Edit = std::function<const FlightRoute&(FlightPlans&)>;
    FlightRoute replacement(&ppos_, nullptr);
    fill(replacement, {"XXX", "YYY"}, 44.0);
    const Edit displayed = [](FlightPlans& plans) -> const FlightRoute& { return *plans.routeToEdit(); };
    const Edit whole = [&](FlightPlans& plans) -> const FlightRoute& {
        return plans.replaceDisplayedRoute(replacement, nullptr);
    };
    const auto nothing = [](FlightPlans&) {};
    const auto flyRoute1 = [](FlightPlans& plans) { flyRoute(plans); };
    const auto flyRoute1ShowRoute2 = [](FlightPlans& plans) {
        flyRoute(plans);
        plans.showRoute(RouteSlot::Route2);
    };
    const struct {
        const char* name;
        std::function<void(FlightPlans&)> before;
        Edit edit;
        bool atOnce;
        bool waitsForExec;
        RouteSlot owedTo;
    } cases[] = {
        {"route 1 before any is flown", nothing, displayed, true, false, RouteSlot::None},
        {"route 1 being activated before any is flown",
         [](FlightPlans& plans) { plans.activate(RouteSlot::Route1, nullptr); }, displayed, true, false,
         RouteSlot::None},
        {"the flown route", flyRoute1, displayed, false, true, RouteSlot::None},
        {"the flown route's pending modification, edited again",
         [](FlightPlans& plans) {
             flyRoute(plans);
             plans.routeToEdit();
         },
         displayed, false, true, RouteSlot::None},
        {"the other route while route 1 is flown", flyRoute1ShowRoute2, displayed, false, false,
         RouteSlot::Route2},
        {"the other route while its activation is pending",
         [](FlightPlans& plans) {
             flyRoute(plans);
             plans.showRoute(RouteSlot::Route2);
             plans.activate(RouteSlot::Route2, nullptr);
         },
         displayed, false, false, RouteSlot::Route2},
        {"a whole route over the flown one", flyRoute1, whole, false, true, RouteSlot::None},
        {"a whole route over the other route", flyRoute1ShowRoute2, whole, false, false, RouteSlot::Route2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlightPlans plans(&ppos_, nullptr);
        fillRoutes(plans);
        c.before(plans);
        const RouteSlot flown = plans.activeSlot();
        int done = 0;
        plans.afterEdit(c.edit(plans), [&done] { ++done; });
        EXPECT_EQ(done, c.atOnce ? 1 : 0);
        EXPECT_EQ(plans.effectsWaitingForExec(), c.waitsForExec ? 1u : 0u);
        EXPECT_EQ(plans.effectsOwed(RouteSlot::Route1), c.owedTo == RouteSlot::Route1 ? 1u : 0u);
        EXPECT_EQ(plans.effectsOwed(RouteSlot::Route2), c.owedTo == RouteSlot::Route2 ? 1u : 0u);
        EXPECT_EQ(plans.activeSlot(), flown) << "no edit changes which route is flown";
    }
    FlightRoute foreign(&ppos_, nullptr);
    EXPECT_THROW(plans_.afterEdit(foreign, [] {}), std::invalid_argument);
}

// What waits for EXEC is done by EXEC only, and never after ERASE.
TEST_F(FlightPlansTest, WhatWaitsForExecIsDoneOnExecAndNeverAfterErase) {
    fly();
    int done = 0;
    plans_.afterEdit(*plans_.routeToEdit(), [&done] { ++done; });
    EXPECT_TRUE(plans_.erase());
    EXPECT_FALSE(plans_.execute(nullptr));
    EXPECT_EQ(done, 0);
    plans_.afterEdit(*plans_.routeToEdit(), [&done] { ++done; });
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(plans_.effectsWaitingForExec(), 0u);
}

// What is owed to a route not flown is done on the EXEC that makes it flown: not by another EXEC, not by
// ERASE of its activation, and carried along by RTE COPY.
TEST_F(FlightPlansTest, WhatIsOwedToARouteIsDoneOnTheExecThatMakesItFlown) {
    fly();
    int done = 0;
    plans_.showRoute(RouteSlot::Route2);
    plans_.afterEdit(*plans_.routeToEdit(), [&done] { ++done; });
    plans_.showRoute(RouteSlot::Route1);
    plans_.routeToEdit()->deleteWaypoint(3);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(done, 0) << "an EXEC of the flown route's own modification";
    plans_.showRoute(RouteSlot::Route2);
    plans_.activate(RouteSlot::Route2, nullptr);
    EXPECT_TRUE(plans_.erase());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(plans_.effectsOwed(RouteSlot::Route2), 1u) << "the route keeps its edit, and what it owes";

    // RTE COPY of route 2 over the flown route 1: what route 2 owes waits for that EXEC as well.
    plans_.copyDisplayedRoute(nullptr);
    EXPECT_EQ(plans_.effectsWaitingForExec(), 1u);
    plans_.showRoute(RouteSlot::Route1);
    EXPECT_TRUE(plans_.erase());
    EXPECT_EQ(done, 0);

    plans_.showRoute(RouteSlot::Route2);
    plans_.activate(RouteSlot::Route2, nullptr);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(plans_.effectsOwed(RouteSlot::Route2), 0u);
    plans_.showRoute(RouteSlot::Route1);
    plans_.activate(RouteSlot::Route1, nullptr);
    EXPECT_TRUE(plans_.execute(nullptr));
    EXPECT_EQ(done, 1) << "done once";
}

} // namespace
