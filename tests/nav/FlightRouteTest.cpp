#include "nav/FlightRoute.h"
#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/ComputedLeg.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/PIProcedureTurn.h"
#include "nav/Runway.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "nav/XAXCourseToAlt.h"

#include "RouteTestSupport.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/PlantedWaypoints.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <tuple>

using namespace Corvane::Navigation;
using Corvane::Geometry::latitudeFromDegrees;
using Corvane::Geometry::longitudeFromDegrees;
using routetest::degrees;
using routetest::fix;
using routetest::idents;
using routetest::throwsWith;

namespace {

using Idents = std::vector<std::string>;

Runway runway(const std::string& ident, double latitude, double longitude, double thresholdElevationFt) {
    return Runway(ident, latitudeFromDegrees(latitude), longitudeFromDegrees(longitude), 270,
                  units::Metres(3000.0), units::Metres(45.0), true, 110300, 270,
                  units::Feet(thresholdElevationFt), 300, units::Feet(50.0), 0, 0, "", "");
}

Airport airport(const std::string& ident, double latitude, double longitude, double elevationFt) {
    Airport result(ident, latitudeFromDegrees(latitude), longitudeFromDegrees(longitude),
                   units::Feet(elevationFt), units::Feet(5000.0), units::Feet(6000.0), units::Metres(3000.0),
                   "", "");
    const double offset = 0.03; // the thresholds lie about a mile either side
    result.runway_map_.emplace("RW09", runway("RW09", latitude, longitude - offset, elevationFt + 10.0));
    result.runway_map_.emplace("RW27", runway("RW27", latitude, longitude + offset, elevationFt + 20.0));
    return result;
}

template <class Procedure> void appendLegs(Procedure& procedure, const std::vector<Waypoint>& legs) {
    for (const Waypoint& leg : legs)
        procedure.appendWaypoint(leg);
}

// A departure airport with two runways, a SID with a runway transition for RW27 and an en-route
// transition, the airway J1 of A, B, C and D, a STAR, and an approach to RW27 with a missed approach.
class FlightRouteTest : public ::testing::Test {
protected:
    FlightRouteTest() {
        appendLegs(sid_, {fix("S1", 50.1, 8.3, "DEP1", WaypointRole::Sid),
                          fix("S2", 50.2, 8.6, "DEP1", WaypointRole::Sid)});
        Transition runwayTransition("RW27", "RW27", false);
        appendLegs(runwayTransition, {fix("T27", 50.05, 8.1, "DEP1", WaypointRole::Sid)});
        sid_.runway_transitions_.push_back(runwayTransition);
        appendLegs(sidTransition_, {fix("S2", 50.2, 8.6, "TRANS", WaypointRole::SidTransition),
                                    fix("E1", 50.3, 9.0, "TRANS", WaypointRole::SidTransition)});
        appendLegs(airway_, {a_, b_, c_, d_});
        appendLegs(star_, {fix("R1", 50.8, 11.0, "ARR1", WaypointRole::Star),
                           fix("R2", 50.9, 11.4, "ARR1", WaypointRole::Star)});
        appendLegs(starTransition_, {fix("Q1", 50.75, 10.7, "QTR", WaypointRole::StarTransition),
                                     fix("R1", 50.8, 11.0, "QTR", WaypointRole::StarTransition)});
        appendLegs(approach_, {fix("F1", 51.0, 11.8, "I27", WaypointRole::FinalApproach),
                               fix("RW27", 51.0, 12.03, "I27", WaypointRole::FinalApproach),
                               fix("M1", 51.1, 12.2, "I27", WaypointRole::FinalApproach),
                               fix("M2", 51.2, 12.3, "I27", WaypointRole::FinalApproach)});
        appendLegs(approachTransition_, {fix("R2", 50.9, 11.4, "APP", WaypointRole::ApproachTransition),
                                         fix("F0", 50.95, 11.6, "APP", WaypointRole::ApproachTransition)});
    }

    // ORIG, the given waypoints, DEST.
    void build(const std::vector<Waypoint>& between) {
        route_.insertOrigin(origin_);
        for (const Waypoint& waypoint : between)
            route_.insertWaypoint(waypoint, static_cast<int>(route_.size()), "", false, false);
        route_.appendDestination(destination_);
    }

    Waypoint ppos_ = fix("PPOS", 49.9, 7.9);
    FlightRoute route_{&ppos_, nullptr};
    Airport origin_ = airport("ORIG", 50.0, 8.0, 300.0);
    Airport destination_ = airport("DEST", 51.0, 12.0, 400.0);
    Waypoint a_ = fix("A", 50.4, 9.2);
    Waypoint b_ = fix("B", 50.5, 9.6);
    Waypoint c_ = fix("C", 50.6, 10.0);
    Waypoint d_ = fix("D", 50.7, 10.4);
    StandardRoute<0> sid_{"DEP1", "ALL", true};
    Transition sidTransition_{"TRANS", "ALL", true};
    Airway airway_{"J1"};
    StandardRoute<1> star_{"ARR1", "ALL", true};
    Transition starTransition_{"QTR", "ALL", true};
    Approach approach_{"I27", "RW27", false, 1, 1};
    Transition approachTransition_{"APP", "RW27", false};
};

} // namespace

TEST_F(FlightRouteTest, OriginAndDestinationTakeTheirRoles) {
    route_.setDepartureTime(7.5);
    build({a_});
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "DEST"}));
    EXPECT_EQ(route_.originIndex(), 0);
    EXPECT_EQ(route_.destinationIndex(), 2);
    ASSERT_NE(route_.origin(), nullptr);
    EXPECT_EQ(route_.origin()->role(), WaypointRole::Origin);
    EXPECT_EQ(route_.origin()->estimated().overfly_time_.m_rep, 7.5);
    EXPECT_EQ(route_.origin()->estimated().altitude_ft_.m_rep, 300.0);
    EXPECT_EQ(route_.destination()->estimated().altitude_ft_.m_rep, 400.0);
    EXPECT_EQ(route_.originId(), "ORIG");
    EXPECT_EQ(route_.destinationId(), "DEST");

    // A second destination: the first becomes a plain waypoint and the arrival goes.
    route_.setStar(star_, "RW27");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "A", "R1", "R2", "DEST"}));
    route_.appendDestination(airport("NEW", 52.0, 13.0, 0.0));
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "DEST", "NEW"}));
    EXPECT_EQ(route_.waypointAt(2).role(), WaypointRole::Plain);
    EXPECT_EQ(route_.destinationIndex(), 3);
    EXPECT_EQ(route_.starId(), "");

    // An origin index on a plain waypoint leaves no origin, and still removes the departure.
    route_.setSid(sid_, "RW27");
    ASSERT_EQ(route_.sidId(), "DEP1");
    route_.setOrigin(1);
    EXPECT_EQ(route_.originIndex(), -1);
    EXPECT_EQ(route_.originId(), "");
    EXPECT_EQ(route_.sidId(), "");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "DEST", "NEW"}));
}

TEST_F(FlightRouteTest, SidInsertsTheRunwayAndReplacesWhatItRepeats) {
    struct Case {
        const char* runway;
        Idents expected;
    };
    const Case cases[] = {
        {"RW27", {"ORIG", "RW27", "T27", "S1", "S2", "A", "DEST"}},
        {"RW09", {"ORIG", "RW09", "S1", "S2", "A", "DEST"}}, // no runway transition for RW09
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runway);
        route_.clear();
        build({fix("X", 50.1, 8.1), fix("S2", 50.2, 8.6), a_});
        route_.setSid(sid_, c.runway);
        route_.setSid(sid_, c.runway); // again: the same route
        EXPECT_EQ(idents(route_), c.expected);
        const Waypoint& inserted = route_.waypointAt(1);
        ASSERT_NE(dynamic_cast<const Runway*>(&inserted), nullptr);
        EXPECT_EQ(inserted.role(), WaypointRole::Sid);
        EXPECT_EQ(inserted.viaId(), "DEP1");
        EXPECT_EQ(inserted.estimated().altitude_ft_.m_rep,
                  route_.origin()->active_runway_->threshold_elevation_ft_.m_rep);
        EXPECT_EQ(route_.origin()->activeRunwayIdent(), c.runway);
        EXPECT_EQ(route_.sidId(), "DEP1");
        EXPECT_EQ(route_.waypointAt(1).legData().trkAngleDiff.rad(), 0.0); // no turn at a runway
    }

    route_.setSidTransition(sidTransition_);
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "RW09", "S1", "S2", "E1", "A", "DEST"}));
    EXPECT_EQ(route_.sidTransitionId(), "TRANS");
    route_.clearSid();
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "DEST"}));
    EXPECT_EQ(route_.sidId(), "");
    EXPECT_EQ(route_.sidTransitionId(), "");
}

