// The FIX INFO overlay as the page edits it and the display reads it, without a page: what each clear
// forgets, and where the predicted crossings lie on the route they were found on.
#include "nav/FixOverlay.h"
#include "nav/FlightRoute.h"

#include "RouteTestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane::Navigation;
using routetest::fix;

namespace {

TEST(FixOverlayTest, AFixClearedKeepsItsPredictionsAndAClearForgetsAll) {
    FixOverlay overlay;
    EXPECT_FALSE(overlay.hasFix(0));
    for (int page = 0; page < FixOverlay::kFixPages; ++page) {
        FixOverlay::FixPage& fixPage = overlay.page(page);
        fixPage.fix = fix("OLM", 47.0, -122.9);
        fixPage.slots[0].radialDegrees = 90;
        fixPage.slots[1].distanceNm = 15.0f;
        fixPage.abeam = true;
        fixPage.eta = {{2, 0.5f}, 12.5};
        fixPage.altitude = {{3, 0.25f}, 10000.0};
    }
    overlay.clearFix(0);
    EXPECT_FALSE(overlay.hasFix(0));
    EXPECT_EQ(overlay.page(0).slots[0].radialDegrees, -1);
    EXPECT_EQ(overlay.page(0).slots[1].distanceNm, -1.0f);
    EXPECT_FALSE(overlay.page(0).abeam);
    EXPECT_EQ(overlay.page(0).eta.place.leg, 2) << "the predictions stay";
    EXPECT_TRUE(overlay.hasFix(1)) << "the other page stays";
    overlay.clearPredictions(0);
    EXPECT_EQ(overlay.page(0).eta.value, -1.0);
    EXPECT_EQ(overlay.page(0).altitude.place.leg, -1);
    overlay.clear();
    EXPECT_FALSE(overlay.hasFix(1));
    EXPECT_EQ(overlay.page(1).altitude.value, -1.0);
}

// A crossing lies at its fraction of its leg of the route; none without a route, without a value, or on a
// leg the route no longer has.
TEST(FixOverlayTest, PredictedCrossingsLieOnTheirLegOfTheRoute) {
    Waypoint ppos = fix("PPOS", 46.9, -122.3);
    FlightRoute route(&ppos, nullptr);
    for (const auto& [ident, latitude] : {std::pair{"AAA", 47.0}, {"BBB", 47.2}, {"CCC", 47.4}})
        route.appendWaypoint(fix(ident, latitude, -122.3));
    FixOverlay overlay;
    overlay.page(0).eta = {{2, 0.5f}, 12.5};
    overlay.page(1).altitude = {{1, 0.25f}, 9000.0};
    EXPECT_NEAR(overlay.etaCrossing(0, &route).latitude().degrees(), 47.3, 1e-6);
    EXPECT_NEAR(overlay.altitudeCrossing(1, &route).latitude().degrees(), 47.05, 1e-6);
    EXPECT_TRUE(overlay.etaCrossing(0, nullptr) == LatLonPair());
    EXPECT_TRUE(overlay.etaCrossing(1, &route) == LatLonPair()) << "no time entered";
    route.deleteWaypoint(2);
    EXPECT_TRUE(overlay.etaCrossing(0, &route) == LatLonPair()) << "its leg is gone";
}

} // namespace
