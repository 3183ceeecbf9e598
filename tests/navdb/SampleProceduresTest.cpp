// The procedure files of the sample region: each loads without a message, between them they use every
// path terminator, and their legs fit the region (arcs on their circles, courses that lead to their
// fixes, holds at the fix just reached), and every leg computes in a flight plan made of them.
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureLegBuilder.h"
#include "navdb/ProcedureParser.h"

#include "ProcedureTestRegion.h"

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
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XAXCourseToAlt.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XMXCourseToManualTermination.h"
#include "nav/XRXCourseToRadial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <typeindex>
#include <typeinfo>

using Corvane::Database::legTypeCode;
using Corvane::Database::NavDatabase;
using Corvane::Database::ProcedureLegBuilder;
using Corvane::Database::ProcedureParser;
using namespace Corvane::Navigation;

namespace {

const std::string kSampleNavdata = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/";

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> sampleAirports() {
    std::vector<std::string> idents;
    for (const std::string& line : linesOf(kSampleNavdata + "Airports.txt"))
        if (line.rfind("A,", 0) == 0)
            idents.push_back(ProcedureParser::splitFields(line)[1]);
    return idents;
}

// Legs whose position is the fix they end at.
bool endsAtItsPosition(const Waypoint& leg) {
    const std::type_info& type = typeid(leg);
    return type == typeid(WaypointWithRecNavaid) || type == typeid(DFDirectToFix) || type == typeid(CFCourseToFix) ||
           type == typeid(AFArcToFix) || type == typeid(RFRadiusToFix);
}

double wrapDegrees(double degrees) { return std::remainder(degrees, 360.0); }

class SampleProcedures : public ::testing::Test {
protected:
    SampleProcedures() : model_(navdbtest::magneticModelPath()) {
        testkit::CaptureStreams quiet; // no caches yet
        database_ = std::make_unique<NavDatabase>(kSampleNavdata, cache_.path() + "/", &model_);
        database_->buildAllIndexes();
    }

    // The checks of one route: each leg against the one before it.
    void checkLegs(const Route& route, const std::string& where) {
        for (unsigned i = 1; i < route.size(); ++i) {
            const Waypoint& previous = route.waypointAt(static_cast<int>(i) - 1);
            const Waypoint& leg = route.waypointAt(static_cast<int>(i));
            const std::string what = where + " leg " + std::to_string(i) + " " + leg.id();
            if (const auto* arc = dynamic_cast<const AFArcToFix*>(&leg)) {
                EXPECT_NEAR(leg.distanceTo(arc->dme_).get(), arc->dme_dist_.get(), 0.05) << what;
                ASSERT_TRUE(endsAtItsPosition(previous)) << what;
                EXPECT_LT(previous.distanceTo(arc->second_wpt_).get(), 0.3) << what << ": the arc starts where we are";
            }
            if (const auto* arc = dynamic_cast<const RFRadiusToFix*>(&leg)) {
                ASSERT_TRUE(endsAtItsPosition(previous)) << what;
                EXPECT_NEAR(previous.distanceTo(arc->center_).get(), arc->radius_.get(), 0.2) << what;
            }
            if (const auto* courseToFix = dynamic_cast<const CFCourseToFix*>(&leg)) {
                if (endsAtItsPosition(previous) && previous.distanceTo(leg).get() > 0.5) {
                    const double magneticDegrees =
                        previous.courseTo(leg).degrees() + model_.variationAt(previous) * Corvane::Geometry::kDegreesPerRadian;
                    EXPECT_LT(std::fabs(wrapDegrees(magneticDegrees - courseToFix->crs_.degrees())), 3.0) << what;
                }
            }
            const bool heldAtFix = typeid(leg) == typeid(HMHoldingToManualTermination) || leg.id() == previous.id();
            if (heldAtFix && endsAtItsPosition(previous)) {
                EXPECT_LT(previous.distanceTo(leg).get(), 0.05) << what << ": the hold is at the fix just reached";
            }
        }
    }

    void checkTransitions(const std::vector<Transition>& transitions, const std::string& where) {
        for (const Transition& transition : transitions)
            checkLegs(transition, where + "." + transition.name());
    }

    testkit::TempDir cache_{"orlavex-sample-cache"};
    MagneticVariation model_;
    std::unique_ptr<NavDatabase> database_;
};

} // namespace