TEST_F(FlightRouteTest, ArrivalAndApproachWithTheMissedApproachAfterTheDestination) {
    // The route's waypoints between the arrival's first fix and the destination give way to it.
    build({a_, fix("R1", 50.8, 11.0), fix("Y", 50.9, 11.0)});
    route_.setStar(star_, "RW27");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "R1", "R2", "DEST"}));

    // In the order the arrivals page applies them.
    route_.clear();
    build({a_});
    route_.setStarTransition(starTransition_);
    route_.setStar(star_, "RW27");
    route_.setApproachTransition(approachTransition_, "RW27");
    route_.setApproach(approach_, "RW27");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "Q1", "R1", "R2", "F0", "F1", "DEST", "M1", "M2"}));
    EXPECT_EQ(route_.starTransitionId(), "QTR");
    EXPECT_EQ(route_.starId(), "ARR1");
    EXPECT_EQ(route_.approachTransitionId(), "APP");
    EXPECT_EQ(route_.approachId(), "I27");
    // R2 stays the arrival's, and the approach transition goes on from it.
    EXPECT_EQ(route_.waypointAt(4).role(), WaypointRole::Star);
    EXPECT_EQ(route_.waypointAt(4).viaId(), "ARR1");

    // The destination stands for the runway: there, and with its threshold elevation.
    const Airport& destination = *route_.destination();
    EXPECT_EQ(route_.destinationIndex(), 7);
    EXPECT_EQ(destination.viaId(), "I27");
    EXPECT_EQ(destination.activeRunwayIdent(), "RW27");
    EXPECT_EQ(destination.position().distanceTo(destination.active_runway_->position()).m_rep, 0.0);
    EXPECT_EQ(destination.estimated().altitude_ft_.m_rep, 420.0);

    // A transition already set is kept.
    Transition other("OTHER", "ALL", true);
    appendLegs(other, {fix("Z", 50.0, 11.0, "OTHER", WaypointRole::StarTransition)});
    route_.setStarTransition(other);
    route_.setApproachTransition(other, "RW27");
    EXPECT_EQ(route_.starTransitionId(), "QTR");
    EXPECT_EQ(route_.size(), 10u);

    route_.clearApproach();
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "Q1", "R1", "R2", "DEST"}));
    EXPECT_EQ(route_.destination()->active_runway_, nullptr);
    route_.clearStar();
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "DEST"}));
}

TEST_F(FlightRouteTest, AMissedApproachPointShortOfTheThresholdIsFlownBeforeTheRunway) {
    // RW27's threshold lies at 12.03 E, the approach comes from the west. A runway fix 3.4 NM short of
    // it comes before the destination, one beyond it after, as the approach flies them.
    struct Case {
        const char* where;
        double missedApproachPointLongitude;
        Idents expected;
    };
    const Case cases[] = {{"short", 11.94, {"ORIG", "F1", "MAP", "DEST", "M1", "M2"}},
                          {"beyond", 12.06, {"ORIG", "F1", "DEST", "MAP", "M1", "M2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Approach approach("D27", "RW27", false, 3, 1);
        appendLegs(approach,
                   {fix("F1", 51.0, 11.8, "D27", WaypointRole::FinalApproach),
                    fix("MAP", 51.0, c.missedApproachPointLongitude, "D27", WaypointRole::FinalApproach),
                    fix("M1", 51.1, 12.2, "D27", WaypointRole::FinalApproach),
                    fix("M2", 51.2, 12.3, "D27", WaypointRole::FinalApproach)});
        route_.clear();
        build({});
        route_.setApproach(approach, "RW27");
        EXPECT_EQ(idents(route_), c.expected);
        EXPECT_EQ(route_.destination()
                      ->position()
                      .distanceTo(route_.destination()->active_runway_->position())
                      .m_rep,
                  0.0);
        // Eastwards all the way to the runway: nothing turns back.
        for (int i = 2; i <= route_.destinationIndex(); ++i)
            EXPECT_LT(std::fabs(degrees(route_.waypointAt(i).legData().trkToWpt) - 90.0), 5.0) << i;
    }
}

TEST_F(FlightRouteTest, ATransitionJoinsTheFinalApproachAtTheirCommonFix) {
    // The final approach starts at X, then F1 and the runway. Transitions that reach X and turn round
    // there, or fly on past it, join the final approach at X (or at F1) without coming back to it.
    const Waypoint x = fix("X", 51.0, 11.5, "APP", WaypointRole::ApproachTransition);
    const Waypoint f1 = fix("F1", 51.0, 11.8, "APP", WaypointRole::ApproachTransition);
    HMHoldingToManualTermination holdAtX(x);
    holdAtX.setHoldingTrack(90);
    PIProcedureTurn turnAtX("X", x.latitude(), x.longitude(), x, Corvane::Geometry::courseFromDegrees(225.0),
                            units::NauticalMiles(10.0), Corvane::Geometry::courseFromDegrees(270.0),
                            units::NauticalMiles(5.0), "", "");
    turnAtX.setRole(WaypointRole::ApproachTransition);
    struct Case {
        const char* transition;
        std::vector<const Waypoint*> legs;
        Idents expected;
    };
    const Waypoint a = fix("A", 50.5, 11.0, "APP", WaypointRole::ApproachTransition);
    const Case cases[] = {
        {"procedure turn at X", {&x, &turnAtX}, {"ORIG", "X", "X", "F1", "DEST", "M1", "M2"}},
        {"hold at X", {&a, &x, &holdAtX}, {"ORIG", "A", "X", "X", "F1", "DEST", "M1", "M2"}},
        {"hold in lieu flown as a direct", {&x, &x}, {"ORIG", "X", "F1", "DEST", "M1", "M2"}},
        {"on past X to F1", {&a, &x, &f1}, {"ORIG", "A", "X", "F1", "DEST", "M1", "M2"}},
        {"to F1 from aside", {&a, &f1}, {"ORIG", "A", "F1", "DEST", "M1", "M2"}},
    };
    Approach approach("I27X", "RW27", false, 1, 2);
    appendLegs(approach, {fix("X", 51.0, 11.5, "I27X", WaypointRole::FinalApproach),
                          fix("F1", 51.0, 11.8, "I27X", WaypointRole::FinalApproach),
                          fix("RW27", 51.0, 12.03, "I27X", WaypointRole::FinalApproach),
                          fix("M1", 51.1, 12.2, "I27X", WaypointRole::FinalApproach),
                          fix("M2", 51.2, 12.3, "I27X", WaypointRole::FinalApproach)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        Transition transition("APP", "RW27", false);
        for (const Waypoint* leg : c.legs)
            transition.appendWaypoint(*leg);
        route_.clear();
        build({});
        route_.setApproachTransition(transition, "RW27");
        route_.setApproach(approach, "RW27");
        EXPECT_EQ(idents(route_), c.expected);
        // No fix comes back once passed.
        for (int i = 1; i < route_.destinationIndex(); ++i)
            for (int j = i + 2; j <= route_.destinationIndex(); ++j)
                EXPECT_FALSE(route_.waypointAt(i).id() == route_.waypointAt(j).id()) << i << " and " << j;
    }
}

// An arrival that ends at X at 5000 ft with a hold there, and approaches whose transitions start at X:
// the arrival's restriction and hold stay, the approach goes on from them, and clearing the approach
// gives the arrival back whole. Choosing the same again changes nothing.
TEST_F(FlightRouteTest, AnApproachTransitionFromTheArrivalsLastFixKeepsItsRestrictionAndHold) {
    StandardRoute<1> star("ARR9", "ALL", true);
    Waypoint x = fix("X", 51.0, 11.5, "ARR9", WaypointRole::Star);
    x.setAltitudeRestriction1Ft(units::Feet(5000.0));
    x.setAltitudeRestrictionType(AltitudeRestriction::At);
    HMHoldingToManualTermination holdAtX(x);
    holdAtX.setHoldingTrack(270);
    holdAtX.setRole(WaypointRole::Star);
    appendLegs(star, {fix("R1", 50.8, 11.0, "ARR9", WaypointRole::Star), x});
    star.appendWaypoint(holdAtX);
    const Waypoint fromX = fix("X", 51.0, 11.5, "APP", WaypointRole::ApproachTransition);
    struct Case {
        const char* transition;
        std::vector<Waypoint> legs;
        std::vector<Waypoint> finalApproach; // then the runway and the missed approach
        Idents expected;
    };
    const Case cases[] = {
        {"on to the final approach's first fix",
         {fromX, fix("F0", 50.95, 11.6, "APP", WaypointRole::ApproachTransition)},
         {fix("F0", 50.95, 11.6, "I27", WaypointRole::FinalApproach)},
         {"ORIG", "R1", "X", "X", "F0", "DEST", "M1"}},
        {"a course reversal back to X, where the final approach starts",
         {fromX, fromX},
         {fix("X", 51.0, 11.5, "I27", WaypointRole::FinalApproach),
          fix("F1", 51.0, 11.8, "I27", WaypointRole::FinalApproach)},
         {"ORIG", "R1", "X", "X", "F1", "DEST", "M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        Transition transition("APP", "RW27", false);
        appendLegs(transition, c.legs);
        Approach approach("I27", "RW27", false, 1, static_cast<int>(c.finalApproach.size()));
        appendLegs(approach, c.finalApproach);
        appendLegs(approach, {fix("RW27", 51.0, 12.03, "I27", WaypointRole::FinalApproach),
                              fix("M1", 51.1, 12.2, "I27", WaypointRole::FinalApproach)});
        route_.clear();
        build({});
        route_.setStar(star, "RW27");
        for (int choice = 0; choice < 2; ++choice) {
            route_.clearApproach();
            route_.setApproachTransition(transition, "RW27");
            route_.setApproach(approach, "RW27");
            EXPECT_EQ(idents(route_), c.expected) << "choice " << choice;
            const Waypoint& arrivalEnd = route_.waypointAt(2);
            EXPECT_EQ(arrivalEnd.role(), WaypointRole::Star);
            EXPECT_EQ(arrivalEnd.restriction().altitude_restriction1_ft_.m_rep, 5000.0);
            EXPECT_EQ(arrivalEnd.restriction().altitude_restriction_type_, AltitudeRestriction::At);
            EXPECT_TRUE(route_.waypointAt(3).isHold());
            EXPECT_EQ(route_.waypointAt(3).role(), WaypointRole::Star);
        }
        route_.clearApproach();
        EXPECT_EQ(idents(route_), (Idents{"ORIG", "R1", "X", "X", "DEST"}));
    }
}

// A diversion keeps the route up to the active waypoint and flies from it to the alternate, the new
// destination; the destination, its arrival, approach and missed approach go. Flying to the destination
// or its missed approach, the alternate takes the active waypoint's place.
TEST_F(FlightRouteTest, ADiversionFliesFromTheActiveWaypointToTheAlternate) {
    const Airport alternate = airport("ALTN", 50.5, 11.0, 800.0);
    struct Case {
        const char* active;
        int activeIndex;
        Idents expected;
        int diversionStart;
    };
    const Case cases[] = {
        {"before the arrival", 1, {"ORIG", "A", "ALTN"}, 1},
        {"on the arrival", 3, {"ORIG", "A", "R1", "R2", "ALTN"}, 3},
        {"the destination", 5, {"ORIG", "A", "R1", "R2", "F1", "ALTN"}, 4},
        {"the missed approach", 6, {"ORIG", "A", "R1", "R2", "F1", "DEST", "ALTN"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        route_.clear();
        build({a_});
        route_.setStar(star_, "RW27");
        route_.setApproach(approach_, "RW27");
        ASSERT_EQ(idents(route_), (Idents{"ORIG", "A", "R1", "R2", "F1", "DEST", "M1", "M2"}));
        route_.setActiveWaypointIndex(static_cast<std::uint32_t>(c.activeIndex));
        EXPECT_EQ(route_.diversionStartIndex(), c.diversionStart);
        route_.divertTo(alternate);
        EXPECT_EQ(idents(route_), c.expected);
        EXPECT_EQ(route_.activeWaypointIndex(), static_cast<std::uint32_t>(c.activeIndex));
        ASSERT_NE(route_.destination(), nullptr);
        EXPECT_EQ(route_.destination()->id(), "ALTN");
        EXPECT_EQ(route_.destinationIndex(), static_cast<int>(route_.size()) - 1);
        EXPECT_EQ(route_.originIndex(), 0);
        EXPECT_EQ(route_.starId(), "");
        EXPECT_EQ(route_.approachId(), "");
        for (unsigned i = 1; i + 1 < route_.size(); ++i)
            EXPECT_EQ(route_.waypointAt(static_cast<int>(i)).role(), WaypointRole::Plain) << i;
    }
    // Without a destination the alternate follows the active waypoint.
    route_.clear();
    route_.insertOrigin(origin_);
    for (const Waypoint& fix : {a_, b_, c_})
        route_.insertWaypoint(fix, static_cast<int>(route_.size()), "", false, false);
    route_.setActiveWaypointIndex(2);
    EXPECT_EQ(route_.diversionStartIndex(), 2);
    route_.divertTo(alternate);
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "B", "ALTN"}));
    EXPECT_EQ(route_.destinationIndex(), 3);
    EXPECT_EQ(route_.activeWaypointIndex(), 2u);
}

TEST_F(FlightRouteTest, ArrivalTakesTheLastRunwayTransitionOfItsRunway) {
    StandardRoute<1> star("ARR2", "ALL", true);
    appendLegs(star, {fix("R1", 50.8, 11.0, "ARR2", WaypointRole::Star)});
    const std::pair<const char*, const char*> transitions[] = {
        {"RW27", "OLD27"}, {"RW09", "X09"}, {"RW27", "X27"}};
    for (const auto& [runwayIdent, leg] : transitions) {
        Transition transition(runwayIdent, runwayIdent, false);
        appendLegs(transition, {fix(leg, 50.9, 11.5, "ARR2", WaypointRole::Star)});
        star.runway_transitions_.push_back(transition);
    }
    const std::pair<const char*, Idents> cases[] = {
        {"RW27", {"ORIG", "A", "R1", "X27", "DEST"}},
        {"RW09", {"ORIG", "A", "R1", "X09", "DEST"}},
        {"RW18", {"ORIG", "A", "R1", "DEST"}},
    };
    for (const auto& [runwayIdent, expected] : cases) {
        SCOPED_TRACE(runwayIdent);
        route_.clear();
        build({a_});
        route_.setStar(star, runwayIdent);
        EXPECT_EQ(idents(route_), expected);
    }
}

TEST_F(FlightRouteTest, ProcedureTransitionsReplaceTheRouteUpToTheirOwnEnds) {
    // A SID transition takes the place of the route's waypoints after the SID up to its last fix E1.
    build({fix("X", 50.25, 8.8), fix("E1", 50.3, 9.0), b_});
    route_.setSid(sid_, "RW09");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "RW09", "S1", "S2", "X", "E1", "B", "DEST"}));
    route_.setSidTransition(sidTransition_);
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "RW09", "S1", "S2", "E1", "B", "DEST"}));

    // A STAR transition starts at its first fix Q1 where the route has it: from there on only the
    // arrival stays before the destination.
    route_.clear();
    build({a_, fix("Q1", 50.75, 10.7), fix("Y", 50.85, 10.9)});
    route_.setStar(star_, "RW27");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "A", "Q1", "Y", "R1", "R2", "DEST"}));
    route_.setStarTransition(starTransition_);
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "Q1", "R1", "R2", "DEST"}));
    EXPECT_EQ(route_.waypointAt(2).role(), WaypointRole::StarTransition);
    EXPECT_EQ(route_.waypointAt(3).role(), WaypointRole::StarTransition);
    EXPECT_EQ(route_.waypointAt(4).role(), WaypointRole::Star);
}

