// The procedure files of the sample region: each loads without a message, between them they use every
// path terminator, and their legs fit the region (arcs on their circles, courses that lead to their
// fixes, holds at the fix just reached).
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureLegBuilder.h"
#include "navdb/ProcedureParser.h"

#include "ProcedureTestRegion.h"

#include "nav/AFArcToFix.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/RFRadiusToFix.h"
#include "nav/WaypointWithRecNavaid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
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
