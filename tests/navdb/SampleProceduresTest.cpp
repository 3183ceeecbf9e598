// The procedure files of the sample region: each loads without a message, between them they use every
// path terminator, and their legs fit the region (arcs on their circles, courses that lead to their
// fixes, holds at the fix just reached), and every leg computes in a flight plan made of them.
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureLegBuilder.h"
#include "navdb/ProcedureParser.h"

#include "SampleRegionTest.h"

#include "nav/AFArcToFix.h"
#include "nav/AircraftState.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/FAFixToAltitude.h"
#include "nav/FCCourseToDistance.h"
#include "nav/FDFixToDMEDist.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/PIProcedureTurn.h"
#include "nav/RFRadiusToFix.h"
#include "nav/Runway.h"
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <typeindex>
#include <typeinfo>

using Corvane::Database::legTypeCode;
using Corvane::Database::NavDatabase;
using Corvane::Database::ProcedureLegBuilder;
using Corvane::Database::ProcedureParser;
using namespace Corvane::Navigation;
using namespace sampletest;

namespace {

// Legs whose position is the fix they end at.
bool endsAtItsPosition(const Waypoint& leg) {
    // typeid on a reference to this polymorphic type gives the dynamic type, and the comparison is
    // exact, so a class derived from one of these does not count.
    const std::type_info& type = typeid(leg);
    return type == typeid(WaypointWithRecNavaid) || type == typeid(DFDirectToFix) ||
           type == typeid(CFCourseToFix) || type == typeid(AFArcToFix) || type == typeid(RFRadiusToFix);
}

class SampleProcedures : public SampleRegionTest {
protected:
    // The checks of one route: each leg against the one before it.
    void checkLegs(const Route& route, const std::string& where) {
        // The loop starts at 1 because each leg is compared with the one before it; a route of
        // zero or one legs checks nothing.
        for (unsigned i = 1; i < route.size(); ++i) {
            const Waypoint& previous = route.waypointAt(static_cast<int>(i) - 1);
            const Waypoint& leg = route.waypointAt(static_cast<int>(i));
            const std::string what = where + " leg " + std::to_string(i) + " " + leg.id();
            // For an AF leg, its fix must lie on the DME circle within 0.05. The ASSERT returns
            // from checkLegs only, not from the test, so a failure skips the remaining legs of
            // this route.
            if (const auto* arc = dynamic_cast<const AFArcToFix*>(&leg)) {
                EXPECT_NEAR(leg.distanceTo(arc->dme()).get(), arc->radius().get(), 0.05) << what;
                ASSERT_TRUE(endsAtItsPosition(previous)) << what;
                EXPECT_LT(previous.distanceTo(arc->arcStart()).get(), 0.3)
                    << what << ": the arc starts where we are";
            }
            if (const auto* arc = dynamic_cast<const RFRadiusToFix*>(&leg)) {
                ASSERT_TRUE(endsAtItsPosition(previous)) << what;
                // An RF leg starts at the previous fix, so that fix must lie on the arc's circle,
                // within 0.2 of the radius.
                EXPECT_NEAR(previous.distanceTo(arc->centre()).get(), arc->radius().get(), 0.2) << what;
            }
            if (const auto* courseToFix = dynamic_cast<const CFCourseToFix*>(&leg)) {
                // The course is checked only when the previous leg ends at a known point more than
                // 0.5 away. For example, a true course of 100 degrees with a variation of 0.1 rad
                // gives 100 + 5.73 = 105.73 degrees, which passes against a coded course of 104.
                if (endsAtItsPosition(previous) && previous.distanceTo(leg).get() > 0.5) {
                    const double magneticDegrees =
                        previous.courseTo(leg).degrees() +
                        model_.variationAt(previous) * Corvane::Geometry::kDegreesPerRadian;
                    EXPECT_LT(std::fabs(wrapDegrees(magneticDegrees - courseToFix->course().degrees())), 3.0)
                        << what;
                }
            }
            // A climb from the fix just reached (FA) ends where it reaches its altitude.
            const bool heldAtFix = typeid(leg) == typeid(HMHoldingToManualTermination) ||
                                   (leg.id() == previous.id() && !leg.endsAtAltitude());
            // The check applies only when the previous leg has a definite end point; a hold must
            // then sit within 0.05 of it.
            if (heldAtFix && endsAtItsPosition(previous)) {
                EXPECT_LT(previous.distanceTo(leg).get(), 0.05)
                    << what << ": the hold is at the fix just reached";
            }
        }
    }