TEST_F(FlightRouteTest, SidThatStartsOnTheRunwayGetsNoSecondRunway) {
    StandardRoute<0> sid("DEP2", "ALL", true);
    // RW09's threshold lies 0.03 degrees west of the airport.
    appendLegs(sid, {fix("CF09", 50.0, 7.97, "DEP2", WaypointRole::Sid),
                     fix("S1", 50.1, 8.3, "DEP2", WaypointRole::Sid)});
    build({a_});
    route_.setSid(sid, "RW09");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "CF09", "S1", "A", "DEST"}));
    EXPECT_EQ(route_.origin()->activeRunwayIdent(), "RW09");
}

TEST_F(FlightRouteTest, AnApproachRemovesEverythingAfterTheDestination) {
    build({a_});
    route_.setApproach(approach_, "RW27");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "A", "F1", "DEST", "M1", "M2"}));
    // Waypoints of no procedure after the destination go as well.
    for (const char* ident : {"Z1", "Z2"})
        route_.insertWaypoint(fix(ident, 51.3, 12.4), static_cast<int>(route_.size()), "", false, false);
    Approach other("I09", "RW09", false, 1, 1);
    appendLegs(other, {fix("G1", 51.0, 11.7, "I09", WaypointRole::FinalApproach),
                       fix("RW09", 51.0, 11.97, "I09", WaypointRole::FinalApproach)});
    route_.setApproach(other, "RW09");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "G1", "DEST"}));
    EXPECT_EQ(route_.approachId(), "I09");
}

TEST_F(FlightRouteTest, AirwayInsertionAndItsErrors) {
    struct Case {
        const char* name;
        Waypoint from;
        Waypoint to;
        const char* message; // empty: succeeds
    };
    const Case cases[] = {
        {"A to C", a_, c_, ""},
        {"C to A", c_, a_, "Airway is one-way and you are flying the wrong direction"},
        {"A to A", a_, a_, "Airway is one-way and you are flying the wrong direction"},
        {"to off the airway", a_, fix("Z", 1.0, 1.0), "Airway doesn't contain last wpt"},
        {"from off the airway", fix("Z", 1.0, 1.0), c_, "Airway doesn't contain first wpt"},
        {"from a namesake elsewhere", fix("A", 1.0, 1.0), c_, "Airway doesn't contain first wpt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        route_.clear();
        build({c.from});
        if (std::string(c.message).empty()) {
            EXPECT_EQ(route_.insertAirway(airway_, c.to, 1), 2);
            EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "B", "C", "DEST"}));
            EXPECT_EQ(route_.waypointAt(2).viaId(), "J1");
            EXPECT_EQ(route_.waypointAt(3).viaId(), "J1");
        } else {
            EXPECT_TRUE(
                throwsWith<std::runtime_error>([&] { route_.insertAirway(airway_, c.to, 1); }, c.message));
            EXPECT_EQ(route_.size(), 3u);
        }
    }
    EXPECT_TRUE(
        throwsWith<std::out_of_range>([&] { route_.insertAirway(airway_, c_, -1); }, "Invalid Waypoint"));
}

