// The path a route's legs give the display: the way into a leg up to where its turn begins, the turn
// the way the route turns onto the next leg, each kind of leg's own pattern (a hold, a runway, an arc
// on its true radials) with no line into it, and nothing drawn on from a discontinuity or a leg the
// crew ends.
#include "RouteTestSupport.h"
#include "tests/kit/ShippedFiles.h"

#include "nav/AFArcToFix.h"
#include "nav/DrawnPath.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"
#include "nav/Navaid.h"
#include "nav/Runway.h"
#include "nav/XMXCourseToManualTermination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace drawnpathtest {
namespace {

using namespace Corvane::Navigation;
using Corvane::Geometry::courseFromDegrees;
using Corvane::Geometry::latitudeFromDegrees;
using Corvane::Geometry::longitudeFromDegrees;
using routetest::fix;

TEST(DrawnTurnStartTest, TheTurnStartsItsAnticipationBeforeTheWaypoint) {
    const struct {
        float legNm, anticipationNm;
        bool starts;
        double share;
    } cases[] = {
        {10, 2, true, 0.8},
        {10, 0, true, 1.0},
        {5, 7, true, -0.4},
        // The turn starts where the previous one ended: a turn as long as the leg, or no leg.
        {10, 10, false, 0},
        {0, 0, false, 0},
        {0, 2, false, 0},
        {1e-8f, 0, false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> share = turnStartFraction(c.legNm, c.anticipationNm);
        ASSERT_EQ(share.has_value(), c.starts) << c.legNm << " " << c.anticipationNm;
        if (share) {
            EXPECT_NEAR(*share, c.share, 1e-6) << c.legNm << " " << c.anticipationNm;
        }
    }
}

// The kinds of the pieces, in order: "line turn arc hold runway".
std::string kinds(const std::vector<PathPiece>& pieces) {
    static const char* const names[] = {"line", "turn", "arc", "hold", "runway"};
    std::string text;
    for (const PathPiece& piece : pieces)
        text += (text.empty() ? "" : " ") + std::string(names[piece.index()]);
    return text;
}

class WaypointDrawnPathTest : public ::testing::Test {
protected:
    WaypointDrawnPathTest() : model_(testkit::shippedMagneticModel()), route_(&ppos_, &model_) {
        ppos_ = fix("PPOS", 49.9, 8.0);
        state_.ppos_ = &ppos_;
        state_.magnetic_model_ = &model_;
        state_.ground_speed_kt_ = state_.true_airspeed_kt_ = 250.0;
    }
    // The route through `waypoints` with its legs computed while the first is flown, and its path.
    const std::vector<PathPiece>& pathThrough(const std::vector<std::shared_ptr<Waypoint>>& waypoints) {
        for (const auto& waypoint : waypoints)
            route_.appendWaypoint(*waypoint);
        route_.setActiveWaypointIndex(1);
        route_.updateLegs(state_);
        route_.updateLegs(state_);
        drawnPathOf(route_, model_, path_);
        EXPECT_FALSE(path_.firstError()) << *path_.firstError();
        return path_.pieces();
    }
    // The pieces `leg` gives where the path reaches it from the route's leg before it.
    DrawnPath piecesOf(std::uint32_t index) {
        DrawnPathStep step;
        step.index = index;
        step.previous = &route_.waypointAt(static_cast<int>(index) - 1);
        step.next = index + 1 < route_.size() ? &route_.waypointAt(static_cast<int>(index) + 1) : nullptr;
        step.from = step.previous->position();
        step.variation = &model_;
        DrawnPath pieces;
        route_.waypointAt(static_cast<int>(index)).appendDrawnPath(step, pieces);
        return pieces;
    }

    MagneticVariation model_;
    Waypoint ppos_;
    AircraftState state_;
    FlightRoute route_;
    DrawnPath path_;
};

std::shared_ptr<Waypoint> shared(const Waypoint& waypoint) {
    return std::shared_ptr<Waypoint>(waypoint.clone());
}

// A fly-by turn: the leg in up to where the turn begins, the turn from there to where the next leg
// starts, about a centre on the side the route turns to, and the next leg from where the turn joins it.
TEST_F(WaypointDrawnPathTest, AFlyByTurnJoinsTheLegInToTheNextTheWayTheRouteTurns) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "north, then east" : "north, then west");
        route_ = FlightRoute(&ppos_, &model_);
        const std::vector<PathPiece>& pieces =
            pathThrough({shared(fix("A", 50.0, 8.0)), shared(fix("B", 50.3, 8.0)),
                         shared(fix("C", 50.3, right ? 9.0 : 7.0))});
        ASSERT_EQ(kinds(pieces), "turn line line");
        const Waypoint& atB = route_.waypointAt(1);
        const PathTurn& turn = std::get<PathTurn>(pieces[0]);
        const PathLine& in = std::get<PathLine>(pieces[1]);
        const PathLine& out = std::get<PathLine>(pieces[2]);
        EXPECT_EQ(turn.right, right);
        EXPECT_GT(atB.turnAnticipationDistance().get(), 1.0);
        EXPECT_NEAR(in.to.distanceTo(atB.position()).get(), atB.turnAnticipationDistance().get(), 0.01);
        EXPECT_LT(turn.begins.distanceTo(in.to).get(), 1e-9);
        EXPECT_LT(turn.ends.distanceTo(out.from).get(), 1e-9);
        EXPECT_NEAR(turn.centre.distanceTo(turn.begins).get(), turn.radiusNm, 0.05);
        EXPECT_NEAR(turn.centre.distanceTo(turn.ends).get(), turn.radiusNm, 0.05);
        const double centreSide =
            std::sin(atB.position().courseTo(turn.centre) - atB.legData().trkToWpt.rad());
        EXPECT_EQ(centreSide > 0, right);
        EXPECT_LT(out.to.distanceTo(route_.waypointAt(2).position()).get(), 1e-9);
    }
}

