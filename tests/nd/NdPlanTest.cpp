// The PLN mode and the flight-plan path through the display's own dispatch: a route with a fly-by
// turn, an overfly, a discontinuity and a hold, probed on the picture the stand-in reads back.
#include "NdGaugeFixture.h"
#include "RoutePathProbes.h"

#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nd/RoutePathGeometry.h"
#include "tests/kit/FlightRoutePlanted.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::AircraftState;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

namespace ndtest {
namespace {

constexpr double centreLatitude = 47.5, centreLongitude = -122.0; // C, the shown waypoint

// A position `east` and `north` NM from C.
LatLonPair offset(double east, double north) {
    return LatLonPair::fromDegrees(centreLatitude + north / 60.0,
                                   centreLongitude + east / (60.0 * std::cos(centreLatitude * pi / 180.0)));
}

Waypoint fix(const std::string& ident, double east, double north) {
    return Corvane::Navigation::createWaypoint(offset(east, north), ident);
}

class NdPlanTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        standin::setInt("anim/64/switch", 3); // PLN
        standin::setInt("anim/65/switch", 1); // 20 NM: 18 pixels a mile
        fms_->irs_.gps_position_ = offset(-9, -6);
        standin::setFloat("sim/flightmodel/position/magnetic_variation", 0);
    }
    // Screen point of a position on the plan drawn last.
    ScreenPoint screen(const LatLonPair& position) const {
        const MapPoint map = gauge_->projection_.projectPosition(position);
        return {static_cast<float>(map.x + 250), static_cast<float>(map.y + 200)};
    }
    // The active route A, B (fly-by), C (overfly), G, a discontinuity, E and a hold at F (right
    // turns, outbound east), flown at 180 kt, shown about C.
    FlightRoute& buildActiveRoute() {
        FlightRoute& route = route1();
        route.appendWaypoint(fix("AAAAA", -9, -6));
        route.appendWaypoint(fix("BBBBB", -9, 3));
        Waypoint overfly = fix("CCCCC", 0, 0);
        overfly.setOverflyRestriction(true);
        route.appendWaypoint(overfly);
        route.appendWaypoint(fix("GGGGG", 6, 2));
        Waypoint gap = Corvane::Navigation::createWaypoint(LatLonPair::fromDegrees(0, 0), "DISCONTINUITY");
        gap.setRole(WaypointRole::Discontinuity);
        route.appendWaypoint(gap);
        route.appendWaypoint(fix("EEEEE", 5, -7));
        Corvane::Navigation::HMHoldingToManualTermination hold(fix("FFFFF", -5, -5));
        hold.setHoldingTrack(270);
        hold.setLeftTurns(false);
        route.appendWaypoint(hold);
        route.setShowIndex(2);
        // Flown from A: the legs from A on were computed while A was active.
        AircraftState state;
        state.ppos_ = &present_;
        state.ground_speed_kt_ = 180;
        state.true_airspeed_kt_ = 180;
        route.setActiveWaypointIndex(0);
        route.updateLegs(state);
        route.setActiveWaypointIndex(1);
        route.updateLegs(state);
        activate(RouteSlot::Route1);
        fms_->page_manager_.showRoute(RouteSlot::Route1);
        return route;
    }
    Waypoint present_ = fix("PPOS", -9, -6);
};