TEST_F(FlightRouteTest, DeletingAnAirwayKeepsItsEndAsADirectWaypoint) {
    build({a_});
    route_.insertAirway(airway_, d_, 1);
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "A", "B", "C", "D", "DEST"}));
    route_.deleteAirway("J1", "C");
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "C", "D", "DEST"}));
    EXPECT_EQ(route_.waypointAt(2).viaId(), "");
    EXPECT_EQ(route_.waypointAt(3).viaId(), "J1");
    EXPECT_EQ(route_.viaToList(), (Idents{"DIRECT", "A", "DIRECT", "C", "J1", "D"}));
    route_.deleteAirway("J9", "D"); // no such pair: nothing changes
    EXPECT_EQ(route_.size(), 5u);
}

TEST_F(FlightRouteTest, ViaToListMergesConsecutiveWaypointsOfAnAirway) {
    build({a_, fix("B", 50.5, 9.6, "J1"), fix("C", 50.6, 10.0, "J1"), d_});
    route_.setActiveWaypointIndex(0);
    route_.updateLegData(0);
    EXPECT_EQ(route_.viaToList(), (Idents{"DIRECT", "A", "J1", "C", "DIRECT", "D"}));
    // From the active waypoint on.
    route_.setActiveWaypointIndex(3);
    route_.updateLegData(0);
    EXPECT_EQ(route_.viaToList(), (Idents{"J1", "C", "DIRECT", "D"}));
}

TEST_F(FlightRouteTest, DirectToFliesFromThePresentPosition) {
    struct Case {
        int target;
        Idents expected;
    };
    const Case cases[] = {
        {2, {"ORIG", "PPOS", "B", "C", "DEST"}}, // the waypoint after the active one
        {3, {"ORIG", "PPOS", "C", "DEST"}},
        {1, {"ORIG", "PPOS", "A", "B", "C", "DEST"}}, // the active one itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        route_.clear();
        build({a_, fix("B", 50.5, 9.6, "J1"), c_});
        route_.setActiveWaypointIndex(1);
        route_.directTo(c.target);
        EXPECT_EQ(idents(route_), c.expected);
        EXPECT_EQ(route_.activeWaypointIndex(), 2u);
        EXPECT_EQ(route_.activeWaypoint()->viaId(), "");
        EXPECT_EQ(route_.fromWaypoint()->id(), "PPOS");
    }

    // A second direct-to from the same place: one present-position waypoint, flying to the new target.
    route_.clear();
    build({a_, fix("B", 50.5, 9.6, "J1"), c_});
    route_.setActiveWaypointIndex(1);
    route_.directTo(2);
    route_.directTo(3);
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "PPOS", "C", "DEST"}));
    EXPECT_EQ(route_.activeWaypoint()->id(), "C");

    // An earlier direct-to's present position still ahead, the active leg moved back before it since (a
    // departure runway chosen): a direct-to to a waypoint before that point flies there, and the point
    // stays, with the destination after it or without one.
    for (const bool withDestination : {true, false}) {
        SCOPED_TRACE(withDestination ? "with a destination" : "without one");
        route_.clear();
        build({a_, fix("B", 50.5, 9.6), ppos_});
        if (!withDestination)
            route_.deleteWaypoint(route_.destinationIndex());
        route_.setActiveWaypointIndex(1);
        route_.directTo(2);
        const Idents expected = withDestination ? Idents{"ORIG", "PPOS", "B", "PPOS", "DEST"}
                                                : Idents{"ORIG", "PPOS", "B", "PPOS"};
        EXPECT_EQ(idents(route_), expected);
        EXPECT_EQ(route_.activeWaypoint()->id(), "B");
        EXPECT_EQ(route_.fromWaypoint()->id(), "PPOS");
    }

    // Without a present position the route stays as it was.
    FlightRoute withoutPosition(nullptr, nullptr);
    withoutPosition.appendWaypoint(a_);
    withoutPosition.appendWaypoint(b_);
    EXPECT_TRUE(throwsWith<std::runtime_error>([&] { withoutPosition.directTo(1); },
                                               "Negative index requested and no PPOS set"));
    EXPECT_EQ(idents(withoutPosition), (Idents{"A", "B"}));
}

// An edit either completes or leaves the route as it was. Arrivals, approaches and their transitions
// whose destination is lost on the way (nothing left before it once the old arrival goes) are refused;
// an edit made of several that fails after the first has changed the route gives it back.
TEST_F(FlightRouteTest, AnEditRefusedHalfwayLeavesTheRouteAsItWas) {
    const auto snapshot = [this] {
        std::ostringstream text;
        for (const Waypoint& waypoint : route_.waypoints())
            text << waypoint.id() << " " << static_cast<int>(waypoint.role()) << " "
                 << waypoint.restriction().altitude_restriction1_ft_.m_rep << "; ";
        text << route_.activeWaypointIndex() << " " << route_.starId() << " " << route_.approachId();
        return text.str();
    };
    const struct Edit {
        WaypointRole goes; // the role of the old leg the edit deletes
        std::function<void()> edit;
    } edits[] = {
        {WaypointRole::Star, [this] { route_.setStar(star_, "RW27"); }},
        {WaypointRole::StarTransition, [this] { route_.setStarTransition(starTransition_); }},
        {WaypointRole::FinalApproach, [this] { route_.setApproach(approach_, "RW27"); }},
        {WaypointRole::ApproachTransition,
         [this] { route_.setApproachTransition(approachTransition_, "RW27"); }},
    };
    for (const Edit& edit : edits) {
        // The old arrival's fix, the one waypoint before the destination.
        route_.clear();
        route_.appendWaypoint(fix("Q1", 50.75, 10.7, "ARR0"));
        route_.appendDestination(destination_);
        testkit::planted(route_, 0).setRole(edit.goes);
        const std::string before = snapshot();
        EXPECT_TRUE(throwsWith<std::runtime_error>(edit.edit, "No destination")) << before;
        EXPECT_EQ(snapshot(), before);
    }

    route_.clear();
    build({a_, b_});
    const std::string before = snapshot();
    EXPECT_TRUE(throwsWith<std::out_of_range>(
        [this] {
            route_.asOneEdit([](FlightRoute& route) {
                route.deleteWaypoint(1);
                route.setActiveWaypointIndex(9);
            });
        },
        "Active waypoint index beyond list of waypoints."));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FlightRouteTest, ActiveIndexSequencingAndItsLimits) {
    FlightRoute empty(&ppos_, nullptr);
    EXPECT_EQ(empty.activeWaypoint(), nullptr);
    EXPECT_EQ(empty.fromWaypoint(), nullptr);
    EXPECT_EQ(empty.nextWaypoint(), nullptr);
    EXPECT_EQ(empty.fromWaypointIndex(), 0u);
    EXPECT_EQ(empty.distanceToActiveWaypoint().m_rep, 0.0);
    EXPECT_TRUE(throwsWith<std::out_of_range>([&] { empty.setActiveWaypointIndex(0); },
                                              "Active waypoint index beyond list of waypoints."));

    build({a_, b_});
    EXPECT_EQ(&route_.waypointAt(-1), &ppos_);
    EXPECT_TRUE(throwsWith<std::runtime_error>([&] { route_.waypointAt(-2); },
                                               "Negative index requested and no PPOS set"));
    EXPECT_TRUE(throwsWith<std::runtime_error>([&] { route_.waypointAt(4); },
                                               "Negative index requested and no PPOS set"));
    EXPECT_EQ(route_.fromWaypoint(), nullptr); // active index 0

    route_.sequenceTo(1, 8.25);
    EXPECT_EQ(route_.activeWaypointIndex(), 1u);
    EXPECT_EQ(route_.waypointAt(0).actual().overfly_time_.m_rep, 8.25);
    EXPECT_EQ(route_.fromWaypoint()->id(), "ORIG");
    EXPECT_EQ(route_.nextWaypoint()->id(), "B");
    // Past the end: refused before the time of the last waypoint is written.
    EXPECT_TRUE(throwsWith<std::out_of_range>([&] { route_.sequenceTo(4, 9.5); },
                                              "Active waypoint index beyond list of waypoints."));
    EXPECT_EQ(route_.waypointAt(3).actual().overfly_time_.m_rep, 0.0);
    EXPECT_EQ(route_.activeWaypointIndex(), 1u);

    route_.clear();
    EXPECT_EQ(route_.size(), 0u);
    EXPECT_EQ(route_.activeWaypointIndex(), 0u);
    EXPECT_EQ(route_.showIndex(), 0u);
}

TEST_F(FlightRouteTest, DeletionKeepsTheIndexesInsideAndForgetsTheVerticalPoints) {
    build({a_, b_, c_});
    route_.setActiveWaypointIndex(4);
    route_.setShowIndex(4);
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::TopOfClimb, 1, units::NauticalMiles(5.0));
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::Fl100, 1, units::NauticalMiles(2.0));
    FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::TopOfDescent) = {3,
                                                                                  units::NauticalMiles(7.0)};
    FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::StepClimb) = {2, units::NauticalMiles(9.0)};
    route_.deleteWaypoint(4);
    EXPECT_EQ(route_.activeWaypointIndex(), 3u);
    EXPECT_EQ(route_.showIndex(), 3u);
    for (const FlightRoute::VerticalPointInfo* point :
         {&route_.verticalPoint(VerticalPointKind::TopOfClimb),
          &route_.verticalPoint(VerticalPointKind::Fl100),
          &route_.verticalPoint(VerticalPointKind::TopOfDescent),
          &route_.verticalPoint(VerticalPointKind::StepClimb)})
        EXPECT_EQ(point->index, 0u);
    EXPECT_EQ(route_.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep, 7.0);
    EXPECT_EQ(route_.distanceToTopOfDescent().m_rep, -1.0);
    EXPECT_EQ(route_.distanceToStepClimb().m_rep, -1.0);
    EXPECT_TRUE(throwsWith<std::out_of_range>([&] { route_.deleteWaypoint(4); }, "Cannot delete waypoint"));
}