TEST_F(SampleProcedures, EveryAirportLoadsItsFileWithoutAMessage) {
    const std::vector<std::string> airports = sampleAirports();
    ASSERT_GE(airports.size(), 10u);
    for (const std::string& airport : airports) {
        SCOPED_TRACE(airport);
        std::vector<StandardRoute<0>> sids;
        std::vector<StandardRoute<1>> stars;
        std::vector<Approach> approaches;
        testkit::CaptureStreams streams;
        EXPECT_GT(database_->getSids(airport, sids), 0);
        EXPECT_GT(database_->getStars(airport, stars), 0);
        EXPECT_GT(database_->getApproaches(airport, approaches), 0);
        EXPECT_EQ(streams.out(), "");
        EXPECT_EQ(streams.err(), "");

        for (const StandardRoute<0>& sid : sids) {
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
        for (const Approach& approach : approaches) {
            EXPECT_FALSE(approach.enroute_transitions_.empty()) << approach.name() << " has transitions";
            ASSERT_LT(static_cast<unsigned>(approach.runway_fix_index_), approach.size()) << approach.name();
            EXPECT_EQ(approach.waypointAt(approach.runway_fix_index_).id(), "RW" + approach.runway_) << approach.name();
            checkLegs(approach, approach.name());
            checkTransitions(approach.enroute_transitions_, approach.name());
        }
    }
}

TEST_F(SampleProcedures, UseEveryPathTerminatorHoldsIncluded) {
    std::set<int> codes;
    for (const std::string& airport : sampleAirports()) {
        std::vector<Airport> found;
        ASSERT_EQ(database_->findAirports(airport, found), 1);
        const ProcedureLegBuilder builder(found.front(), database_.get(), &model_);
        for (const std::string& line : linesOf(kSampleNavdata + "Proc/" + airport + ".txt")) {
            const std::vector<std::string> fields = ProcedureParser::splitFields(line);
            const int code = legTypeCode(fields[0]);
            if (code == 0)
                continue;
            testkit::CaptureStreams streams;
            EXPECT_TRUE(builder.buildLeg(fields)) << airport << ": " << line;
            EXPECT_EQ(streams.out(), "") << line;
            codes.insert(code);
        }
    }
    std::string missing;
    for (int code = 1; code <= 23; ++code)
        if (codes.count(code) == 0)
            missing += " " + std::to_string(code);
    EXPECT_EQ(missing, "") << "path terminator codes no sample file uses";
}

namespace {

bool isFinitePoint(const LatLonPair& point) { return std::isfinite(point.lat_.rad()) && std::isfinite(point.lon_.rad()); }

// What a leg computation writes, all finite.
std::string nonFiniteGeometryOf(const Waypoint& leg) {
    std::string what;
    const auto check = [&what](bool finite, const char* name) {
        if (!finite)
            what += std::string(" ") + name;
    };
    check(isFinitePoint(leg.lat_lon_), "position");
    check(isFinitePoint(leg.leg_start_point_), "leg start");
    check(isFinitePoint(leg.turn_entry_point_), "turn entry");
    check(isFinitePoint(leg.turn_centre_), "turn centre");
    check(std::isfinite(leg.turn_anticipation_nm_.get()), "turn anticipation");
    check(std::isfinite(leg.turn_radius_nm_.get()), "turn radius");
    check(std::isfinite(leg.leg_cache_data_.trkToWpt.rad()), "track");
    check(std::isfinite(leg.leg_cache_data_.distToWptNM.get()), "distance");
    check(std::isfinite(leg.leg_cache_data_.trkAngleDiff.rad()), "track change");
    return what;
}

// Flight plans made of the sample procedures, flown leg by leg through the per-frame leg update.
class SampleProceduresFlown : public SampleProcedures {
protected:
    Airport airport(const std::string& ident) {
        std::vector<Airport> found;
        EXPECT_EQ(database_->findAirports(ident, found), 1) << ident;
        return found.empty() ? Airport() : found.front();
    }

    // Makes each leg in turn the active one, with the aircraft where the leg before it ended; every leg
    // from the active one on must compute to finite geometry. Flown low, as the procedures are meant,
    // nothing may be reported; flown high above them, legs that end at an altitude already passed may
    // fall back to their documented substitutes, but no computation may fail.
    void fly(const FlightRoute& plan, Waypoint& presentPosition, const std::string& what) {
        SCOPED_TRACE(what);
        for (const double altitudeFt : {0.0, 15000.0}) {
            FlightRoute route(plan);
            AircraftState state;
            state.ppos_ = &presentPosition;
            state.magnetic_model_ = &model_;
            state.ground_speed_kt_ = 250.0;
            state.true_airspeed_kt_ = 270.0;
            state.altitude_ft_ = altitudeFt;
            for (std::uint32_t active = 1; active < route.size(); ++active) {
                const Waypoint& reached = route.waypointAt(static_cast<int>(active) - 1);
                presentPosition.lat_lon_ = reached.lat_lon_;
                state.true_track_ = Corvane::Geometry::Angle<3>(reached.leg_cache_data_.trkToWpt.rad());
                state.magnetic_variation_ = model_.variationAt(presentPosition);
                route.setActiveWaypointIndex(active);
                const std::string activeIdent = route.waypointAt(static_cast<int>(active)).id();
                testkit::CaptureStreams streams;
                route.updateLegs(state);
                if (altitudeFt == 0.0)
                    EXPECT_EQ(streams.out(), "") << activeIdent << " active";
                else
                    EXPECT_TRUE(streams.out().find("failed") == std::string::npos) << activeIdent << " active: " << streams.out();
                for (std::uint32_t i = active; i < route.size(); ++i) {
                    const Waypoint& leg = route.waypointAt(static_cast<int>(i));
                    flown_classes_.insert(typeid(leg));
                    EXPECT_EQ(nonFiniteGeometryOf(leg), "")
                        << "leg " << i << " " << leg.id() << " with " << activeIdent << " active at " << altitudeFt << " ft";
                }
            }
        }
        ++routes_flown_;
    }

    std::set<std::type_index> flown_classes_;
    int routes_flown_ = 0;
};

} // namespace

TEST_F(SampleProceduresFlown, EveryProcedureComputesEachLegThroughTheFlightPlan) {
    const std::vector<std::string> airports = sampleAirports();
    for (std::size_t n = 0; n < airports.size(); ++n) {
        const Airport origin = airport(airports[n]);
        const Airport destination = airport(airports[(n + 1) % airports.size()]);
        Waypoint presentPosition(origin);
        const auto newRoute = [&]() {
            FlightRoute route(&presentPosition, &model_);
            route.insertOrigin(origin);
            route.appendDestination(destination);
            return route;
        };

        std::vector<StandardRoute<0>> sids;
        database_->getSids(origin.id(), sids);
        for (const StandardRoute<0>& sid : sids) {
            std::vector<Transition> transitions = sid.enroute_transitions_;
            if (transitions.empty())
                transitions.emplace_back();
            for (const std::string& runway : sid.runwayNames()) {
                for (const Transition& transition : transitions) {
                    FlightRoute route = newRoute();
                    route.setSid(sid, runway);
                    route.setSidTransition(transition);
                    EXPECT_EQ(route.sidId(), sid.name());
                    fly(route, presentPosition, origin.id() + " " + sid.name() + " " + runway + " " + transition.name());
                }
            }
        }

        // Each arrival with each of its transitions, into an approach to one of its runways.
        std::vector<StandardRoute<1>> stars;
        database_->getStars(destination.id(), stars);
        for (const StandardRoute<1>& star : stars) {
            std::vector<std::string> runways = star.runwayNames();
            if (runways.empty())
                runways.push_back(destination.runway_map_.begin()->first);
            std::vector<Transition> transitions = star.enroute_transitions_;
            if (transitions.empty())
                transitions.emplace_back();
            for (const std::string& runway : runways) {
                std::vector<Approach> approaches;
                database_->getApproachesForRunway(destination.id(), runway, approaches);
                for (std::size_t t = 0; t < transitions.size(); ++t) {
                    FlightRoute route = newRoute();
                    route.setStarTransition(transitions[t]);
                    route.setStar(star, runway);
                    std::string approachName;
                    if (!approaches.empty()) {
                        const Approach& approach = approaches[t % approaches.size()];
                        approachName = approach.name();
                        if (!approach.enroute_transitions_.empty())
                            route.setApproachTransition(approach.enroute_transitions_.front(), runway);
                        route.setApproach(approach, runway);
                    }
                    EXPECT_EQ(route.starId(), star.name());
                    fly(route, presentPosition,
                        destination.id() + " " + transitions[t].name() + " " + star.name() + " " + runway + " " + approachName);
                }
            }
        }

        // Each approach with each of its transitions.
        std::vector<Approach> approaches;
        database_->getApproaches(destination.id(), approaches);
        for (const Approach& approach : approaches) {
            for (const Transition& transition : approach.enroute_transitions_) {
                FlightRoute route = newRoute();
                route.setApproachTransition(transition, approach.runway_);
                route.setApproach(approach, approach.runway_);
                EXPECT_EQ(route.approachId(), approach.name());
                fly(route, presentPosition, destination.id() + " " + transition.name() + " " + approach.name());
            }
        }
    }

    // Every leg class the procedure files make was among the legs computed.
    const std::type_index procedureClasses[] = {
        typeid(AFArcToFix), typeid(XAXCourseToAlt<5>), typeid(XAXCourseToAlt<6>), typeid(XDXCourseToDMEDist<5>),
        typeid(XDXCourseToDMEDist<6>), typeid(XIXCourseToIntercept<5>), typeid(XIXCourseToIntercept<6>),
        typeid(CFCourseToFix), typeid(XRXCourseToRadial<5>), typeid(XRXCourseToRadial<6>), typeid(DFDirectToFix),
        typeid(FAFixToAltitude), typeid(FCCourseToDistance), typeid(FDFixToDMEDist),
        typeid(XMXCourseToManualTermination<5>), typeid(XMXCourseToManualTermination<6>), typeid(PIProcedureTurn),
        typeid(RFRadiusToFix), typeid(WaypointWithRecNavaid), typeid(HMHoldingToManualTermination)};
    for (const std::type_index& procedureClass : procedureClasses)
        EXPECT_EQ(flown_classes_.count(procedureClass), 1u) << procedureClass.name();
    EXPECT_GT(routes_flown_, 50);
}
