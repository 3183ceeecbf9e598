/*
 * Exercises Route, the ordered list of waypoints and legs, through its public calls, and ends with
 * the runway checks of procedures. Each test builds a route with lineOf or the fix helper, changes
 * it by inserting, cutting, merging, copying or refreshing leg data, and reads it back through
 * idents, waypointAt, restriction() and legData(). Most tests run a table of cases, each on a
 * fresh route, under a SCOPED_TRACE label. Some write wpt_list_ directly to set up states the
 * public calls do not give. Leg data is read after appendWaypoint or updateLegData, and turn
 * angles need the next leg's track from an earlier refresh.
 */
#include "nav/Route.h"
#include "nav/AFArcToFix.h"
#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/Navaid.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"

#include "RouteTestSupport.h"
#include "tests/kit/LegPlanted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace Corvane::Navigation;
using Corvane::Geometry::courseFromDegrees;
using Corvane::Geometry::kPi;
using routetest::fix;
using routetest::idents;
using routetest::throwsWith;

namespace {

// Fixes 30 NM apart going north, so every course is 0 and no two are equal.
Route lineOf(const std::vector<std::string>& names) {
    // The first fix is at 40.0 N and each later one 0.5 degree further north at 10 E, so A, B, C
    // sit at 40.0, 40.5 and 41.0. The route is returned by value, so each case works on its own
    // list.
    Route route;
    double latitude = 40.0;
    for (const std::string& name : names) {
        route.appendWaypoint(fix(name, latitude, 10.0));
        latitude += 0.5;
    }
    return route;
}

using Idents = std::vector<std::string>;

} // namespace