// A leg behind the aircraft deleted (a direct waypoint deleted on RTE page 2, a departure cleared in
// flight) leaves the leg flown active; the active leg deleted gives way to the next one.
TEST_F(FlightRouteTest, DeletingALegBehindTheActiveOneKeepsTheActiveLeg) {
    struct Case {
        int deleted;
        const char* active;
    };
    for (const Case& c : {Case{1, "C"}, Case{2, "C"}, Case{3, "D"}, Case{4, "C"}}) {
        SCOPED_TRACE(c.deleted);
        route_.clear();
        build({a_, b_, c_, d_});
        route_.setActiveWaypointIndex(3);
        route_.deleteWaypoint(c.deleted);
        EXPECT_EQ(route_.activeWaypoint()->id(), c.active);
    }

    route_.clear();
    build({a_, b_});
    route_.setSid(sid_, "RW27");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "RW27", "T27", "S1", "S2", "A", "B", "DEST"}));
    route_.setActiveWaypointIndex(6);
    route_.clearSid();
    EXPECT_EQ(idents(route_), (Idents{"ORIG", "A", "B", "DEST"}));
    EXPECT_EQ(route_.activeWaypoint()->id(), "B");
}

// A leg put in behind the aircraft (a departure chosen again in flight, a fix put in on RTE page 2) leaves
// the leg flown active; one put in at the active index is flown to. The vertical points, counted from
// waypoints that moved, are forgotten until the next pass.
TEST_F(FlightRouteTest, PuttingALegInBehindTheActiveOneKeepsTheActiveLeg) {
    struct Case {
        int at;
        const char* active;
    };
    for (const Case& c : {Case{1, "C"}, Case{3, "X"}, Case{4, "C"}, Case{6, "C"}}) {
        SCOPED_TRACE(c.at);
        route_.clear();
        build({a_, b_, c_, d_});
        route_.setActiveWaypointIndex(3);
        FlightRoutePlanted::verticalPoint(route_,
                                          VerticalPointKind::TopOfDescent) = {4, units::NauticalMiles(7.0)};
        route_.insertWaypoint(fix("X", 50.45, 9.4), c.at, "", false, false);
        EXPECT_EQ(route_.activeWaypoint()->id(), c.active);
        EXPECT_EQ(route_.verticalPoint(VerticalPointKind::TopOfDescent).index, 0u);
    }

    route_.clear();
    build({a_, b_});
    route_.setActiveWaypointIndex(2);
    route_.setSid(sid_, "RW27");
    ASSERT_EQ(idents(route_), (Idents{"ORIG", "RW27", "T27", "S1", "S2", "A", "B", "DEST"}));
    EXPECT_EQ(route_.activeWaypoint()->id(), "B");
}

// A leg marked by the route's owner keeps its mark through the legs put in and taken out before it, and
// loses it when it is taken out itself.
TEST_F(FlightRouteTest, TheMarkedLegFollowsTheEdits) {
    build({a_, b_, c_, d_});
    route_.markLeg(3);
    route_.insertWaypoint(fix("X", 50.45, 9.4), 1, "", false, false);
    route_.insertWaypoint(fix("Y", 50.55, 9.8), 4, "", false, false);
    ASSERT_EQ(route_.markedLeg(), std::optional<std::uint32_t>(5));
    EXPECT_EQ(route_.waypointAt(5).id(), "C");
    route_.deleteWaypoint(0);
    route_.deleteWaypoint(6);
    ASSERT_EQ(route_.markedLeg(), std::optional<std::uint32_t>(4));
    EXPECT_EQ(route_.waypointAt(4).id(), "C");
    const FlightRoute copy = route_;
    EXPECT_EQ(copy.markedLeg(), std::optional<std::uint32_t>(4));
    route_.deleteWaypoint(4);
    EXPECT_EQ(route_.markedLeg(), std::nullopt);
}

// A departure of twenty thousand legs (a procedure file under its size limit holds many more) goes in,
// merges and goes again each in one change of the list, not one a leg: the route asks for its leg data
// to be refreshed a handful of times for each, as for a departure of two legs.
TEST_F(FlightRouteTest, ManyLegsGoInMergeAndGoInOneChangeOfTheListEach) {
    // Each change of the list asks for the refresh (held until the edit ends).
    struct CountedRoute : FlightRoute {
        using FlightRoute::FlightRoute;
        void updateLegData(int fromIndex) override {
            ++refreshes;
            FlightRoute::updateLegData(fromIndex);
        }
        int refreshes = 0;
    } route(&ppos_, nullptr);
    constexpr int legCount = 20000;
    const auto departure = [](bool sameFix) {
        StandardRoute<0> sid("REP1", "ALL", true);
        std::vector<std::unique_ptr<Waypoint>> legs;
        for (int i = 0; i < legCount; ++i)
            legs.emplace_back(fix(sameFix ? "S1" : "S" + std::to_string(i), 50.1 + (sameFix ? 0.0 : i * 1e-5),
                                  8.3, "REP1", WaypointRole::Sid)
                                  .clone());
        sid.appendWaypoints(std::move(legs));
        return sid;
    };
    route.insertOrigin(origin_);
    route.insertWaypoint(a_, 1, "", false, false);
    route.appendDestination(destination_);
    const auto refreshesOf = [&](const std::function<void()>& edit) {
        route.refreshes = 0;
        edit();
        return route.refreshes;
    };
    EXPECT_LT(refreshesOf([&] { route.setSid(departure(true), ""); }), 10);
    EXPECT_EQ(idents(route), (Idents{"ORIG", "S1", "A", "DEST"}));
    EXPECT_LT(refreshesOf([&] { route.setSid(departure(false), ""); }), 10);
    ASSERT_EQ(route.size(), legCount + 3u);
    EXPECT_LT(refreshesOf([&] { route.clearSid(); }), 10);
    EXPECT_EQ(idents(route), (Idents{"ORIG", "A", "DEST"}));
}

TEST_F(FlightRouteTest, ShownIndexStaysBetweenTheFromWaypointAndTheEnd) {
    build({a_, b_, c_}); // 5 waypoints
    route_.setActiveWaypointIndex(2);
    struct Case {
        std::uint32_t requested;
        std::uint32_t expected;
    };
    const Case cases[] = {{3, 3}, {0, 3}, {5, 3}, {1, 1}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        route_.setShowIndex(c.requested);
        EXPECT_EQ(route_.showIndex(), c.expected);
    }
    FlightRoutePlanted::showIndex(route_) = 9;
    EXPECT_EQ(route_.clampedShowIndex(), 5u); // may equal the size
    FlightRoutePlanted::showIndex(route_) = 0;
    EXPECT_EQ(route_.clampedShowIndex(), 1u);
    FlightRoutePlanted::showIndex(route_) = 4;
    route_.stepShowIndex();
    EXPECT_EQ(route_.showIndex(), 1u); // round the end, then no further back than the from-waypoint
}

TEST_F(FlightRouteTest, HoldsAreFoundByIndexAndCountedAhead) {
    build({a_, b_});
    route_.insertWaypoint(HMHoldingToManualTermination(b_), 3, "", false, false);
    route_.insertWaypoint(HMHoldingToManualTermination(a_), 2, "", false, false);
    EXPECT_NE(route_.holdAt(2), nullptr);
    EXPECT_EQ(route_.holdAt(1), nullptr);
    EXPECT_EQ(route_.holdCountAhead(), 2u);
    route_.setActiveWaypointIndex(3);
    EXPECT_EQ(route_.holdCountAhead(), 1u);
}

TEST_F(FlightRouteTest, CopiesAreDeepAndKeepThePointers) {
    build({a_});
    route_.setFlightNumber("QX123");
    std::unique_ptr<FlightRoute> cloned(route_.clone());
    FlightRoute assigned(nullptr, nullptr);
    assigned = route_;
    for (FlightRoute* copy : {cloned.get(), &assigned}) {
        EXPECT_EQ(copy->presentPosition(), &ppos_);
        EXPECT_EQ(copy->flightNumber(), "QX123");
        EXPECT_EQ(copy->originIndex(), 0);
        EXPECT_NE(copy->origin(), route_.origin());
        copy->deleteWaypoint(1);
    }
    EXPECT_EQ(route_.size(), 3u);
}

