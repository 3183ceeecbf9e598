// The sample region's navigation data loaded for tests, and the flight plans made of its procedures.
#pragma once

#include "navdb/NavDatabase.h"
#include "navdb/ProcedureParser.h"
#include "tests/kit/ShippedFiles.h"

#include "ProcedureTestRegion.h"
#include "tests/kit/SimTest.h"

#include "nav/Airport.h"
#include "nav/Approach.h"
#include "nav/FlightRoute.h"
#include "nav/MagneticVariation.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sampletest {

namespace nav = Corvane::Navigation;

// The trailing slash is part of the result because callers append file names straight onto it, as
// in sampleNavdata() + "Airports.txt".
inline std::string sampleNavdata() {
    return std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/";
}

// getline drops each newline. A file that cannot be opened gives an empty vector rather than an
// error, so loops over the result simply run zero times.
inline std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// rfind with position 0 only matches at the start, so this is a prefix test for "A,". The second
// field of each such line is kept in file order, and forEachSampleRoute relies on that order to
// pair each airport with the next.
inline std::vector<std::string> sampleAirports() {
    std::vector<std::string> idents;
    for (const std::string& line : linesOf(sampleNavdata() + "Airports.txt"))
        if (line.rfind("A,", 0) == 0)
            idents.push_back(Corvane::Database::ProcedureParser::splitFields(line)[1]);
    return idents;
}

// Degrees into [-180, 180].
inline double wrapDegrees(double degrees) {
    // remainder rounds the quotient to nearest, so 350 gives -10 and 190 gives -170. Halfway
    // values round to even: 180 stays 180, while 540 gives -180.
    return std::remainder(degrees, 360.0);
}

// The sample navigation data with the shipped magnetic model, on a fresh stand-in.
class SampleRegionTest : public testkit::SimTest {
protected:
    // model_ is built in the initialiser list before the body runs, so &model_ already points at a
    // loaded model when the database receives it. The indexes are built into this fixture's own
    // cache directory, so every test starts from freshly built indexes.
    SampleRegionTest() : model_(testkit::shippedMagneticModel()) {
        testkit::CaptureStreams quiet; // no caches yet
        database_ =
            std::make_unique<Corvane::Database::NavDatabase>(sampleNavdata(), cache_.path() + "/", &model_);
        database_->buildAllIndexes();
    }

    // EXPECT rather than ASSERT lets the test go on when there is no match. In that case a default
    // Airport is returned; with several matches the first is used.
    nav::Airport airport(const std::string& ident) {
        std::vector<nav::Airport> found;
        EXPECT_EQ(database_->findAirports(ident, found), 1) << ident;
        return found.empty() ? nav::Airport() : found.front();
    }

    // Flight plans made of the sample procedures: each departure with each runway and transition, each
    // arrival with each transition into an approach to one of its runways, each approach with each of
    // its transitions; each between one sample airport and the next.
    using RouteVisitor = std::function<void(const nav::FlightRoute& route, nav::Waypoint& presentPosition,
                                            const std::string& what)>;

    // presentPosition is one Waypoint per origin, and every route for that origin is built with a
    // pointer to it. The visitor receives it by reference, so anything the visitor changes carries
    // into the later routes for the same origin.
    void forEachSampleRoute(const RouteVisitor& visit) {
        const std::vector<std::string> airports = sampleAirports();
        for (std::size_t n = 0; n < airports.size(); ++n) {
            const nav::Airport origin = airport(airports[n]);
            // The modulo wraps the pairing round. With airports A, B and C the pairs are A→B, B→C
            // and C→A; a single airport is paired with itself.
            const nav::Airport destination = airport(airports[(n + 1) % airports.size()]);
            nav::Waypoint presentPosition(origin);
            const auto newRoute = [&]() {
                nav::FlightRoute route(&presentPosition, &model_);
                route.insertOrigin(origin);
                route.appendDestination(destination);
                return route;
            };

            std::vector<nav::StandardRoute<0>> sids;
            database_->getSids(origin.id(), sids);
            for (const nav::StandardRoute<0>& sid : sids) {
                std::vector<nav::Transition> transitions = sid.enroute_transitions_;
                // One default Transition stands in for an empty list, so each runway still yields
                // one route. Its name is then what ends the visit's description.
                if (transitions.empty())
                    transitions.emplace_back();
                for (const std::string& runway : sid.runwayNames()) {
                    for (const nav::Transition& transition : transitions) {
                        nav::FlightRoute route = newRoute();
                        route.setSid(sid, runway);
                        route.setSidTransition(transition);
                        EXPECT_EQ(route.sidId(), sid.name());
                        visit(route, presentPosition,
                              origin.id() + " " + sid.name() + " " + runway + " " + transition.name());
                    }
                }
            }

            std::vector<nav::StandardRoute<1>> stars;
            database_->getStars(destination.id(), stars);
            for (const nav::StandardRoute<1>& star : stars) {
                std::vector<std::string> runways = star.runwayNames();
                // A STAR that names no runway falls back to the first key of the destination's
                // runway_map_.
                if (runways.empty())
                    runways.push_back(destination.runway_map_.begin()->first);
                std::vector<nav::Transition> transitions = star.enroute_transitions_;
                if (transitions.empty())
                    transitions.emplace_back();
                for (const std::string& runway : runways) {
                    std::vector<nav::Approach> approaches;
                    database_->getApproachesForRunway(destination.id(), runway, approaches);
                    // Approaches are spread over the transitions rather than crossed with them.
                    // With 3 transitions and 2 approaches, transitions 0, 1 and 2 get approaches
                    // 0, 1 and 0.
                    for (std::size_t t = 0; t < transitions.size(); ++t) {
                        nav::FlightRoute route = newRoute();
                        route.setStarTransition(transitions[t]);
                        route.setStar(star, runway);
                        // This stays empty when the runway has no approach, and the description
                        // then ends in a space.
                        std::string approachName;
                        if (!approaches.empty()) {
                            const nav::Approach& approach = approaches[t % approaches.size()];
                            approachName = approach.name();
                            // Only the first approach transition is used. An approach without any
                            // is set on its own.
                            if (!approach.enroute_transitions_.empty())
                                route.setApproachTransition(approach.enroute_transitions_.front(), runway);
                            route.setApproach(approach, runway);
                        }
                        EXPECT_EQ(route.starId(), star.name());
                        visit(route, presentPosition,
                              destination.id() + " " + transitions[t].name() + " " + star.name() + " " +
                                  runway + " " + approachName);
                    }
                }
            }

            std::vector<nav::Approach> approaches;
            // These are all of the destination's approaches, not one runway's. An approach with no
            // enroute transitions yields no route in this loop.
            database_->getApproaches(destination.id(), approaches);
            for (const nav::Approach& approach : approaches) {
                for (const nav::Transition& transition : approach.enroute_transitions_) {
                    nav::FlightRoute route = newRoute();
                    route.setApproachTransition(transition, approach.runway_);
                    route.setApproach(approach, approach.runway_);
                    EXPECT_EQ(route.approachId(), approach.name());
                    visit(route, presentPosition,
                          destination.id() + " " + transition.name() + " " + approach.name());
                }
            }
        }
    }

    // Members are destroyed in reverse order, so database_ goes first, while model_ and the cache
    // directory it was given still exist.
    testkit::TempDir cache_{"orlavex-sample-cache"};
    nav::MagneticVariation model_;
    std::unique_ptr<Corvane::Database::NavDatabase> database_;
};

} // namespace sampletest