TEST_F(NdPlanTest, TheActivePathTurnsOverfliesStopsAtTheGapAndHolds) {
    FlightRoute& route = buildActiveRoute();
    const standin::Picture plan = drawDisplay("plan-route");
    // Centred on the shown waypoint, C.
    EXPECT_NEAR(screen(route.waypointAt(2).position()).x, 250, 0.01);
    EXPECT_NEAR(screen(route.waypointAt(2).position()).y, 200, 0.01);

    // The first leg, from A towards B's turn.
    EXPECT_GT(colourNear(plan, 88, 173, magenta), 0);
    // B's turn arc at its middle, about the turn centre the leg computation found.
    const Waypoint& flyBy = route.waypointAt(1);
    ASSERT_GT(flyBy.turnAnticipationDistance().get(), 0);
    const ScreenPoint middle = screen(turnMiddle(flyBy, route.waypointAt(0), route.waypointAt(2)));
    EXPECT_GT(colourNear(plan, middle.x, middle.y, magenta), 0);
    // The overfly is flown to the fix itself.
    const ScreenPoint overfly = screen(route.waypointAt(2).position());
    const ScreenPoint afterTurn = screen(LatLonPair(flyBy.turnEntryLatitude(), flyBy.turnEntryLongitude()));
    EXPECT_GT(colourNear(plan, overfly.x + 0.1f * (afterTurn.x - overfly.x),
                         overfly.y + 0.1f * (afterTurn.y - overfly.y), magenta),
              0);

    // No line into the discontinuity, which lies at latitude 0, longitude 0, nor out of it to E.
    const ScreenPoint beforeGap = screen(route.waypointAt(3).position());
    const ScreenPoint afterGap = screen(route.waypointAt(5).position());
    EXPECT_EQ(testkit::inkCount(
                  plan, {int((beforeGap.x + afterGap.x) / 2) - 3, int((beforeGap.y + afterGap.y) / 2) - 3,
                         int((beforeGap.x + afterGap.x) / 2) + 4, int((beforeGap.y + afterGap.y) / 2) + 4}),
              0);
    const ScreenPoint towardsGap = screen(LatLonPair::fromDegrees(0, 0));
    const double towardsLength = std::hypot(towardsGap.x - beforeGap.x, towardsGap.y - beforeGap.y);
    EXPECT_EQ(colourNear(plan, beforeGap.x + float(60 * (towardsGap.x - beforeGap.x) / towardsLength),
                         beforeGap.y + float(60 * (towardsGap.y - beforeGap.y) / towardsLength), magenta, 3),
              0);

    // The racetrack north of its fix at 4.5 pixels a unit, its turns 7.5 units out at both ends; no
    // line runs into the hold.
    const ScreenPoint holdFix = screen(route.waypointAt(6).position());
    EXPECT_GT(colourNear(plan, holdFix.x - 33.75f, holdFix.y + 31.5f, magenta), 0);
    EXPECT_GT(colourNear(plan, holdFix.x + 146.25f, holdFix.y + 31.5f, magenta), 0);
    EXPECT_GT(colourNear(plan, holdFix.x + 56, holdFix.y, magenta), 0) << "inbound leg";
    EXPECT_GT(colourNear(plan, holdFix.x + 56, holdFix.y + 67.5f, magenta), 0) << "outbound leg";
    EXPECT_EQ(colourNear(plan, (holdFix.x + afterGap.x) / 2, (holdFix.y + afterGap.y) / 2, magenta, 3), 0);
    // The active waypoint's star in magenta, the others white; no symbol for the discontinuity.
    const ScreenPoint active = screen(flyBy.position());
    EXPECT_GT(colourNear(plan, std::trunc(active.x) + 8, std::trunc(active.y), magenta, 1), 0);
    EXPECT_GT(colourNear(plan, std::trunc(afterGap.x) + 8, std::trunc(afterGap.y), white, 1), 0);
}

// The way into the fix after a discontinuity is unknown (the placeholder lies at 0N 0E): no turn is
// planned there from it, so none is drawn, and the path resumes from the fix itself.
TEST_F(NdPlanTest, NoTurnIsDrawnAtTheFixAfterTheGap) {
    FlightRoute& route = buildActiveRoute();
    const standin::Picture plan = drawDisplay("plan-after-gap");
    const Waypoint& afterGap = route.waypointAt(5);
    EXPECT_EQ(afterGap.turnAnticipationDistance().get(), 0);
    EXPECT_EQ(afterGap.turnRadius().get(), 0);
    EXPECT_EQ(afterGap.legData().trkAngleDiff.rad(), 0);
    // Nothing of the path within 30 pixels (1.7 NM) of E: only its white star and ident stand there.
    const ScreenPoint fixE = screen(afterGap.position());
    EXPECT_EQ(colourNear(plan, fixE.x, fixE.y, magenta, 30), 0);
    EXPECT_GT(colourNear(plan, std::trunc(fixE.x) + 8, std::trunc(fixE.y), white, 1), 0);
}

// A hold that ends the route after an overfly has no next leg to correct its turn by: it takes its own
// track, and the pattern is drawn.
TEST_F(NdPlanTest, AHoldEndingTheRouteAfterAnOverflyIsDrawn) {
    FlightRoute& route = route1();
    route.appendWaypoint(fix("AAAAA", -9, 0));
    Waypoint overfly = fix("CCCCC", 0, 0);
    overfly.setOverflyRestriction(true);
    route.appendWaypoint(overfly);
    Corvane::Navigation::HMHoldingToManualTermination hold(fix("FFFFF", 5, -3));
    hold.setHoldingTrack(270);
    route.appendWaypoint(hold);
    route.setShowIndex(1);
    AircraftState state;
    state.ppos_ = &present_;
    state.ground_speed_kt_ = state.true_airspeed_kt_ = 180;
    route.updateLegs(state);
    route.setActiveWaypointIndex(2);
    activate(RouteSlot::Route1);
    fms_->page_manager_.showRoute(RouteSlot::Route1);
    const standin::Picture plan = drawDisplay("plan-hold-after-overfly");
    const ScreenPoint holdFix = screen(route.waypointAt(2).position());
    EXPECT_GT(colourNear(plan, holdFix.x + 56, holdFix.y, magenta), 0) << "inbound leg";
    EXPECT_GT(colourNear(plan, holdFix.x + 56, holdFix.y + 67.5f, magenta), 0) << "outbound leg";
}