// After a discontinuity the way into the next fix is not known: the placeholder lies at 0N 0E. That fix
// plans no turn from there, so none is anticipated, flown or drawn; the same fixes without the
// discontinuity turn at it.
TEST(FlightRouteDiscontinuityTest, TheFixAfterADiscontinuityPlansNoTurn) {
    Waypoint ppos = fix("PPOS", 49.9, 8.0);
    AircraftState state;
    state.ppos_ = &ppos;
    state.ground_speed_kt_ = 250.0;
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "after a discontinuity" : "after a fix");
        FlightRoute route(&ppos, nullptr);
        route.appendWaypoint(fix("A", 50.0, 8.0));
        route.appendWaypoint(fix("B", 50.3, 8.0));
        if (gap)
            route.appendWaypoint(fix("DISCONTINUITY", 0.0, 0.0, "", WaypointRole::Discontinuity));
        route.appendWaypoint(fix("E", 50.3, 9.0));
        route.appendWaypoint(fix("F", 50.6, 9.4));
        route.updateLegs(state);
        route.updateLegs(state);
        const Waypoint& afterGap = route.waypoints()[route.size() - 2];
        ASSERT_EQ(afterGap.id(), "E");
        if (!gap) {
            EXPECT_GT(afterGap.turnAnticipationDistance().m_rep, 0.1);
            continue;
        }
        EXPECT_EQ(afterGap.legData().trkAngleDiff.rad(), 0.0);
        EXPECT_EQ(afterGap.turnAnticipationDistance().m_rep, 0.0);
        EXPECT_EQ(afterGap.turnRadius().m_rep, 0.0);
        EXPECT_EQ(afterGap.legStartPoint(), afterGap.position());
        EXPECT_EQ(LatLonPair(afterGap.turnEntryLatitude(), afterGap.turnEntryLongitude()),
                  afterGap.position());
    }
}

// A leg deleted leaves no link to it in the legs that stay: the one after it links to nothing until its
// next computation links it to its new neighbour.
TEST(FlightRouteLinksTest, ADeletedLegLeavesNoLinkToIt) {
    Waypoint ppos = fix("PPOS", 49.9, 8.0);
    AircraftState state;
    state.ppos_ = &ppos;
    state.ground_speed_kt_ = 250.0;
    FlightRoute route(&ppos, nullptr);
    for (const Waypoint& waypoint :
         {fix("A", 50.0, 8.0), fix("B", 50.3, 8.0), fix("C", 50.3, 9.0), fix("D", 50.6, 9.4)})
        route.appendWaypoint(waypoint);
    route.updateLegs(state);
    const Waypoint* deleted = &route.waypoints()[2];
    ASSERT_EQ(route.waypoints()[3].previousWaypoint(), deleted);
    route.deleteWaypoint(2);
    for (const Waypoint& leg : route.waypoints())
        EXPECT_NE(leg.previousWaypoint(), deleted) << leg.id();
    route.updateLegs(state);
    EXPECT_EQ(route.waypoints()[2].previousWaypoint(), &route.waypoints()[1]);
}

// A hold is flown on its inbound track wherever it stands, the end of the route included: its leg data
// has that track, and the leg before it turns onto it.
TEST(FlightRouteHoldTest, AHoldAtTheEndOfTheRouteHasItsInboundTrack) {
    Waypoint ppos = fix("PPOS", 49.9, 8.0);
    AircraftState state;
    state.ppos_ = &ppos;
    state.ground_speed_kt_ = 250.0;
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "last" : "before another fix");
        FlightRoute route(&ppos, nullptr);
        route.appendWaypoint(fix("A", 50.0, 8.0));
        route.appendWaypoint(fix("B", 50.3, 8.0));
        HMHoldingToManualTermination hold(route.waypointAt(1));
        hold.setHoldingTrack(200);
        route.appendWaypoint(hold);
        if (!last)
            route.appendWaypoint(fix("C", 50.6, 8.4));
        route.updateLegs(state);
        route.updateLegs(state);
        EXPECT_NEAR(degrees(route.waypointAt(2).legData().trkToWpt.rad()), 200.0, 1e-9);
        EXPECT_NEAR(degrees(route.waypointAt(1).legData().trkAngleDiff.rad()), -160.0, 1e-6);
    }
}

// Only the placeholder at exactly 0N 0E stands for no position: a fix on the prime meridian (about
// London), on the equator, or a few metres from 0N 0E turns as anywhere else, and so does the fix before
// one. An 83-degree turn at B between legs of 20 NM is anticipated R tan(41.5 degrees) before it, its leg
// after it starts after the turn, and a vertical point placed on that leg is placed from there; the same
// route turned 10 degrees of longitude about the pole turns alike.
TEST(FlightRouteNoPositionTest, FixesOnTheEquatorOrThePrimeMeridianTurnAsAnywhereElse) {
    struct Case {
        const char* name;
        double latitude, longitude; // of B
        bool nextOnPrimeMeridian;   // C moved onto longitude 0
    } cases[] = {{"B on the prime meridian", 51.47, 0.0, false},
                 {"B on the equator", 0.0, 32.5, false},
                 {"B a few metres from 0N 0E", 0.00002, -0.00001, false},
                 {"C on the prime meridian", 51.47, -0.45, true}};
    const double notActiveRadiusNm = 2.1220659078919377;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Turn {
            double anticipationNm, radiusNm, legStartNm, topOfClimbNm;
        };
        const auto turnAtB = [&](double longitudeShift) {
            const LatLonPair b = LatLonPair::fromDegrees(c.latitude, c.longitude + longitudeShift);
            const LatLonPair a = destinationPoint(b, Corvane::Geometry::courseFromDegrees(200.0), 20.0);
            LatLonPair next = destinationPoint(b, Corvane::Geometry::courseFromDegrees(103.0), 20.0);
            if (c.nextOnPrimeMeridian)
                next = LatLonPair(next.lat_, Corvane::Geometry::longitudeFromDegrees(longitudeShift));
            Waypoint ppos =
                createWaypoint(destinationPoint(a, Corvane::Geometry::courseFromDegrees(200.0), 5.0), "PPOS");
            AircraftState state;
            state.ppos_ = &ppos;
            state.ground_speed_kt_ = 250.0;
            FlightRoute route(&ppos, nullptr);
            route.appendWaypoint(createWaypoint(a, "A"));
            route.appendWaypoint(createWaypoint(b, "B"));
            route.appendWaypoint(createWaypoint(next, "C"));
            route.appendWaypoint(createWaypoint(
                destinationPoint(next, Corvane::Geometry::courseFromDegrees(103.0), 20.0), "D"));
            FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::TopOfClimb, 1,
                                                 units::NauticalMiles(0.0));
            route.updateLegs(state);
            route.updateLegs(state);
            const Waypoint& atB = route.waypointAt(1);
            const double arriving = Corvane::Geometry::Angle<5>(b.courseTo(a) + Corvane::Geometry::kPi);
            const double turn =
                std::fabs(Corvane::Geometry::Angle<5>(arriving).signedDifference(b.courseTo(next)));
            EXPECT_NEAR(atB.turnRadius().m_rep, notActiveRadiusNm, 1e-12);
            EXPECT_NEAR(atB.turnAnticipationDistance().m_rep, notActiveRadiusNm * std::tan(turn / 2.0), 1e-6);
            return Turn{atB.turnAnticipationDistance().m_rep, atB.turnRadius().m_rep,
                        atB.legStartPoint().distanceTo(atB.position()).m_rep,
                        route.verticalPointMark(VerticalPointKind::TopOfClimb).distanceTo(atB).m_rep};
        };
        const Turn here = turnAtB(0.0), turned = turnAtB(10.0);
        EXPECT_GT(here.anticipationNm, 1.5);
        EXPECT_NEAR(here.legStartNm, here.anticipationNm, 1e-6);
        EXPECT_NEAR(here.topOfClimbNm, here.anticipationNm, 1e-6);
        EXPECT_NEAR(here.anticipationNm, turned.anticipationNm, 1e-6);
        EXPECT_NEAR(here.legStartNm, turned.legStartNm, 1e-6);
    }
}

namespace {

// A straight route north along a meridian: W0 to W4, 30 NM apart, so that every leg starts at its
// waypoint and distances are whole numbers.
class FlightRouteVerticalTest : public ::testing::Test {
protected:
    FlightRouteVerticalTest() {
        for (int i = 0; i < 5; ++i)
            route_.appendWaypoint(fix("W" + std::to_string(i), 40.0 + 0.5 * i, 10.0));
        state_.ppos_ = &ppos_;
    }

    // Puts the aircraft `milesBefore` NM south of the active waypoint and runs one frame.
    void flyTo(std::uint32_t active, double milesBefore) {
        route_.setActiveWaypointIndex(active);
        ppos_.setPosition(LatLonPair::fromDegrees(40.0 + 0.5 * active - milesBefore / 60.0, 10.0));
        route_.updateLegs(state_);
    }

    static double latitudeOf(const Waypoint& waypoint) { return degrees(waypoint.position().lat_); }

    Waypoint ppos_ = fix("PPOS", 39.9, 10.0);
    FlightRoute route_{&ppos_, nullptr};
    AircraftState state_;
};

} // namespace