    // Each transition is checked as a route of its own, labelled "procedure.transition". Its first
    // leg is not compared with anything, so the joint between a transition and its procedure is
    // not checked.
    void checkTransitions(const std::vector<Transition>& transitions, const std::string& where) {
        for (const Transition& transition : transitions)
            checkLegs(transition, where + "." + transition.name());
    }
};

} // namespace

// For every sample airport, the SIDs, STARs and approaches must load without printing anything,
// and every leg must fit the region.
TEST_F(SampleProcedures, EveryAirportLoadsItsFileWithoutAMessage) {
    const std::vector<std::string> airports = sampleAirports();
    // At least 10 sample airports are required, so an empty or truncated list fails here instead
    // of passing with nothing checked.
    ASSERT_GE(airports.size(), 10u);
    for (const std::string& airport : airports) {
        SCOPED_TRACE(airport);
        std::vector<StandardRoute<0>> sids;
        std::vector<StandardRoute<1>> stars;
        std::vector<Approach> approaches;
        // One capture covers all three loads, so a message from any of them fails the test.
        testkit::CaptureStreams streams;
        // Every airport must have at least one SID, one STAR and one approach.
        EXPECT_GT(database_->getSids(airport, sids), 0);
        EXPECT_GT(database_->getStars(airport, stars), 0);
        EXPECT_GT(database_->getApproaches(airport, approaches), 0);
        EXPECT_EQ(streams.out(), "");
        EXPECT_EQ(streams.err(), "");

        for (const StandardRoute<0>& sid : sids) {
            // Every SID must name at least one runway.
            EXPECT_FALSE(sid.runwayNames().empty()) << sid.name();
            checkLegs(sid, sid.name());
            checkTransitions(sid.runway_transitions_, sid.name());
            checkTransitions(sid.enroute_transitions_, sid.name());
        }
        for (const StandardRoute<1>& star : stars) {
            checkLegs(star, star.name());
            checkTransitions(star.runway_transitions_, star.name());
            checkTransitions(star.enroute_transitions_, star.name());
        }
        std::vector<Airport> found;
        // The airport must be unique so that its runway map can be used for the approach checks
        // below.
        ASSERT_EQ(database_->findAirports(airport, found), 1);
        for (const Approach& approach : approaches) {
            EXPECT_FALSE(approach.enroute_transitions_.empty()) << approach.name() << " has transitions";
            // The cast to unsigned also rejects a negative index, since it becomes a very large
            // value.
            ASSERT_LT(static_cast<unsigned>(approach.runway_fix_index_), approach.size()) << approach.name();
            // The runway, or a missed-approach point on the final course short of it, or a few hundredths of
            // a mile from its threshold.
            const Waypoint& runwayFix = approach.waypointAt(approach.runway_fix_index_);
            // at() throws if the approach's runway is not in the map, which fails the test with an
            // exception.
            const Runway& runway = found.front().runway_map_.at(approach.runway_);
            // The fix passes outright if it is named "RW" plus the runway, or lies within
            // kShortestLegWithDirectionNm of it. Otherwise it must be within 3 of the runway and
            // lie on the final course: its course to the runway must be within 1 degree of the
            // course from the fix before it.
            if (runwayFix.id() != "RW" + approach.runway_ &&
                runwayFix.distanceTo(runway).get() > Waypoint::kShortestLegWithDirectionNm) {
                const double finalCourseDegrees =
                    approach.waypointAt(approach.runway_fix_index_ - 1).courseTo(runway).degrees();
                EXPECT_LT(runwayFix.distanceTo(runway).get(), 3.0) << approach.name();
                EXPECT_LT(std::fabs(wrapDegrees(runwayFix.courseTo(runway).degrees() - finalCourseDegrees)),
                          1.0)
                    << approach.name();
            }
            checkLegs(approach, approach.name());
            checkTransitions(approach.enroute_transitions_, approach.name());
        }
    }
}