// Each kind of leg draws its own pattern where the turn onto it begins: a line into a fix, but none
// into a hold, a runway or an arc.
TEST_F(WaypointDrawnPathTest, EachKindOfLegDrawsItsOwnPatternFromWhereItsTurnBegins) {
    Navaid dme("DME", latitudeFromDegrees(50.9), longitudeFromDegrees(9.9), 113900, false, true, false, true,
               units::NauticalMiles(100), units::Feet(0), false, "", "");
    AFArcToFix arc("AF1", latitudeFromDegrees(51.05), longitudeFromDegrees(9.75), latitudeFromDegrees(50.75),
                   longitudeFromDegrees(9.62), dme, courseFromDegrees(230.0), 10.0, courseFromDegrees(320.0),
                   "", "");
    arc.setTurnRestriction(TurnDirection::Right);
    HMHoldingToManualTermination hold(fix("HOLD", 50.9, 9.7));
    hold.setHoldingTrack(200);
    hold.setLeftTurns(true);
    const Runway runway("RW27", latitudeFromDegrees(50.9), longitudeFromDegrees(9.7), 270,
                        units::Metres(3000), units::Metres(45), false, 0, 0, units::Feet(300), 300,
                        units::Feet(50), 0, 0, "", "");
    const double variationAtDme = model_.variationAt(dme) * Corvane::Geometry::kDegreesPerRadian;
    const struct {
        const char* kind;
        std::shared_ptr<Waypoint> leg;
        const char* pieces;
        std::function<void(const PathPiece&)> check;
    } cases[] = {
        {"fix", shared(fix("FIX", 50.9, 9.7)), "line", nullptr},
        {"hold", shared(hold), "hold",
         [](const PathPiece& piece) {
             const PathHold& drawn = std::get<PathHold>(piece);
             EXPECT_EQ(drawn.outboundTrackDegrees, 20);
             EXPECT_TRUE(drawn.leftTurns);
         }},
        {"runway", shared(runway), "runway",
         [](const PathPiece& piece) {
             const PathRunway& drawn = std::get<PathRunway>(piece);
             EXPECT_EQ(drawn.headingDegrees, 270);
             EXPECT_DOUBLE_EQ(drawn.lengthMetres, 3000);
         }},
        {"arc", shared(arc), "arc",
         [&](const PathPiece& piece) {
             const PathArc& drawn = std::get<PathArc>(piece);
             EXPECT_LT(drawn.centre.distanceTo(dme.position()).get(), 1e-9);
             EXPECT_DOUBLE_EQ(drawn.radiusNm, 10.0);
             EXPECT_NEAR(drawn.startRadialDegrees, 230.0 - variationAtDme, 1e-9);
             EXPECT_NEAR(drawn.endRadialDegrees, 320.0 - variationAtDme, 1e-9);
             EXPECT_EQ(drawn.direction, TurnDirection::Right);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        route_ = FlightRoute(&ppos_, &model_);
        // The last leg: no turn after it.
        pathThrough({shared(fix("A", 50.4, 9.2)), shared(fix("B", 50.75, 9.62)), c.leg});
        const DrawnPath pieces = piecesOf(2);
        ASSERT_EQ(kinds(pieces.pieces()), c.pieces);
        if (c.check)
            c.check(pieces.pieces().back());
    }
}

// Nothing is drawn on from a discontinuity (it lies at 0N 0E) or from a leg the crew ends (it ends 640 NM
// out): the path goes on at the fix after it, and no line runs from it back to the route.
TEST_F(WaypointDrawnPathTest, NothingIsDrawnOnFromADiscontinuityOrALegTheCrewEnds) {
    const struct {
        const char* kind;
        std::shared_ptr<Waypoint> leg;
    } cases[] = {
        {"discontinuity", shared(fix("DISCONTINUITY", 0.0, 0.0, "", WaypointRole::Discontinuity))},
        {"manual termination",
         shared(XMXCourseToManualTermination<5>("FM", latitudeFromDegrees(50.3), longitudeFromDegrees(8.0),
                                                fix("B", 50.3, 8.0), courseFromDegrees(90.0), "", ""))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        route_ = FlightRoute(&ppos_, &model_);
        const std::vector<PathPiece>& pieces =
            pathThrough({shared(fix("A", 50.0, 8.0)), shared(fix("B", 50.3, 8.0)), c.leg,
                         shared(fix("E", 50.3, 9.0)), shared(fix("F", 50.6, 9.0))});
        EXPECT_TRUE(route_.waypointAt(2).breaksDrawnPath());
        const LatLonPair start = route_.waypointAt(0).position(), afterIt = route_.waypointAt(3).position(),
                         last = route_.waypointAt(4).position();
        bool reachesLast = false;
        for (const PathPiece& piece : pieces) {
            const auto* line = std::get_if<PathLine>(&piece);
            if (line == nullptr)
                continue;
            // What the broken leg draws of its own turn out there stays out there.
            EXPECT_FALSE(line->from.distanceTo(start).get() > 100.0 &&
                         line->to.distanceTo(start).get() < 100.0)
                << "a line from the break back to the route";
            EXPECT_GT(line->to.distanceTo(afterIt).get(), 3.0) << "a line into the fix after the break";
            reachesLast = reachesLast || line->to.distanceTo(last).get() < 1e-9;
        }
        EXPECT_TRUE(reachesLast);
    }
}

} // namespace
} // namespace drawnpathtest
