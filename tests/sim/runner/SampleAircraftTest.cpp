// The sample aircraft's company routes, as the build wrote them into the routes folder: each file loads,
// holds what the builder makes from the sample navigation data today, and is the route it claims to be.
#include "CompanyRoutes.h"

#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"
#include "nav/RouteFile.h"
#include "navdb/NavDatabase.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

using namespace Corvane::Navigation;

namespace {

class SampleCompanyRoutes : public ::testing::Test {
protected:
    // The coefficient model is built before the database because the database keeps a pointer to
    // model_; cache_ is declared first, so its folder exists when the database is given it.
    SampleCompanyRoutes() : model_(std::string(ORLAVEX_RESOURCES_DIR) + "/WMM2005.cof") {
        testkit::CaptureStreams quiet; // no caches yet
        database_ = std::make_unique<Corvane::Database::NavDatabase>(
            std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/", cache_.path() + "/", &model_);
        // Indexes are built once here, before any test body runs or the builder is called.
        database_->buildAllIndexes();
    }

    FlightRoute load(const std::string& name) {
        // The route keeps pointers to present_position_ and model_, so a loaded route must not
        // outlive this fixture.
        FlightRoute route(&present_position_, &model_);
        RouteFile::load(route, std::string(ORLAVEX_PLUGIN_DIR) + "/routes/" + name);
        return route;
    }

    // Each leg becomes "id/via/role " with the role as its integer value; for example
    // "GEG/RAVEN1/8 ". Comparing two such strings shows every leg difference in one failure
    // message.
    static std::string legs(const FlightRoute& route) {
        std::string text;
        for (const Waypoint& leg : route.waypoints())
            text += leg.id() + "/" + leg.viaId() + "/" + std::to_string(static_cast<int>(leg.role())) + " ";
        return text;
    }

    testkit::TempDir cache_{"orlavex-routes-cache"};
    MagneticVariation model_;
    std::unique_ptr<Corvane::Database::NavDatabase> database_;
    Waypoint present_position_;
};

TEST_F(SampleCompanyRoutes, EachFileLoadsAsTheBuilderMakesItToday) {
    const auto made = companyroutes::sampleCompanyRoutes(*database_, &present_position_, &model_);
    ASSERT_EQ(made.size(), 2u);
    for (const companyroutes::CompanyRoute& expected : made) {
        SCOPED_TRACE(expected.name);
        const FlightRoute loaded = load(expected.name);
        EXPECT_EQ(legs(loaded), legs(expected.route));
        // The length is asserted after the text comparison, so a mismatch still prints both leg
        // lists before this stops the loop from indexing past the shorter route.
        ASSERT_EQ(loaded.size(), expected.route.size());
        for (unsigned i = 0; i < loaded.size(); ++i) {
            const Corvane::Navigation::Waypoint& loadedLeg = loaded.waypoints()[i];
            const Corvane::Navigation::Waypoint& expectedLeg = expected.route.waypoints()[i];
            // typeid on a polymorphic reference gives the dynamic type, so each loaded leg must be
            // the same leg subclass the builder made, not just carry the same fields.
            EXPECT_EQ(typeid(loadedLeg), typeid(expectedLeg)) << i;
        }
        EXPECT_EQ(loaded.companyRouteName(), expected.name);
        // After loading, the active leg is the one right after the origin.
        EXPECT_EQ(loaded.activeWaypointIndex(), static_cast<std::uint32_t>(loaded.originIndex() + 1));
    }
}

TEST_F(SampleCompanyRoutes, SeattleToSpokaneHasADepartureAnAirwayAnArrivalAndAnApproach) {
    const FlightRoute route = load("KSEAKGEG");
    ASSERT_NE(route.origin(), nullptr);
    ASSERT_NE(route.destination(), nullptr);
    EXPECT_EQ(route.origin()->id(), "KSEA");
    ASSERT_NE(route.origin()->active_runway_, nullptr);
    EXPECT_EQ(route.origin()->active_runway_->id(), "34R");
    EXPECT_EQ(route.destination()->id(), "KGEG");
    EXPECT_EQ(route.sidId(), "ELN2");
    EXPECT_EQ(route.sidTransitionId(), "YKM");
    EXPECT_EQ(route.starId(), "RAVEN1");
    EXPECT_EQ(route.approachId(), "I21");
    const std::string all = legs(route);
    // Only the id and airway are matched here, so the role of the RAVEN leg may be any value.
    EXPECT_NE(all.find("RAVEN/J70/"), std::string::npos) << all;
    EXPECT_NE(all.find("GEG/RAVEN1/8"), std::string::npos) << all;
    EXPECT_NE(all.find("NOLLA/I21/10"), std::string::npos) << all;
}

TEST_F(SampleCompanyRoutes, PortlandToOlympiaIsShortWithAHold) {
    const FlightRoute route = load("KPDXKOLM");
    EXPECT_EQ(route.origin()->id(), "KPDX");
    EXPECT_EQ(route.destination()->id(), "KOLM");
    EXPECT_EQ(route.sidId(), "PDX1");
    EXPECT_EQ(route.starId(), "BTG1");
    EXPECT_EQ(route.approachId(), "I35");
    int holdsBeforeDestination = 0;
    // Only legs before the destination index are scanned, so a hold in the approach after the
    // destination is not counted.
    for (int i = 0; i < route.destinationIndex(); ++i)
        if (const auto* hold = dynamic_cast<const HMHoldingToManualTermination*>(
                &route.waypoints()[static_cast<std::size_t>(i)])) {
            ++holdsBeforeDestination;
            EXPECT_EQ(hold->id(), "OLM");
        }
    EXPECT_EQ(holdsBeforeDestination, 1);
    // Airport-to-airport distance; get() unwraps the typed distance into nautical miles.
    const double distanceNm = route.origin()->distanceTo(*route.destination()).get();
    EXPECT_LT(distanceNm, 120.0);
}

} // namespace