// With no active route the displayed route is drawn dashed in cyan, about its shown waypoint; a
// shown index one past the end shows the last waypoint.
TEST_F(NdPlanTest, AnInactiveRouteIsDashedAboutItsShownWaypoint) {
    FlightRoute& route = route2();
    route.appendWaypoint(fix("HHHHH", 0, 0));
    route.appendWaypoint(fix("IIIII", 0, 8));
    fms_->page_manager_.showRoute(RouteSlot::Route2);
    const standin::Picture dashed = drawDisplay("plan-inactive");
    // Half of the leg lit: dashes of 16 pixels, gaps of 16.
    int lit = 0, rows = 0;
    for (int y = 215; y < 330; ++y, ++rows)
        lit += testkit::countNear(dashed, {248, y, 253, y + 1}, cyan, 40) > 0;
    EXPECT_NEAR(double(lit) / rows, 0.5, 0.1) << lit << " of " << rows;
    EXPECT_GT(colourNear(dashed, 258, 200, white, 1), 0) << "the star of the shown waypoint";

    Corvane::Navigation::FlightRoutePlanted::showIndex(route) = 2;
    const standin::Picture last = drawDisplay("plan-show-past-end");
    EXPECT_NEAR(screen(route.waypointAt(1).position()).y, 200, 0.01);
    EXPECT_GT(colourNear(last, 258, 200, white, 1), 0);
    EXPECT_GT(colourNear(last, 258, 56, white, 1), 0);
}

// Rings at a quarter and half the range, labelled; the same picture with CTR on.
TEST_F(NdPlanTest, RingsAreLabelledByRangeAndCentringChangesNothing) {
    buildActiveRoute();
    const standin::Picture plain = drawDisplay("plan-rings");
    EXPECT_GT(colourNear(plain, 250 + 180 * std::cos(pi / 4), 200 + 180 * std::sin(pi / 4), white), 0);
    EXPECT_GT(colourNear(plain, 250 - 90, 200, white), 0);
    // The outer ring leaves a gap at the top for its distance, which stands across the ring's line: only
    // the strokes of the digits cross where the line would run.
    int lineColumns = 0;
    for (int x = 241; x < 260; ++x)
        lineColumns += testkit::inkCount(plain, {x, 379, x + 1, 382}) > 0;
    EXPECT_LT(lineColumns, 12);
    EXPECT_GT(testkit::inkCount(plain, {241, 373, 260, 385}), 15) << "the distance";
    fms_->efis_panel_.ctr_ = true;
    const standin::Picture centred = drawDisplay("plan-rings-ctr");
    EXPECT_TRUE(testkit::sameInBox(plain, centred, {0, 0, 500, 450}));
    const std::vector<TextAt> labels = {{"N", 239, 425, true, VorlundQ8::NdColours::green}};
    const standin::Picture expected = expectedTexts("plan-north", labels);
    EXPECT_TRUE(testkit::sameInBox(plain, expected, {235, 423, 251, 440})); // beside the north arrow
}

// The letter S stands whole at the bottom edge, clear of the outer ring's distance above it.
TEST_F(NdPlanTest, TheLetterSStandsWholeAtTheBottom) {
    buildActiveRoute();
    const standin::Picture plan = drawDisplay("plan-south");
    EXPECT_EQ(testkit::inkCount(plan, {240, 0, 261, 1}), 0) << "S reaches the bottom edge";
    const testkit::PixelBox letter = testkit::inkBounds(plan, {240, 0, 261, 18});
    EXPECT_GE(letter.top - letter.bottom, 13) << "S is cut";
    EXPECT_EQ(testkit::inkCount(plan, {240, letter.top, 261, letter.top + 1}), 0) << "S touches the distance";
    EXPECT_EQ(testkit::strongestPixel(plan, letter), green);
}

} // namespace
} // namespace ndtest
