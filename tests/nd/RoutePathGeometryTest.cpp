// The numbers behind the drawn flight-plan path, as tables: the screen angles of turn arcs and arc legs,
// and the holding scale.
#include "nd/RoutePathGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::TurnDirection;

namespace {

constexpr double radians = 3.141592653589793 / 180;

TEST(RoutePathGeometryTest, TurnArcsSweepFromWhereTheyBeginToWhereTheyEndTheWayTheyTurn) {
    const struct {
        double begins, ends;
        bool right, drawn;
        int start, sweep;
    } cases[] = {
        {180, 90, true, true, 180 * 16, -90 * 16},  // right turn from north: centre east, clockwise
        {270, 315, false, true, 270 * 16, 45 * 16}, // left turn from east: centre north, counter-clockwise
        {-90, 200, true, true, -90 * 16, -70 * 16}, // through east, clockwise
        {10, 250, false, true, 10 * 16, 240 * 16},  // the long way round, counter-clockwise
        {0, 269, false, true, 0, 269 * 16},
        {90, 90, true, true, 90 * 16, 0},
        {180, 269.9, true, false, 0, 0}, // 270.1 degrees clockwise: no turn flown
        {10, 350, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<SixteenthsArc> arc = turnArcBetween(c.begins, c.ends, c.right);
        ASSERT_EQ(arc.has_value(), c.drawn) << c.begins << " " << c.ends;
        if (!arc)
            continue;
        EXPECT_EQ(arc->start, c.start) << c.begins << " " << c.ends;
        EXPECT_NEAR(arc->sweep, c.sweep, 1) << c.begins << " " << c.ends;
    }
}

TEST(RoutePathGeometryTest, ArcLegsSweepBetweenTheirRadialsShortenedByTheNextTurn) {
    // An anticipation of 5 degrees of a 10-NM arc.
    const double fiveDegreesNm = 10 * 5 * radians;
    const struct {
        double startRadial, endRadial;
        TurnDirection direction;
        double anticipationNm, radiusNm;
        bool drawn;
        int start, sweep;
    } cases[] = {
        {90, 30, TurnDirection::Left, 0, 10, true, 360 * 16, 60 * 16},
        {30, 90, TurnDirection::Left, 0, 10, true, 420 * 16, 300 * 16},
        {30, 90, TurnDirection::Right, 0, 10, true, 420 * 16, -60 * 16},
        {90, 30, TurnDirection::Right, 0, 10, true, 360 * 16, -300 * 16},
        {90, 30, TurnDirection::Left, fiveDegreesNm, 10, true, 360 * 16, 55 * 16},
        {30, 90, TurnDirection::Right, fiveDegreesNm, 10, true, 420 * 16, -55 * 16},
        {180, 180, TurnDirection::Left, 0, 10, true, 270 * 16, 0},
        // No turn direction or no radius: nothing to draw, nothing undefined.
        {90, 30, TurnDirection::None, 0, 10, false, 0, 0},
        {90, 30, TurnDirection::Left, 1, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<SixteenthsArc> arc =
            arcLegArc(c.startRadial, c.endRadial, c.direction, c.anticipationNm, c.radiusNm);
        ASSERT_EQ(arc.has_value(), c.drawn) << c.startRadial << " " << c.endRadial;
        if (!arc)
            continue;
        EXPECT_EQ(arc->start, c.start) << c.startRadial << " " << c.endRadial;
        EXPECT_NEAR(arc->sweep, c.sweep, 1) << c.startRadial << " " << c.endRadial;
    }
}

TEST(RoutePathGeometryTest, AHoldKeepsItsSizeOnTheMapAtEveryRange) {
    const struct {
        double range;
        float scale;
    } cases[] = {{10, 9.0f},     {20, 4.5f},      {40, 2.25f},     {80, 1.125f},
                 {160, 0.5625f}, {320, 0.28125f}, {640, 0.140625f}};
    for (const auto& c : cases)
        EXPECT_NEAR(holdingPatternScale(c.range), c.scale, 1e-6) << c.range;
}

} // namespace