// Parses every leg line of every sample procedure file. Each line must build without a message,
// and together the lines must use each path terminator code from 1 to 23.
TEST_F(SampleProcedures, UseEveryPathTerminatorHoldsIncluded) {
    std::set<int> codes;
    for (const std::string& airport : sampleAirports()) {
        std::vector<Airport> found;
        ASSERT_EQ(database_->findAirports(airport, found), 1);
        const ProcedureLegBuilder builder(found.front(), database_.get(), &model_);
        // A code of 0 from legTypeCode marks a line that is not a leg, and it is skipped.
        for (const std::string& line : linesOf(sampleNavdata() + "Proc/" + airport + ".txt")) {
            const std::vector<std::string> fields = ProcedureParser::splitFields(line);
            const int code = legTypeCode(fields[0]);
            if (code == 0)
                continue;
            // The capture is per line, so an unexpected message is reported against the line that
            // caused it.
            testkit::CaptureStreams streams;
            EXPECT_TRUE(builder.buildLeg(fields)) << airport << ": " << line;
            EXPECT_EQ(streams.out(), "") << line;
            codes.insert(code);
        }
    }
    std::string missing;
    // Each unused code is listed with a leading space, for example " 7 19"; an empty string means
    // all 23 were seen.
    for (int code = 1; code <= 23; ++code)
        if (codes.count(code) == 0)
            missing += " " + std::to_string(code);
    EXPECT_EQ(missing, "") << "path terminator codes no sample file uses";
}

namespace {

// The point counts as finite only if both latitude and longitude in radians are finite; a NaN or
// an infinity in either fails.
bool isFinitePoint(const LatLonPair& point) {
    return std::isfinite(point.lat_.rad()) && std::isfinite(point.lon_.rad());
}

// What a leg computation writes, all finite.
std::string nonFiniteGeometryOf(const Waypoint& leg) {
    // Collects the name of every quantity that is not finite, each with a leading space, for
    // example " turn centre distance"; an empty result means the whole leg is finite.
    std::string what;
    const auto check = [&what](bool finite, const char* name) {
        if (!finite)
            what += std::string(" ") + name;
    };
    check(isFinitePoint(leg.position()), "position");
    check(isFinitePoint(leg.legStart()), "leg start");
    check(isFinitePoint(leg.turnEntry()), "turn entry");
    check(isFinitePoint(leg.turnCentre()), "turn centre");
    check(std::isfinite(leg.turnAnticipationNm().get()), "turn anticipation");
    check(std::isfinite(leg.turnRadiusNm().get()), "turn radius");
    check(std::isfinite(leg.legData().trkToWpt.rad()), "track");
    check(std::isfinite(leg.legData().distToWptNM.get()), "distance");
    check(std::isfinite(leg.legData().trkAngleDiff.rad()), "track change");
    return what;
}

// Makes each leg in turn the active one, with the aircraft where the leg before it ended; every leg
// from the active one on must compute to finite geometry. Flown low, as the procedures are meant,
// nothing may be reported; flown high above them, legs that end at an altitude already passed may fall
// back to their documented substitutes, but no computation may fail.
class SampleProceduresComputed : public SampleRegionTest {
protected:
    // The route is computed twice, at 0 ft and at 15000 ft, each time from a fresh copy of the
    // plan, so state from the first pass does not carry into the second.
    void compute(const FlightRoute& plan, Waypoint& presentPosition, const std::string& what) {
        SCOPED_TRACE(what);
        for (const double altitudeFt : {0.0, 15000.0}) {
            FlightRoute route(plan);
            AircraftState state;
            state.ppos_ = &presentPosition;
            state.magnetic_model_ = &model_;
            state.ground_speed_kt_ = 250.0;
            state.true_airspeed_kt_ = 270.0;
            state.altitude_ft_ = altitudeFt;
            // For each active index, the leg before it counts as reached. The present position is
            // moved to that leg's position, the track is set to that leg's track to its waypoint,
            // and the variation is taken from the new position.
            for (std::uint32_t active = 1; active < route.size(); ++active) {
                const Waypoint& reached = route.waypointAt(static_cast<int>(active) - 1);
                presentPosition.setPosition(reached.position());
                state.true_track_ = Corvane::Geometry::Angle<3>(reached.legData().trkToWpt.rad());
                state.magnetic_variation_ = model_.variationAt(presentPosition);
                route.setActiveWaypointIndex(active);
                const std::string activeIdent = route.waypointAt(static_cast<int>(active)).id();
                testkit::CaptureStreams streams;
                route.updateLegs(state);
                // At 0 ft the update must print nothing. At 15000 ft only output containing
                // "failed" is an error, because fallback messages are allowed there.
                if (altitudeFt == 0.0)
                    EXPECT_EQ(streams.out(), "") << activeIdent << " active";
                else
                    EXPECT_TRUE(streams.out().find("failed") == std::string::npos)
                        << activeIdent << " active: " << streams.out();
                // Only the legs from the active one onward are checked, since those are the ones
                // updateLegs computes for this position.
                for (std::uint32_t i = active; i < route.size(); ++i) {
                    const Waypoint& leg = route.waypointAt(static_cast<int>(i));
                    // typeid records the dynamic class of every leg that was computed; the test
                    // later checks these against the full list.
                    flown_classes_.insert(typeid(leg));
                    EXPECT_EQ(nonFiniteGeometryOf(leg), "")
                        << "leg " << i << " " << leg.id() << " with " << activeIdent << " active at "
                        << altitudeFt << " ft";
                }
            }
        }
        // The counter rises once per route, not once per altitude.
        ++routes_flown_;
    }