// For each bad index the call must throw std::out_of_range carrying the case's message, and the
// three fixes must still be there in order afterwards, so a failed call changes nothing.
TEST(RouteTest, IndexErrorsNameTheOperationAndLeaveTheListAlone) {
    struct Case {
        const char* operation;
        int index;
        const char* message;
    };
    // Insert accepts the size itself as a position, as the next test shows by appending there. So
    // for three fixes the first bad insert position is 4, while waypointAt and deleteWaypoint
    // already reject 3. A negative insert gives a different message from one past the end.
    const Case cases[] = {
        {"waypointAt", -1, "Invalid Waypoint"},
        {"waypointAt", 3, "Invalid Waypoint"},
        {"deleteWaypoint", -1, "Cannot delete waypoint"},
        {"deleteWaypoint", 3, "Cannot delete waypoint"},
        {"insertWaypoint", 4, "Position in flightplan to insert waypoint is invalid"},
        {"insertWaypoint", -1, "Cannot insert waypoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.index));
        Route route = lineOf({"A", "B", "C"});
        // Copied into a std::string so the comparisons below match text rather than pointer
        // values.
        const std::string operation = c.operation;
        EXPECT_TRUE(throwsWith<std::out_of_range>(
            [&] {
                if (operation == "waypointAt")
                    route.waypointAt(c.index);
                else if (operation == "deleteWaypoint")
                    route.deleteWaypoint(c.index);
                else
                    route.insertWaypoint(fix("X", 1.0, 1.0), c.index, "", false, false);
            },
            c.message));
        EXPECT_EQ(idents(route), (Idents{"A", "B", "C"}));
    }
}

// The via argument decides the inserted waypoint's airway name: empty keeps its own "OWN", "J1"
// replaces it, and "DELETE" clears it to empty. In every case the route holds its own copy, not
// the caller's object, and the caller's waypoint keeps "OWN".
TEST(RouteTest, InsertPlacesACloneAndSetsItsAirwayName) {
    struct Case {
        int position;
        const char* via;
        Idents expected;
        const char* expectedVia;
    };
    const Case cases[] = {
        {0, "", {"X", "A", "B", "C"}, "OWN"},
        {1, "J1", {"A", "X", "B", "C"}, "J1"},
        {3, "DELETE", {"A", "B", "C", "X"}, ""}, // at the size: appended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Route route = lineOf({"A", "B", "C"});
        Waypoint inserted = fix("X", 1.0, 1.0, "OWN");
        // Both flags are off here, so there is no merging with neighbours and no cutting; only
        // placement and the via name are tested.
        route.insertWaypoint(inserted, c.position, c.via, false, false);
        EXPECT_EQ(idents(route), c.expected);
        EXPECT_EQ(route.waypointAt(c.position).viaId(), c.expectedVia);
        // The element in the list is a different object from the local waypoint, and the local one
        // is not touched.
        EXPECT_NE(&route.waypointAt(c.position), &inserted);
        EXPECT_EQ(inserted.viaId(), "OWN");
    }
}

// With the cut flag on, inserting a waypoint at a position removes every waypoint after it up to
// the first later copy of the same fix. For example, inserting X at 1 into A B C X D gives A X B C
// X D, then B and C go, leaving A X X D; with the merge flag the two X become one, giving A X D.
// Without a later copy it is a plain insert.
TEST(RouteTest, CutRemovesTheWaypointsUpToTheLaterCopy) {
    struct Case {
        const char* name;
        Idents before;
        int position;
        bool merge;
        Idents expected;
    };
    const Case cases[] = {
        {"later copy", {"A", "B", "C", "X", "D"}, 1, false, {"A", "X", "X", "D"}},
        {"later copy merged", {"A", "B", "C", "X", "D"}, 1, true, {"A", "X", "D"}},
        {"no later copy", {"A", "B", "C"}, 1, false, {"A", "X", "B", "C"}},
        // Only the first later copy counts: the legs after it stay, further copies of the fix among them
        // (a hold at it, a missed approach back to it).
        {"two later copies", {"A", "B", "X", "C", "X"}, 0, false, {"X", "X", "C", "X"}},
        {"a hold at the copy and a copy beyond",
         {"A", "X", "X", "B", "X", "D"},
         0,
         false,
         {"X", "X", "X", "B", "X", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route = lineOf(c.before);
        // Every X is the same fix.
        for (Waypoint& waypoint : route.wpt_list_)
            if (waypoint.id() == "X")
                waypoint.setPosition(LatLonPair::fromDegrees(1.0, 1.0));
        // The last argument turns the cut on for every case; merge comes from the case.
        route.insertWaypoint(fix("X", 1.0, 1.0), c.position, "", c.merge, true);
        EXPECT_EQ(idents(route), c.expected);
    }
}

// Position 1 is given D, which is a reference into the list itself. The list becomes A D B C D, B
// and C are cut, and the two Ds merge. The result A D shows the argument is used correctly
// although the waypoint it refers to is deleted by the same call.
TEST(RouteTest, CutByAnElementOfTheListItself) {
    // directTo passes an element that the cut deletes.
    Route route = lineOf({"A", "B", "C", "D"});
    route.insertWaypoint(route.waypointAt(3), 1, "DELETE", true, true);
    EXPECT_EQ(idents(route), (Idents{"A", "D"}));
}

// Two equal neighbours merge into one. An altitude of 0 or 1 ft on the first counts as no
// restriction, so the second's altitude, kind and upper altitude are taken. For example, "first
// has 1 ft" ends at 5000 ft at or below with 9000 ft as the upper value. When the first has its
// own altitude, its kind stays and its upper value stays 0.
TEST(RouteTest, MergeKeepsOneOfEqualNeighboursWithTheFirstAltitudeRestriction) {
    struct Case {
        const char* name;
        double firstAltitudeFt;
        AltitudeRestriction firstType;
        double secondAltitudeFt;
        AltitudeRestriction secondType;
        double expectedAltitudeFt;
        AltitudeRestriction expectedType;
        double expectedSecondAltitudeFt; // the window's other end goes with the altitude taken
    };
    // Short names for the three kinds of altitude restriction, to keep the table readable.
    const AltitudeRestriction at = AltitudeRestriction::At, above = AltitudeRestriction::AtOrAbove,
                              below = AltitudeRestriction::AtOrBelow;
    const Case cases[] = {
        {"first has none", 0.0, at, 5000.0, above, 5000.0, above, 9000.0},
        {"first has 1 ft", 1.0, at, 5000.0, below, 5000.0, below, 9000.0},
        {"first has its own", 3000.0, below, 5000.0, above, 3000.0, below, 0.0},
        {"second has none", 3000.0, at, 0.0, above, 3000.0, at, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        Waypoint first = fix("A", 40.0, 10.0);
        first.setAltitudeRestriction1Ft(units::Feet(c.firstAltitudeFt));
        first.setAltitudeRestrictionType(c.firstType);
        Waypoint second = fix("A", 40.0, 10.0);
        second.setAltitudeRestriction1Ft(units::Feet(c.secondAltitudeFt));
        second.setAltitudeRestriction2Ft(units::Feet(9000.0));
        second.setAltitudeRestrictionType(c.secondType);
        route.appendWaypoint(first);
        route.appendWaypoint(second);
        route.mergeDuplicates();
        ASSERT_EQ(route.size(), 1u);
        // m_rep is the raw number inside the unit type, so these are exact comparisons of the
        // stored feet.
        EXPECT_EQ(route.waypointAt(0).restriction().altitude_restriction1_ft_.m_rep, c.expectedAltitudeFt);
        EXPECT_EQ(route.waypointAt(0).restriction().altitude_restriction_type_, c.expectedType);
        EXPECT_EQ(route.waypointAt(0).restriction().altitude_restriction2_ft_.m_rep,
                  c.expectedSecondAltitudeFt);
    }
}

// A fix merging into an earlier copy of it (an airway's, the database's of a direct-to) leaves its whole
// restriction (speed, the window's two altitudes, their kind); a part the copy holds already (the crew's
// entry, an earlier procedure's) stands. An approach's fix merging into the
// arrival's copy is flown as the approach's: each part of its restriction that the approach gives holds.
// Into any earlier copy its flags go (the final approach fix's, which tunes the ILS).
TEST(RouteTest, MergeKeepsTheProceduresWholeRestriction) {
    // One restriction as the table gives it: a speed in knots, the window's lower and upper
    // altitude in feet, and its kind. A 0 in any part means that part is absent.
    struct Restriction {
        double speedKt, lowFt, highFt;
        AltitudeRestriction type;
    };
    const AltitudeRestriction at = AltitudeRestriction::At, above = AltitudeRestriction::AtOrAbove,
                              below = AltitudeRestriction::AtOrBelow;
    // arrival is 250 kt at or below 10000 ft, window is 210 kt between 6000 and 8000 ft at or
    // above, and the two crew entries each set only one part: 12000 ft at, or 230 kt.
    const Restriction none{0, 0, 0, at}, arrival{250, 10000, 0, below}, window{210, 6000, 8000, above},
        crewAltitude{0, 12000, 0, at}, crewSpeed{230, 0, 0, at};
    struct Case {
        const char* name;
        WaypointRole firstRole;
        Restriction first;
        WaypointRole secondRole;
        Restriction second;
        Restriction expected;
        // Whether the merged waypoint must carry the second copy's special and approach flags;
        // when false, it must keep the first's zeros.
        bool flagsOfSecond = false;
    };
    const WaypointRole plain = WaypointRole::Plain, star = WaypointRole::Star, sid = WaypointRole::Sid,
                       approach = WaypointRole::ApproachTransition, final = WaypointRole::FinalApproach;
    const Restriction finalFix{0, 3000, 0, above};
    // Worked cases: "entered speed then arrival" keeps the crew's 230 kt and takes the arrival's
    // 10000 ft at or below, giving {230, 10000, 0, below}. "arrival then final approach" takes the
    // final fix's 3000 ft at or above but keeps the arrival's 250 kt, because the final fix gives
    // no speed.
    const Case cases[] = {
        {"airway then arrival", plain, none, star, arrival, arrival},
        {"airway then approach transition window", plain, none, approach, window, window, true},
        {"entered altitude then arrival", plain, crewAltitude, star, arrival, {250, 12000, 0, at}},
        {"entered speed then arrival", plain, crewSpeed, star, arrival, {230, 10000, 0, below}},
        {"entered altitude then a speed only",
         plain,
         crewAltitude,
         star,
         {250, 0, 0, at},
         {250, 12000, 0, at}},
        {"entered speed then an altitude only",
         plain,
         crewSpeed,
         star,
         {0, 9000, 0, above},
         {230, 9000, 0, above}},
        {"departure then airway", sid, window, plain, none, window},
        {"departure then entered altitude", sid, window, plain, crewAltitude, window},
        // The arrival's restriction used to stand here, the approach's lost.
        {"arrival then approach transition", star, arrival, approach, window, window, true},
        {"arrival then final approach", star, arrival, final, finalFix, {250, 3000, 0, above}, true},
        {"approach transition then final approach", approach, window, final, finalFix, window, true},
        {"arrival then an approach's fix without restriction", star, arrival, final, none, arrival, true},
        {"airway then final approach", plain, none, final, finalFix, finalFix, true},
        {"entered altitude then final approach", plain, crewAltitude, final, finalFix, crewAltitude, true},
        {"two final approach copies", final, finalFix, final, window, {210, 3000, 0, above}},
        // The speed and the window's upper altitude used to be lost here, the altitude alone merged.
        {"two airway copies", plain, none, plain, {250, 5000, 9000, above}, {250, 5000, 9000, above}},
        {"a direct-to's copy from the database then the airway's fix with the arrival's restriction", plain,
         none, plain, arrival, arrival},
        {"two airway copies, the first with the crew's altitude",
         plain,
         crewAltitude,
         plain,
         arrival,
         {250, 12000, 0, at}},
    };
    // Sets a waypoint's role and whole restriction from one table row. The speed kind is Limit
    // only for a positive speed, so a 0 kt row reads back as no speed restriction.
    const auto restrict = [](Waypoint& waypoint, WaypointRole role, const Restriction& r) {
        waypoint.setRole(role);
        waypoint.setSpeedRestrictionKts(units::Knots(r.speedKt));
        waypoint.setSpeedRestrictionType(r.speedKt > 0 ? SpeedRestriction::Limit : SpeedRestriction::None);
        waypoint.setAltitudeRestriction1Ft(units::Feet(r.lowFt));
        waypoint.setAltitudeRestriction2Ft(units::Feet(r.highFt));
        waypoint.setAltitudeRestrictionType(r.type);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        Waypoint first = fix("RAVEN", 47.0, -119.0);
        restrict(first, c.firstRole, c.first);
        Waypoint second = fix("RAVEN", 47.0, -119.0);
        restrict(second, c.secondRole, c.second);
        // Only the second copy carries flags, values 2 and 1, so each case shows whether the merge
        // took them over. The first copy keeps its defaults of 0.
        second.setSpecialFlag(2);
        second.setApproachFlag(1);
        route.appendWaypoint(first);
        route.appendWaypoint(second);
        route.mergeDuplicates();
        ASSERT_EQ(route.size(), 1u);
        const Waypoint::Restrictions& merged = route.waypointAt(0).restriction();
        EXPECT_EQ(merged.speed_restriction_kts_.m_rep, c.expected.speedKt);
        // The expected speed kind is derived the same way restrict sets it: Limit for a positive
        // speed, None otherwise.
        EXPECT_EQ(merged.speed_restriction_type_,
                  c.expected.speedKt > 0 ? SpeedRestriction::Limit : SpeedRestriction::None);
        EXPECT_EQ(merged.altitude_restriction1_ft_.m_rep, c.expected.lowFt);
        EXPECT_EQ(merged.altitude_restriction2_ft_.m_rep, c.expected.highFt);
        EXPECT_EQ(merged.altitude_restriction_type_, c.expected.type);
        // In every case the merged waypoint keeps the first copy's role, whatever restriction it
        // ends up with.
        EXPECT_EQ(route.waypointAt(0).role(), c.firstRole);
        EXPECT_EQ(route.waypointAt(0).specialFlag(), c.flagsOfSecond ? 2 : 0);
        EXPECT_EQ(route.waypointAt(0).approachFlag(), c.flagsOfSecond ? 1 : 0);
    }
}

// Builds A B B B C, then inserts two holds built on B at 3, giving A B B H H B C, then a copy of A
// at 6, giving A B B H H B A C. idents shows each hold as B. Merging joins only the two plain Bs
// before the holds. The holds stay, the B after them stays because its neighbour is a hold, and
// the second A stays because it is not next to the first.
TEST(RouteTest, MergeComparesEachNewNeighbourAndNeverMergesHolds) {
    Route route = lineOf({"A", "B", "C"});
    route.insertWaypoint(route.waypointAt(1), 1, "", false, false);
    route.insertWaypoint(route.waypointAt(1), 1, "", false, false);
    // The hold is built on the route's own B, so its ident and position equal those of the plain
    // Bs.
    const HMHoldingToManualTermination hold(route.waypointAt(2));
    route.insertWaypoint(hold, 3, "", false, false);
    route.insertWaypoint(hold, 3, "", false, false);
    route.insertWaypoint(route.waypointAt(0), 6, "", false, false); // equal, but not a neighbour
    ASSERT_EQ(idents(route), (Idents{"A", "B", "B", "B", "B", "B", "A", "C"}));
    route.mergeDuplicates();
    // The neighbouring plain Bs became one; the holds and the B after them stay.
    EXPECT_EQ(idents(route), (Idents{"A", "B", "B", "B", "B", "A", "C"}));
    // After the merge, index 1 is the remaining plain B and indices 2 and 3 are the two holds. The
    // dynamic_cast checks tell them apart, since their idents are the same.
    EXPECT_EQ(dynamic_cast<const HMHoldingToManualTermination*>(&route.waypointAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<const HMHoldingToManualTermination*>(&route.waypointAt(2)), nullptr);
    EXPECT_NE(dynamic_cast<const HMHoldingToManualTermination*>(&route.waypointAt(3)), nullptr);
}

// a, b and c are copies, not elements of the list, so contains and isBefore must compare by
// equality of ident and position. A copy of B placed elsewhere is not found.
TEST(RouteTest, ContainsAndIsBeforeUseWaypointEquality) {
    Route route = lineOf({"A", "B", "C"});
    route.appendWaypoint(route.waypointAt(0)); // A again, last
    const Waypoint a = route.waypointAt(0);
    const Waypoint b = route.waypointAt(1);
    const Waypoint c = route.waypointAt(2);
    const Waypoint elsewhere = fix("B", 1.0, 1.0); // same ident, another place
    EXPECT_TRUE(route.contains(b));
    EXPECT_FALSE(route.contains(elsewhere));
    struct Case {
        const Waypoint* first;
        const Waypoint* second;
        bool expected;
    };
    // A appears at index 0 and again at 3, and the later one decides: b is before a because A's
    // last index is 3, and a is not before c. A waypoint missing from the route makes isBefore
    // false on either side.
    const Case cases[] = {
        {&b, &c, true},          {&c, &b, false},         {&b, &a, true}, // the last A decides
        {&a, &c, false},                                                  // likewise
        {&elsewhere, &c, false}, {&b, &elsewhere, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first->id() + " before " + k.second->id());
        EXPECT_EQ(route.isBefore(*k.first, *k.second), k.expected);
    }
}

// The copy constructor, assignment and clone each give a route whose elements are new objects of
// the same dynamic type, so the Airport stays an Airport and is not sliced to a Waypoint.
TEST(RouteTest, CopiesCloneEveryElementWithItsType) {
    Route route = lineOf({"A"});
    route.appendWaypoint(Airport("EDDX", Corvane::Geometry::latitudeFromDegrees(41.0),
                                 Corvane::Geometry::longitudeFromDegrees(10.0), units::Feet(100.0),
                                 units::Feet(5000.0), units::Feet(6000.0), units::Metres(3000.0), "", ""));
    Route copy(route);
    Route assigned;
    assigned = route;
    std::unique_ptr<Route> cloned(route.clone());
    for (const Route* other : {&copy, &assigned, cloned.get()}) {
        ASSERT_EQ(other->size(), 2u);
        EXPECT_NE(&other->waypointAt(1), &route.waypointAt(1));
        EXPECT_NE(dynamic_cast<const Airport*>(&other->waypointAt(1)), nullptr);
    }
    // Renaming the copy's first waypoint leaves the original's ident as A, so no element is shared
    // between them.
    copy.wpt_list_[0].setId("CHANGED");
    EXPECT_EQ(route.waypointAt(0).id(), "A");

    Airway airway("J1");
    airway.appendWaypoint(route.waypointAt(0));
    // clone is called through a Route reference and still gives an Airway with its name, so the
    // copy follows the object's dynamic type.
    std::unique_ptr<Route> airwayClone(static_cast<const Route&>(airway).clone());
    ASSERT_NE(dynamic_cast<Airway*>(airwayClone.get()), nullptr);
    EXPECT_EQ(static_cast<Airway&>(*airwayClone).name(), "J1");
}

// An assignment over a route reuses its plain waypoints where the other route has plain ones too, and
// clones every other leg: either way each waypoint comes out as a clone of the other's, with no links,
// its own object, and the list as long as the other's.
TEST(RouteTest, AssignmentGivesTheOtherRoutesWaypointsReusingPlainOnes) {
    const Airport airport("EDDX", Corvane::Geometry::latitudeFromDegrees(41.0),
                          Corvane::Geometry::longitudeFromDegrees(10.0), units::Feet(100.0),
                          units::Feet(5000.0), units::Feet(6000.0), units::Metres(3000.0), "", "");
    struct Case {
        const char* what;
        Idents target, source; // "EDDX" stands for the airport
        std::vector<bool> reused;
    };
    // reused[i] says whether, after the assignment, the target's element at i is still the object
    // it held there before. A slot is reused only when both the old and the new waypoint are plain
    // fixes. Past the old length, every element is new.
    const Case cases[] = {
        {"same length", {"A", "B", "C"}, {"D", "E", "F"}, {true, true, true}},
        {"longer", {"A"}, {"D", "E", "F"}, {true, false, false}},
        {"shorter", {"A", "B", "C"}, {"D"}, {true}},
        {"an airport over a fix", {"A", "B"}, {"D", "EDDX"}, {true, false}},
        {"a fix over an airport", {"EDDX", "B"}, {"D", "E"}, {false, true}},
        {"into an empty route", {}, {"D", "EDDX"}, {false, false}},
        {"an empty route", {"A", "B"}, {}, {}},
    };
    const auto build = [&](const Idents& names) {
        Route route;
        double latitude = 40.0;
        for (const std::string& name : names) {
            if (name == "EDDX")
                route.appendWaypoint(airport);
            else
                route.appendWaypoint(fix(name + "NAME-LONGER-THAN-FIFTEEN", latitude, 10.0));
            latitude += 0.5;
        }
        return route;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Route target = build(c.target);
        Route source = build(c.source);
        const AircraftState state;
        // Links each target leg to the one before it through computeLeg, so the check below shows
        // that assignment leaves no element pointing at a previous waypoint.
        for (std::size_t i = 1; i < target.size(); ++i)
            target.wpt_list_[i].computeLeg(false, &state, &target.wpt_list_[i - 1], nullptr);
        // Addresses are recorded before the assignment so the loop can tell reused slots from new
        // ones.
        std::vector<const Waypoint*> before;
        for (const Waypoint& leg : target.wpt_list_)
            before.push_back(&leg);
        target = source;
        ASSERT_EQ(target.size(), source.size());
        for (std::size_t i = 0; i < target.size(); ++i) {
            const Waypoint& leg = target.wpt_list_[i];
            const Waypoint& given = source.wpt_list_[i];
            EXPECT_EQ(leg.id(), given.id()) << i;
            EXPECT_EQ(leg.name(), given.name()) << i;
            EXPECT_TRUE(leg.position() == given.position()) << i;
            EXPECT_EQ(typeid(leg), typeid(given)) << i;
            EXPECT_NE(&leg, &given) << i;
            EXPECT_EQ(leg.previousWaypoint(), nullptr) << i;
            // A slot is reused when its index existed before and the address at that index is
            // unchanged.
            EXPECT_EQ(i < before.size() && &leg == before[i], static_cast<bool>(c.reused[i])) << i;
        }
    }
}

// The leg to B heads about 89.9 degrees, just under due east along 10 N, and is about 59.1 NM
// long, which is 60 cos 10. The leg to C runs due north for 60 NM. The turn angle is kept on the
// waypoint where the turn happens, so B holds 0 minus 89.9, which is -89.9; negative means a left
// turn.
TEST(RouteTest, LegDataGivesTracksDistancesAndTurns) {
    // East along the parallel, then north: a left turn of about 90 degrees at B.
    Route route;
    route.appendWaypoint(fix("A", 10.0, 10.0));
    route.appendWaypoint(fix("B", 10.0, 11.0));
    route.appendWaypoint(fix("C", 11.0, 11.0));
    const Waypoint::LegData& b = route.waypointAt(1).legData();
    const Waypoint::LegData& c = route.waypointAt(2).legData();
    EXPECT_NEAR(routetest::degrees(b.trkToWpt), 89.9, 0.1);
    EXPECT_NEAR(b.distToWptNM.m_rep, 59.1, 0.1);
    EXPECT_NEAR(routetest::degrees(c.trkToWpt), 0.0, 1e-9);
    EXPECT_NEAR(c.distToWptNM.m_rep, 60.0, 0.01);
    EXPECT_NEAR(routetest::degrees(b.trkAngleDiff), -89.9, 0.1);
    // C has no leg after it, so its turn angle stays 0.
    EXPECT_EQ(c.trkAngleDiff.rad(), 0.0); // the last waypoint has no turn
}

TEST(RouteTest, ARequiredTurnDirectionMakesThePreviousTurnGoTheLongWay) {
    // North to B, then east (a right turn) or west (a left turn) to C.
    struct Turn {
        double cLongitude;
        TurnDirection turnAtC;
        double expectedDegrees;
    };
    const TurnDirection none = TurnDirection::None, left = TurnDirection::Left, right = TurnDirection::Right;
    const Turn turns[] = {
        {11.0, none, 89.9}, {11.0, right, 89.9}, {11.0, left, -270.1},
        {9.0, none, -89.9}, {9.0, left, -89.9},  {9.0, right, 270.1},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(std::to_string(t.cLongitude) + " turn " + std::to_string(static_cast<int>(t.turnAtC)));
        Route route;
        route.appendWaypoint(fix("A", 10.0, 10.0));
        route.appendWaypoint(fix("B", 11.0, 10.0));
        Waypoint c = fix("C", 11.0, t.cLongitude);
        c.setTurnRestriction(t.turnAtC);
        route.appendWaypoint(c);
        // One pass turns towards the next leg's track of the pass before.
        route.updateLegData(0);
        EXPECT_NEAR(routetest::degrees(route.waypointAt(1).legData().trkAngleDiff), t.expectedDegrees, 0.2);
    }
}

// The second X has no length, so it takes the track into the first X, about 135 degrees from A.
// The turn at the first X is zero, and the turn at the second X runs from 135 degrees to C's
// track. The two refreshes let turn angles read tracks that the first refresh already settled for
// the zero-length leg.
TEST(RouteTest, ALegThatStartsWhereItEndsKeepsTheTrackItIsEnteredOn) {
    // South-east to X, a second X at the same place (a procedure turn at the fix just reached), then
    // east to C: no turn at the first X, the turn to C planned from the track into X, not from north.
    Route route;
    route.appendWaypoint(fix("A", 11.0, 9.0));
    route.appendWaypoint(fix("X", 10.0, 10.0));
    route.appendWaypoint(fix("X", 10.0, 10.0));
    route.appendWaypoint(fix("C", 10.0, 11.0));
    route.updateLegData(0);
    route.updateLegData(0);
    const double intoX = routetest::degrees(route.waypointAt(1).legData().trkToWpt);
    EXPECT_NEAR(intoX, 135.0, 1.0);
    EXPECT_NEAR(routetest::degrees(route.waypointAt(2).legData().trkToWpt), intoX, 1e-9);
    EXPECT_NEAR(routetest::degrees(route.waypointAt(1).legData().trkAngleDiff), 0.0, 1e-9);
    EXPECT_NEAR(routetest::degrees(route.waypointAt(2).legData().trkAngleDiff),
                routetest::degrees(route.waypointAt(3).legData().trkToWpt) - intoX, 1e-9);
}

// A leg of a few hundredths of a mile (a missed-approach point just off the threshold) has no direction
// of its own: it keeps the track it is entered on, and the turn after it is planned from that; from
// 0.2 NM on it has its own.
TEST(RouteTest, ALegTooShortForADirectionKeepsTheTrackItIsEnteredOn) {
    // Y is placed on a 232 degree course from X, about 97 degrees off the track into X, so a leg
    // that took its own direction would show plainly. From the cases, 0.2 NM still keeps the entry
    // track and 0.25 NM does not.
    const struct {
        double legNm;
        bool keeps;
    } cases[] = {{0.0, true}, {0.07, true}, {0.2, true}, {0.25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legNm);
        Route route;
        route.appendWaypoint(fix("A", 11.0, 9.0));
        route.appendWaypoint(fix("X", 10.0, 10.0));
        // Across the track: south-west of X where the track into X runs south-east.
        const LatLonPair y =
            destinationPoint(route.waypointAt(1).position(), courseFromDegrees(232), c.legNm);
        route.appendWaypoint(createWaypoint(y, "Y"));
        route.appendWaypoint(fix("C", 10.0, 11.0));
        // Two refreshes, so the turn at X is planned from Y's track as it stands after the first
        // one.
        route.updateLegData(0);
        route.updateLegData(0);
        const double intoX = routetest::degrees(route.waypointAt(1).legData().trkToWpt);
        const double intoY = routetest::degrees(route.waypointAt(2).legData().trkToWpt);
        // A kept direction means the track into Y equals the track into X and the turn at X is
        // zero; both hold, or neither does, for each case.
        EXPECT_EQ(std::fabs(intoY - intoX) < 1e-9, c.keeps) << intoY;
        EXPECT_EQ(std::fabs(routetest::degrees(route.waypointAt(1).legData().trkAngleDiff)) < 1e-9, c.keeps);
    }
}

TEST(RouteTest, LegDataAccumulatesFuelAndTimeFromTheFlownTimes) {
    Route route = lineOf({"A", "B", "C", "D"});
    Waypoint& a = route.wpt_list_[0];
    a.setEstimated(withField(a.estimated(), &Metadata::cummulative_fuel_consumed_, units::Kilograms(100.0)));
    a.setEstimated(withField(a.estimated(), &Metadata::overfly_time_, units::Hours(10.0)));
    for (int i = 1; i < 4; ++i) {
        route.wpt_list_[static_cast<std::size_t>(i)].setEstimated(
            withField(route.wpt_list_[static_cast<std::size_t>(i)].estimated(), &Metadata::fuel_use_on_leg_,
                      units::Kilograms(10.0 * i)));
        route.wpt_list_[static_cast<std::size_t>(i)].setEstimated(
            withField(route.wpt_list_[static_cast<std::size_t>(i)].estimated(), &Metadata::time_on_leg_,
                      units::Hours(0.25)));
    }
    route.updateLegData(0);
    EXPECT_DOUBLE_EQ(route.waypointAt(3).estimated().cummulative_fuel_consumed_.m_rep, 160.0);
    EXPECT_DOUBLE_EQ(route.waypointAt(1).estimated().overfly_time_.m_rep, 10.25);
    EXPECT_DOUBLE_EQ(route.waypointAt(3).estimated().overfly_time_.m_rep, 10.75);

    // A start already flown counts from its actual time; so does a waypoint flown later on.
    a.setActual(withField(a.actual(), &Metadata::overfly_time_, units::Hours(9.0)));
    route.wpt_list_[2].setActual(
        withField(route.wpt_list_[2].actual(), &Metadata::overfly_time_, units::Hours(12.0)));
    route.updateLegData(0);
    EXPECT_DOUBLE_EQ(route.waypointAt(1).estimated().overfly_time_.m_rep, 9.25);
    EXPECT_DOUBLE_EQ(route.waypointAt(2).estimated().overfly_time_.m_rep, 9.5);
    EXPECT_DOUBLE_EQ(route.waypointAt(3).estimated().overfly_time_.m_rep, 12.25);

    // From a later index the sums start from that waypoint's own values.
    route.wpt_list_[1].setEstimated(withField(route.wpt_list_[1].estimated(),
                                              &Metadata::cummulative_fuel_consumed_, units::Kilograms(0.0)));
    route.wpt_list_[2].setEstimated(withField(
        route.wpt_list_[2].estimated(), &Metadata::cummulative_fuel_consumed_, units::Kilograms(500.0)));
    route.updateLegData(2);
    EXPECT_DOUBLE_EQ(route.waypointAt(1).estimated().cummulative_fuel_consumed_.m_rep, 0.0);
    EXPECT_DOUBLE_EQ(route.waypointAt(3).estimated().cummulative_fuel_consumed_.m_rep, 530.0);
}

TEST(RouteTest, LegDataPastTheEndOrOnOneWaypointChangesNothing) {
    // Sets every distance to -5, a value no refresh computes, so any rewrite by updateLegData
    // shows.
    const auto markLegs = [](Route& route) {
        for (Waypoint& waypoint : route.wpt_list_)
            waypoint.setLegData(
                withField(waypoint.legData(), &Waypoint::LegData::distToWptNM, units::NauticalMiles(-5.0)));
    };
    // An index equal to the size, one beyond it, or negative refreshes nothing on a three-fix
    // route.
    for (int from : {3, 7, -1}) {
        SCOPED_TRACE(from);
        Route route = lineOf({"A", "B", "C"});
        markLegs(route);
        route.updateLegData(from);
        for (const Waypoint& waypoint : route.wpt_list_)
            EXPECT_EQ(waypoint.legData().distToWptNM.m_rep, -5.0);
    }
    Route single = lineOf({"A"});
    markLegs(single);
    // A route of one waypoint has no leg, so even a refresh from 0 leaves its data alone.
    single.updateLegData(0);
    EXPECT_EQ(single.waypointAt(0).legData().distToWptNM.m_rep, -5.0);
}

TEST(RouteTest, LegDataOfSpecialLegs) {
    const Navaid dme("DME", Corvane::Geometry::latitudeFromDegrees(41.0),
                     Corvane::Geometry::longitudeFromDegrees(11.0), 113900, false, true, false, true,
                     units::NauticalMiles(100.0), units::Feet(0.0), false, "", "");
    // The list ends up as 0 A, 1 B, 2 MAN, 3 D, 4 INT, 5 H, 6 E, 7 ARC; the checks below use these
    // indices.
    Route route = lineOf({"A", "B"});
    // A manual termination has no length, nor has the leg after it.
    route.appendWaypoint(XMXCourseToManualTermination<5>(
        "MAN", Corvane::Geometry::latitudeFromDegrees(41.0), Corvane::Geometry::longitudeFromDegrees(10.0),
        route.waypointAt(1), courseFromDegrees(0.0), "", ""));
    route.appendWaypoint(fix("D", 41.5, 10.0));
    // An intercept leg flies its course and turns by its intercept angle.
    XIXCourseToIntercept<5> intercept("INT", Corvane::Geometry::latitudeFromDegrees(42.0),
                                      Corvane::Geometry::longitudeFromDegrees(10.0), courseFromDegrees(30.0),
                                      nullptr, "", "");
    // LegPlanted gives write access to the leg's intercept angle, which is 0.5 rad here and is
    // expected back unchanged as the turn at INT.
    LegPlanted::interceptAngle(intercept) = 0.5;
    route.appendWaypoint(intercept);
    // A hold flies its true inbound track and does not turn.
    HMHoldingToManualTermination hold(fix("H", 42.5, 10.0));
    LegPlanted::trueInboundTrack(hold) = 200;
    route.appendWaypoint(hold);
    route.appendWaypoint(fix("E", 43.0, 10.0));
    // Before an arc the turn angle stays what it was.
    route.wpt_list_[6].setLegData(withField(route.wpt_list_[6].legData(), &Waypoint::LegData::trkAngleDiff,
                                            Corvane::Geometry::Angle<0>(0.125)));
    route.appendWaypoint(AFArcToFix(
        "ARC", Corvane::Geometry::latitudeFromDegrees(43.5), Corvane::Geometry::longitudeFromDegrees(10.0),
        Corvane::Geometry::latitudeFromDegrees(43.0), Corvane::Geometry::longitudeFromDegrees(10.0), dme,
        courseFromDegrees(0.0), units::NauticalMiles(10.0), courseFromDegrees(90.0), "", ""));
    // Expected after the refresh: MAN and the leg after it (D) have distance 0. INT flies its 30
    // degree course for 30 NM, from 41.5 to 42.0 N. The hold flies its 200 degree inbound track
    // with no turn.
    route.updateLegData(0);

    EXPECT_EQ(route.waypointAt(2).legData().distToWptNM.m_rep, 0.0);
    EXPECT_EQ(route.waypointAt(3).legData().distToWptNM.m_rep, 0.0);
    EXPECT_NEAR(route.waypointAt(4).legData().distToWptNM.m_rep, 30.0, 0.01);
    EXPECT_NEAR(routetest::degrees(route.waypointAt(4).legData().trkToWpt), 30.0, 1e-9);
    EXPECT_EQ(route.waypointAt(4).legData().trkAngleDiff.rad(), 0.5);
    EXPECT_NEAR(routetest::degrees(route.waypointAt(5).legData().trkToWpt), 200.0, 1e-9);
    EXPECT_EQ(route.waypointAt(5).legData().trkAngleDiff.rad(), 0.0);
    EXPECT_EQ(route.waypointAt(6).legData().trkAngleDiff.rad(), 0.125);
}

// Appending a procedure's legs at once (as the procedure files are read) leaves the leg data that
// appending them one by one leaves, where each refresh reads the next leg's track of the refresh before:
// for every kind of leg whose data the refresh treats apart, onto an empty route and after one leg.
TEST(RouteTest, AppendingLegsAtOnceLeavesTheLegDataOfAppendingThemOneByOne) {
    // The same kinds of special legs as the test before, plus a left turn restriction at F, a
    // zero-length second F, and a right turn restriction at G. These cover every kind of leg data
    // handled apart.
    const Navaid dme("DME", Corvane::Geometry::latitudeFromDegrees(41.0),
                     Corvane::Geometry::longitudeFromDegrees(11.0), 113900, false, true, false, true,
                     units::NauticalMiles(100.0), units::Feet(0.0), false, "", "");
    std::vector<std::unique_ptr<Waypoint>> legs;
    legs.push_back(std::make_unique<Waypoint>(fix("B", 40.5, 10.0)));
    legs.push_back(std::make_unique<XMXCourseToManualTermination<5>>(
        "MAN", Corvane::Geometry::latitudeFromDegrees(41.0), Corvane::Geometry::longitudeFromDegrees(10.0),
        fix("B", 40.5, 10.0), courseFromDegrees(0.0), "", ""));
    legs.push_back(std::make_unique<Waypoint>(fix("D", 41.5, 10.0)));
    auto intercept = std::make_unique<XIXCourseToIntercept<5>>(
        "INT", Corvane::Geometry::latitudeFromDegrees(42.0), Corvane::Geometry::longitudeFromDegrees(10.0),
        courseFromDegrees(30.0), nullptr, "", "");
    LegPlanted::interceptAngle(*intercept) = 0.5;
    legs.push_back(std::move(intercept));
    auto hold = std::make_unique<HMHoldingToManualTermination>(fix("H", 42.5, 10.0));
    LegPlanted::trueInboundTrack(*hold) = 200;
    legs.push_back(std::move(hold));
    legs.push_back(std::make_unique<Waypoint>(fix("E", 43.0, 10.5)));
    legs.push_back(std::make_unique<AFArcToFix>(
        "ARC", Corvane::Geometry::latitudeFromDegrees(43.5), Corvane::Geometry::longitudeFromDegrees(10.0),
        Corvane::Geometry::latitudeFromDegrees(43.0), Corvane::Geometry::longitudeFromDegrees(10.0), dme,
        courseFromDegrees(0.0), units::NauticalMiles(10.0), courseFromDegrees(90.0), "", ""));
    Waypoint leftTurn = fix("F", 43.0, 9.0);
    leftTurn.setTurnRestriction(TurnDirection::Left);
    legs.push_back(std::make_unique<Waypoint>(leftTurn));
    legs.push_back(std::make_unique<Waypoint>(fix("F", 43.0, 9.0))); // a leg of no length
    Waypoint rightTurn = fix("G", 44.0, 9.0);
    rightTurn.setTurnRestriction(TurnDirection::Right);
    legs.push_back(std::make_unique<Waypoint>(rightTurn));

    // Every prefix of the legs, from none to all, is appended onto an empty route and onto a route
    // already holding A. Appending one by one and appending in one call must give bit-identical
    // tracks, distances and turns.
    for (const bool afterOne : {false, true})
        for (std::size_t count = 0; count <= legs.size(); ++count) {
            SCOPED_TRACE(std::to_string(count) + (afterOne ? " after one" : ""));
            Route oneByOne = afterOne ? lineOf({"A"}) : Route();
            // atOnce is copied before anything is appended, so both routes start from the same
            // state.
            Route atOnce = oneByOne;
            std::vector<std::unique_ptr<Waypoint>> appended;
            for (std::size_t i = 0; i < count; ++i) {
                oneByOne.appendWaypoint(*legs[i]);
                // The bulk call receives clones, so legs stays intact for the next count.
                appended.emplace_back(legs[i]->clone());
            }
            atOnce.appendWaypoints(std::move(appended));
            // appendWaypoints takes the owning pointers, and the vector passed in is expected to
            // be left empty.
            EXPECT_TRUE(appended.empty());
            ASSERT_EQ(idents(atOnce), idents(oneByOne));
            for (unsigned i = 0; i < atOnce.size(); ++i) {
                const Waypoint::LegData& expected = oneByOne.waypointAt(static_cast<int>(i)).legData();
                const Waypoint::LegData& actual = atOnce.waypointAt(static_cast<int>(i)).legData();
                EXPECT_EQ(actual.trkToWpt.rad(), expected.trkToWpt.rad()) << i;
                EXPECT_EQ(actual.distToWptNM.m_rep, expected.distToWptNM.m_rep) << i;
                EXPECT_EQ(actual.trkAngleDiff.rad(), expected.trkAngleDiff.rad()) << i;
            }
        }
}

// "ALL" with the flag set serves every runway and lists none. A named runway matches only by exact
// text, so "RW9" does not match "RW09". Once a runway transition is added, the procedure no longer
// serves all runways, and its runway list and matches come from the transitions.
TEST(ProcedureTest, RunwaysServed) {
    StandardRoute<0> allWithoutTransitions("ALL1", "ALL", true);
    EXPECT_TRUE(allWithoutTransitions.runwayNames().empty());
    EXPECT_TRUE(allWithoutTransitions.allRunways());
    EXPECT_TRUE(allWithoutTransitions.isValidForRunway("RW09"));

    StandardRoute<1> one("ONE1", "RW09", false);
    EXPECT_EQ(one.runwayNames(), (std::vector<std::string>{"RW09"}));
    EXPECT_TRUE(one.isValidForRunway("RW09"));
    EXPECT_FALSE(one.isValidForRunway("RW9"));

    StandardRoute<0> withTransition("TRN1", "ALL", true);
    withTransition.runway_transitions_.push_back(Transition("RW27", "RW27", false));
    EXPECT_FALSE(withTransition.allRunways());
    EXPECT_EQ(withTransition.runwayNames(), (std::vector<std::string>{"RW27"}));
    EXPECT_TRUE(withTransition.isValidForRunway("RW27"));
    EXPECT_FALSE(withTransition.isValidForRunway("RW09"));

    // Through the base, as the pages hold them.
    const Approach approach("I27", "RW27", false, 1, 2);
    const Procedure& base = approach;
    EXPECT_TRUE(base.isValidForRunway("RW27"));
    EXPECT_FALSE(base.allRunways());
    std::unique_ptr<Procedure> copy(base.clone());
    ASSERT_NE(dynamic_cast<Approach*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<Approach&>(*copy).runway_fix_index_, 2);
}