TEST_F(FlightRouteVerticalTest, PseudoWaypointsArePlacedOnTheirLegs) {
    flyTo(1, 15.0);
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::TopOfClimb, 1,
                                         units::NauticalMiles(10.0));
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::Fl100, 1, units::NauticalMiles(20.0));
    FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::TopOfDescent) = {3,
                                                                                  units::NauticalMiles(12.0)};
    FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::StepClimb) = {2, units::NauticalMiles(15.0)};
    route_.updateLegData(0);

    struct Case {
        Waypoint pseudo;
        const char* ident;
        double latitude;
    };
    const Case cases[] = {
        {route_.verticalPointMark(VerticalPointKind::TopOfClimb), "T/C", 40.5 + 10.0 / 60.0},
        {route_.verticalPointMark(VerticalPointKind::Fl100), "FL100", 40.5 + 20.0 / 60.0},
        {route_.verticalPointMark(VerticalPointKind::TopOfDescent), "T/D", 41.5 - 12.0 / 60.0},
        {route_.verticalPointMark(VerticalPointKind::StepClimb), "S/C", 41.0 + 15.0 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(c.pseudo.id(), c.ident);
        EXPECT_EQ(c.pseudo.name(), "");
        EXPECT_NEAR(latitudeOf(c.pseudo), c.latitude, 1e-9);
        EXPECT_NEAR(degrees(c.pseudo.position().lon_), 10.0, 1e-9);
    }

    // Cleared indexes leave the points where they were; a step climb at the T/C index is not placed.
    route_.deleteWaypoint(4);
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::TopOfClimb, 2, units::NauticalMiles(5.0));
    FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::StepClimb) = {2, units::NauticalMiles(1.0)};
    route_.updateLegData(0);
    EXPECT_NEAR(latitudeOf(route_.verticalPointMark(VerticalPointKind::TopOfClimb)), 41.0 + 5.0 / 60.0, 1e-9);
    EXPECT_NEAR(latitudeOf(route_.verticalPointMark(VerticalPointKind::TopOfDescent)), 41.5 - 12.0 / 60.0,
                1e-9);
    EXPECT_NEAR(latitudeOf(route_.verticalPointMark(VerticalPointKind::StepClimb)), 41.0 + 15.0 / 60.0, 1e-9);
}

// A to D, a turn right at B and none at C, the leg to B flown with the aircraft where flyFrom puts it.
class FlightRouteVerticalPointsTest : public ::testing::Test {
protected:
    void flyFrom(double latitude, double longitude) {
        ppos_ = fix("PPOS", latitude, longitude);
        state_.ppos_ = &ppos_;
        state_.ground_speed_kt_ = 450.0;
        for (const auto& [ident, fixLatitude, fixLongitude] :
             {std::tuple{"A", 40.0, 10.0}, {"B", 40.5, 10.0}, {"C", 40.5, 11.0}, {"D", 40.5, 11.5}})
            route_.appendWaypoint(fix(ident, fixLatitude, fixLongitude));
        route_.setActiveWaypointIndex(1);
        route_.updateLegs(state_);
    }

    Waypoint ppos_;
    AircraftState state_;
    FlightRoute route_{&ppos_, nullptr};
};

// The route counts a vertical point's distance along its leg from fix to fix, and meets it that far
// before the leg's end: after a turn that cuts off the leg's start, the point still lies there, not at
// its share of the leg drawn from the turn's end. A point inside the turn lies where the turn ends.
TEST_F(FlightRouteVerticalPointsTest, APointAfterATurnLiesItsRouteDistanceBeforeTheLegsEnd) {
    flyFrom(40.3, 10.0);
    FlightRoute& route = route_;
    route.updateLegs(state_);
    const Waypoint& b = route.waypointAt(1);
    const Waypoint& c = route.waypointAt(2);
    const double legNm = c.legData().distToWptNM.m_rep;
    ASSERT_GT(b.legStartPoint().distanceTo(b.position()).m_rep, 2.0) << "the turn at B ends on the leg";
    ASSERT_NEAR(legNm, b.position().distanceTo(c.position()).m_rep, 0.01) << "the leg runs from fix to fix";

    FlightRoutePlanted::verticalPoint(route, VerticalPointKind::TopOfDescent) = {2,
                                                                                 units::NauticalMiles(20.0)};
    FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::TopOfClimb, 1, units::NauticalMiles(30.0));
    FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::Fl100, 1, units::NauticalMiles(1.0));
    route.updateLegData(0);
    const Waypoint endOfTurn = createWaypoint(b.legStartPoint(), "END");
    EXPECT_NEAR(route.verticalPointMark(VerticalPointKind::TopOfDescent).distanceTo(c).m_rep, 20.0, 0.01);
    EXPECT_NEAR(route.verticalPointMark(VerticalPointKind::TopOfClimb).distanceTo(c).m_rep, legNm - 30.0,
                0.01);
    EXPECT_NEAR(route.verticalPointMark(VerticalPointKind::Fl100).distanceTo(endOfTurn).m_rep, 0.0, 0.01)
        << "in the turn";
}

// On the leg of a direct-to, from the present position to the fix, a point lies its distance before the
// fix on the line flown to it, as on any other leg.
TEST_F(FlightRouteVerticalPointsTest, APointOnADirectToLegLiesOnTheLineFlownToTheFix) {
    flyFrom(40.3, 10.4);
    FlightRoute& route = route_;
    route.directTo(fix("C", 40.5, 11.0));
    route.updateLegs(state_);
    route.updateLegs(state_);
    const Waypoint& target = *route.activeWaypoint();
    ASSERT_EQ(target.id(), "C");
    const std::uint32_t active = route.activeWaypointIndex();
    FlightRoutePlanted::setVerticalPoint(route, VerticalPointKind::TopOfDescent, active,
                                         units::NauticalMiles(20.0));
    route.updateLegs(state_);
    const LatLonPair mark = route.verticalPointMark(VerticalPointKind::TopOfDescent).position();
    EXPECT_NEAR(mark.distanceTo(target.position()).m_rep, 20.0, 0.05);
    const double viaMarkNm = ppos_.distanceTo(mark).m_rep + mark.distanceTo(target.position()).m_rep;
    EXPECT_NEAR(viaMarkNm, ppos_.distanceTo(target).m_rep, 0.05) << "on the line from the aircraft to C";
}

TEST_F(FlightRouteVerticalTest, APointOnALegOfNoLengthKeepsItsPreviousPosition) {
    flyTo(1, 15.0);
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::TopOfClimb, 1,
                                         units::NauticalMiles(10.0));
    route_.updateLegData(0);
    const LatLonPair before = route_.verticalPointMark(VerticalPointKind::TopOfClimb).position();
    // W2 moved onto W1: the leg from W1 has no length. The moved W2 goes in first, so that the point is
    // never on another leg.
    route_.insertWaypoint(fix("W2", 40.5, 10.0), 2, "", false, false);
    route_.deleteWaypoint(3);
    FlightRoutePlanted::setVerticalPoint(route_, VerticalPointKind::TopOfClimb, 1,
                                         units::NauticalMiles(10.0));
    route_.updateLegs(state_);
    route_.updateLegData(0);
    const LatLonPair after = route_.verticalPointMark(VerticalPointKind::TopOfClimb).position();
    EXPECT_EQ(after.lat_.rad(), before.lat_.rad());
    EXPECT_EQ(after.lon_.rad(), before.lon_.rad());
}

TEST_F(FlightRouteVerticalTest, DistancesAlongTheRouteAndToTheVerticalPoints) {
    struct Case {
        const char* name;
        std::uint32_t active;
        double milesBefore;
        FlightRoute::VerticalPointInfo climb, descent, step;
        double toActive, toGoToW3, toDestination, toClimb, toDescent, toStep;
    };
    using P = FlightRoute::VerticalPointInfo;
    using NM = units::NauticalMiles;
    const Case cases[] = {
        {"all ahead", 1, 15.0, P{1, NM(10.0)}, P{3, NM(12.0)}, P{2, NM(15.0)}, 15.0, 75.0, 105.0, 25.0, 63.0,
         60.0},
        {"T/C on the active leg, left", 2, 15.0, P{1, NM(20.0)}, P{3, NM(12.0)}, P{0, NM(0.0)}, 15.0, 45.0,
         75.0, 5.0, 33.0, -1.0},
        {"T/C on the active leg, passed", 2, 5.0, P{1, NM(20.0)}, P{3, NM(12.0)}, P{0, NM(0.0)}, 5.0, 35.0,
         65.0, 0.0, 23.0, -1.0},
        {"no T/C index, active 1", 1, 15.0, P{0, NM(20.0)}, P{0, NM(0.0)}, P{0, NM(0.0)}, 15.0, 75.0, 105.0,
         5.0, -1.0, -1.0},
        {"no T/C index, active 2", 2, 15.0, P{0, NM(20.0)}, P{0, NM(0.0)}, P{0, NM(0.0)}, 15.0, 45.0, 75.0,
         -1.0, -1.0, -1.0},
        {"T/D on the active leg, ahead", 3, 15.0, P{1, NM(20.0)}, P{3, NM(12.0)}, P{3, NM(1.0)}, 15.0, 15.0,
         45.0, -1.0, 3.0, 16.0},
        {"T/D on the active leg, passed", 3, 5.0, P{0, NM(0.0)}, P{3, NM(12.0)}, P{0, NM(0.0)}, 5.0, 5.0,
         35.0, -1.0, -7.0, -1.0},
        {"T/D behind", 4, 5.0, P{0, NM(0.0)}, P{3, NM(12.0)}, P{3, NM(1.0)}, 5.0, 5.0, 5.0, -1.0, -1.0, -1.0},
        {"T/D on the first leg", 1, 15.0, P{0, NM(0.0)}, P{1, NM(12.0)}, P{0, NM(0.0)}, 15.0, 75.0, 105.0,
         0.0, 3.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::TopOfClimb) = c.climb;
        FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::TopOfDescent) = c.descent;
        FlightRoutePlanted::verticalPoint(route_, VerticalPointKind::StepClimb) = c.step;
        flyTo(c.active, c.milesBefore);
        const double tolerance = 1e-6;
        EXPECT_NEAR(route_.distanceToActiveWaypoint().m_rep, c.toActive, tolerance);
        EXPECT_NEAR(route_.distanceToGo(3).m_rep, c.toGoToW3, tolerance);
        EXPECT_NEAR(route_.distanceToDestination().m_rep, c.toDestination, tolerance);
        EXPECT_NEAR(route_.distanceToTopOfClimb().m_rep, c.toClimb, tolerance);
        EXPECT_NEAR(route_.distanceToTopOfDescent().m_rep, c.toDescent, tolerance);
        EXPECT_NEAR(route_.distanceToStepClimb().m_rep, c.toStep, tolerance);
    }
    // Past the end the sum stops at the last waypoint.
    EXPECT_NEAR(route_.distanceToGo(99).m_rep, route_.distanceToDestination().m_rep, 1e-9);
}