    // type_index wraps type_info so that it can be ordered and kept in a set.
    std::set<std::type_index> flown_classes_;
    int routes_flown_ = 0;
};

} // namespace

TEST_F(SampleProceduresComputed, EveryProcedureComputesEachLegThroughTheFlightPlan) {
    // Computes every sample route, then checks that each of the 20 leg classes below appeared and
    // that more than 50 routes were flown.
    forEachSampleRoute([this](const FlightRoute& route, Waypoint& presentPosition, const std::string& what) {
        compute(route, presentPosition, what);
    });

    // Every leg class the procedure files make was among the legs computed.
    const std::type_index procedureClasses[] = {typeid(AFArcToFix),
                                                typeid(XAXCourseToAlt<5>),
                                                typeid(XAXCourseToAlt<6>),
                                                typeid(XDXCourseToDMEDist<5>),
                                                typeid(XDXCourseToDMEDist<6>),
                                                typeid(XIXCourseToIntercept<5>),
                                                typeid(XIXCourseToIntercept<6>),
                                                typeid(CFCourseToFix),
                                                typeid(XRXCourseToRadial<5>),
                                                typeid(XRXCourseToRadial<6>),
                                                typeid(DFDirectToFix),
                                                typeid(FAFixToAltitude),
                                                typeid(FCCourseToDistance),
                                                typeid(FDFixToDMEDist),
                                                typeid(XMXCourseToManualTermination<5>),
                                                typeid(XMXCourseToManualTermination<6>),
                                                typeid(PIProcedureTurn),
                                                typeid(RFRadiusToFix),
                                                typeid(WaypointWithRecNavaid),
                                                typeid(HMHoldingToManualTermination)};
    // In a set each count is 0 or 1, so a 0 names a class that no sample route produced.
    for (const std::type_index& procedureClass : procedureClasses)
        EXPECT_EQ(flown_classes_.count(procedureClass), 1u) << procedureClass.name();
    EXPECT_GT(routes_flown_, 50);
}

namespace {

// A fix counts as restricted only by a positive speed or a positive first altitude; a restriction
// given only by the second altitude does not count.
bool restricts(const Waypoint& fix) {
    return fix.restriction().speed_restriction_kts_.get() > 0.0 ||
           fix.restriction().altitude_restriction1_ft_.get() > 0.0;
}

// The procedure's restriction at `fix`, as a route's `merged` copy of it must keep it: each part the
// procedure gives.
void expectKeeps(const Waypoint& merged, const Waypoint& fix, const std::string& what) {
    const Waypoint::Restrictions& kept = merged.restriction();
    const Waypoint::Restrictions& given = fix.restriction();
    // Each part is compared only when the procedure gives it, so the merged copy may carry parts
    // of its own beyond these.
    if (given.speed_restriction_kts_.get() > 0.0) {
        EXPECT_EQ(kept.speed_restriction_kts_.get(), given.speed_restriction_kts_.get()) << what;
        EXPECT_EQ(kept.speed_restriction_type_, given.speed_restriction_type_) << what;
    }
    if (given.altitude_restriction1_ft_.get() > 0.0) {
        EXPECT_EQ(kept.altitude_restriction1_ft_.get(), given.altitude_restriction1_ft_.get()) << what;
        EXPECT_EQ(kept.altitude_restriction2_ft_.get(), given.altitude_restriction2_ft_.get()) << what;
        EXPECT_EQ(kept.altitude_restriction_type_, given.altitude_restriction_type_) << what;
    }
}

} // namespace