namespace {

// A leg whose computation fails after it has already changed part of its geometry.
class FailingLeg : public Waypoint {
public:
    FailingLeg(const Waypoint& fix, const bool* failing) : Waypoint(fix), failing_(failing) {}
    FailingLeg* clone() const override { return new FailingLeg(*this); }
    // Its computation reads the flag besides what Waypoint's reads: no route may keep it.
    bool computesItsOwnLeg(bool) const override { return true; }
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override {
        Waypoint::computeLeg(active, state, previous, next);
        if (*failing_)
            throw std::runtime_error("no solution");
    }

private:
    const bool* failing_;
};

} // namespace

TEST_F(FlightRouteVerticalTest, AFailingLegKeepsItsGeometryIsReportedOnceAndTheRestIsComputed) {
    bool failing = true;
    // W2 turns to the east so that its computation writes a turn.
    route_.deleteWaypoint(3);
    route_.insertWaypoint(fix("W3", 41.0, 10.7), 3, "", false, false);
    route_.deleteWaypoint(2);
    // With a geometry of its own that no computation gives, to see it kept.
    FailingLeg failingW2(fix("W2", 41.0, 10.0), &failing);
    setComputed(failingW2, &ComputedLeg::turn_radius, units::NauticalMiles(-3.0));
    setComputed(failingW2, &ComputedLeg::leg_start, LatLonPair::fromDegrees(1.0, 2.0));
    route_.insertWaypoint(failingW2, 2, "", false, false);
    route_.updateLegData(0);
    const Waypoint& failingLeg = route_.waypointAt(2);

    std::string report;
    {
        testkit::CaptureStreams capture;
        flyTo(0, 5.0);
        flyTo(0, 4.0);
        report = capture.out();
    }
    EXPECT_EQ(report, "Leg computation failed at W2: no solution\n");
    EXPECT_EQ(failingLeg.turnRadiusNm().m_rep, -3.0);
    EXPECT_EQ(degrees(failingLeg.legStart().lat_.rad()), 1.0);
    // The legs on either side were computed, the first as the active leg without a previous waypoint.
    EXPECT_TRUE(route_.waypointAt(0).isActiveLeg());
    EXPECT_EQ(route_.waypointAt(0).previousWaypoint(), nullptr);
    EXPECT_EQ(route_.waypointAt(3).previousWaypoint(), &failingLeg);
    EXPECT_FALSE(route_.waypointAt(3).isActiveLeg());

    // Once it computes again, a new failure is reported again.
    failing = false;
    flyTo(0, 3.0);
    EXPECT_GT(failingLeg.turnRadiusNm().m_rep, 0.0);
    failing = true;
    testkit::CaptureStreams capture;
    flyTo(0, 2.0);
    // Tried again on every frame, it goes on failing: reported once, whatever the frames keep.
    flyTo(0, 1.5);
    flyTo(0, 1.5);
    flyTo(0, 1.0);
    EXPECT_EQ(capture.out(), "Leg computation failed at W2: no solution\n");
}

// In flight a route that takes over starts at the end of the leg nearest the aircraft, or the earlier of
// two equally near, so that a route flown out and back is flown in its order. Legs without a fixed end
// (here a climb to an altitude at the origin, a hold at B) and the legs across a discontinuity are not
// offered, but for the departure's first leg over the runway it starts from.
TEST_F(FlightRouteTest, TheLegAheadOfTheAircraft) {
    Waypoint gap = fix("DISCONTINUITY", 0.0, 0.0);
    gap.setRole(WaypointRole::Discontinuity);
    const HMHoldingToManualTermination holdAtB(b_);
    const XAXCourseToAlt<5> climb("(1500)", latitudeFromDegrees(0.0), longitudeFromDegrees(0.0),
                                  Corvane::Geometry::courseFromDegrees(90.0), 1500, "N", "C");
    const Runway departureRunway = runway("RW27", 50.0, 8.03, 310.0); // 3000 m long, heading 270
    const LatLonPair a = a_.position();
    const LatLonPair b = b_.position();
    const LatLonPair c = c_.position();
    const struct {
        const char* name;
        std::vector<const Waypoint*> between; // ORIG, these, DEST
        LatLonPair aircraft;
        const char* ahead;
    } cases[] = {
        {"before the origin", {&climb, &a_, &b_, &c_}, LatLonPair::fromDegrees(49.9, 7.5), "A"},
        {"beside the first leg", {&climb, &a_, &b_, &c_}, LatLonPair::fromDegrees(50.25, 8.6), "A"},
        {"a mile past A",
         {&climb, &a_, &b_, &c_},
         destinationPoint(a, a.courseTo(b).rad(), units::NauticalMiles(1.0)),
         "B"},
        {"abeam A, off to the side",
         {&climb, &a_, &b_, &c_},
         destinationPoint(a, a.courseTo(b).rad() + 1.2, units::NauticalMiles(8.0)),
         "B"},
        {"past B and its hold",
         {&climb, &a_, &b_, &holdAtB, &c_},
         destinationPoint(b, b.courseTo(c).rad(), units::NauticalMiles(2.0)),
         "C"},
        {"beyond the destination", {&climb, &a_, &b_, &c_}, LatLonPair::fromDegrees(51.2, 12.6), "DEST"},
        {"at B, where two legs meet", {&climb, &a_, &b_, &c_}, b, "B"},
        {"over the far end of the departure runway",
         {&departureRunway, &climb, &a_, &b_, &c_},
         LatLonPair::fromDegrees(50.0, 7.99),
         "(1500)"},
        {"halfway along a leg flown there and back", {&a_, &b_, &a_}, intermediatePoint(a, b, 0.5), "B"},
        {"nearer B than A on a leg the discontinuity breaks",
         {&a_, &gap, &b_, &c_},
         destinationPoint(b, b.courseTo(a).rad(), units::NauticalMiles(3.0)),
         "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        route_.clear();
        route_.insertOrigin(origin_);
        for (const Waypoint* waypoint : c.between)
            route_.insertWaypoint(*waypoint, static_cast<int>(route_.size()), "", false, false);
        route_.appendDestination(destination_);
        const std::optional<std::uint32_t> ahead = route_.legAheadOf(c.aircraft);
        ASSERT_TRUE(ahead.has_value());
        EXPECT_EQ(route_.waypoints()[*ahead].id(), c.ahead);
    }
    // Nothing to join: no leg.
    FlightRoute alone(&ppos_, nullptr);
    EXPECT_FALSE(alone.legAheadOf(ppos_.position()).has_value());
    alone.insertOrigin(origin_);
    EXPECT_FALSE(alone.legAheadOf(ppos_.position()).has_value());
}

// A route that takes over in flight has never computed the legs behind the aircraft: the next frame
// computes them as legs ahead, so that the climb from the origin ends near it (not at 0N 0E, thousands of
// miles away) and the route's lengths from the origin hold.
TEST_F(FlightRouteTest, TheLegsBehindARouteTakingOverInFlightAreComputed) {
    const XAXCourseToAlt<5> climb("(1500)", latitudeFromDegrees(0.0), longitudeFromDegrees(0.0),
                                  Corvane::Geometry::courseFromDegrees(90.0), 1500, "N", "C");
    route_.insertOrigin(origin_);
    for (const Waypoint* waypoint : std::vector<const Waypoint*>{&climb, &a_, &b_, &c_})
        route_.insertWaypoint(*waypoint, static_cast<int>(route_.size()), "", false, false);
    route_.appendDestination(destination_);
    AircraftState state;
    state.ppos_ = &ppos_;
    state.ground_speed_kt_ = 250.0;
    route_.takeOverAt(4); // C
    route_.updateLegs(state);
    const Waypoint& climbed = route_.waypoints()[1];
    EXPECT_LT(climbed.distanceTo(origin_).m_rep, 10.0);
    for (const Waypoint& leg : route_.waypoints())
        EXPECT_LT(leg.legData().distToWptNM.m_rep, 200.0) << leg.id();
    EXPECT_EQ(route_.activeWaypointIndex(), 4u);
}