// Every arrival, arrival transition and approach transition of the region that starts at a restricted
// fix, chosen for a route that already flies to that fix by an airway: the route's fix, which the
// procedure's merges into, holds the procedure's whole restriction.
TEST_F(SampleProcedures, EveryProcedureKeepsItsRestrictionAtTheFixTheRouteAlreadyFlies) {
    int merges = 0;
    const std::vector<std::string> airports = sampleAirports();
    // The origin is the next airport in the list, wrapping around. With airports A, B and C: n=0
    // flies from B to A, and n=2 flies from A to C. A single airport would fly from itself to
    // itself.
    for (std::size_t n = 0; n < airports.size(); ++n) {
        const Airport origin = airport(airports[(n + 1) % airports.size()]);
        const Airport destination = airport(airports[n]);
        Waypoint presentPosition(origin);
        // The route to `fix` by an airway, `apply` chosen on it, then its copy of the fix checked.
        const auto check = [&](const Waypoint& fix, const std::function<void(FlightRoute&)>& apply,
                               const std::string& what) {
            // Fixes without a restriction are skipped, and so is the destination airport itself.
            if (!restricts(fix) || fix.id() == destination.id())
                return;
            FlightRoute route(&presentPosition, &model_);
            route.insertOrigin(origin);
            route.appendDestination(destination);
            // A plain waypoint at the fix's position, reached by an airway, is put after the
            // origin, so the route already flies to the fix before the procedure is applied.
            Waypoint onAirway(fix.id(), fix.latitude(), fix.longitude(), "", "");
            onAirway.setViaId("J99");
            route.insertWaypoint(onAirway, 1, "", false, false);
            apply(route);
            // The first copy: a missed approach may come back to the fix with a restriction of its own.
            const auto merged = std::find(route.waypoints().begin(), route.waypoints().end(), fix);
            ASSERT_NE(merged, route.waypoints().end()) << what;
            expectKeeps(*merged, fix, what);
            ++merges;
        };
        std::vector<StandardRoute<1>> stars;
        database_->getStars(destination.id(), stars);
        for (const StandardRoute<1>& star : stars) {
            const std::string runway =
                star.runwayNames().empty() ? destination.runway_map_.begin()->first : star.runwayNames()[0];
            if (star.size() > 0)
                check(
                    star.wpt_list_.front(), [&](FlightRoute& route) { route.setStar(star, runway); },
                    destination.id() + " " + star.name());
            for (const Transition& transition : star.enroute_transitions_)
                if (transition.size() > 0)
                    check(
                        transition.wpt_list_.front(),
                        [&](FlightRoute& route) {
                            // The transition is set before the STAR, and the approach transition
                            // before the approach; the test exercises this order.
                            route.setStarTransition(transition);
                            route.setStar(star, runway);
                        },
                        destination.id() + " " + transition.name() + " " + star.name());
        }
        std::vector<Approach> approaches;
        database_->getApproaches(destination.id(), approaches);
        for (const Approach& approach : approaches)
            for (const Transition& transition : approach.enroute_transitions_)
                if (transition.size() > 0)
                    check(
                        transition.wpt_list_.front(),
                        [&](FlightRoute& route) {
                            route.setApproachTransition(transition, approach.runway_);
                            route.setApproach(approach, approach.runway_);
                        },
                        destination.id() + " " + transition.name() + " " + approach.name());
    }
    // More than 5 merges are required, so sample data with almost no restricted entry fixes fails
    // here.
    EXPECT_GT(merges, 5);
}
