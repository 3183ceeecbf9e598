// The vertices the primitives and the compass generate, as tables: counts, first and last points,
// radii, directions, and what too few points or an unusable radius give.
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VorlundQ8;

namespace {

// Radians per degree; dividing radians by it gives degrees.
constexpr double degrees = 3.141592653589793 / 180;

// Angle in degrees, counter-clockwise from +x, of one vertex of an interleaved x,y array about (x,
// y). atan2 results below -1e-3 gain 360, so -90 reads 270, while a rounding error just under zero
// stays near 0 rather than near 360.
double angleOf(const std::vector<float>& xy, size_t vertex, float x, float y) {
    double angle = std::atan2(xy[2 * vertex + 1] - y, xy[2 * vertex] - x) / degrees;
    return angle < -1e-3 ? angle + 360 : angle;
}

// The table is 10 × sqrt(radius), truncated. Radius 15 gives 38.7, so 38, and 0.009 gives 0.95, so
// 0. Zero, negative and NaN radii also give 0.
TEST(VertexTablesTest, AutomaticCountIsTenTimesTheRootOfTheRadius) {
    const struct {
        float radius;
        int count;
    } cases[] = {{4, 20}, {7, 26},     {15, 38}, {312, 176}, {78.625f, 88},
                 {0, 0},  {0.009f, 0}, {-1, 0},  {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(automaticVertexCount(c.radius), c.count) << c.radius;
    // A radius far off the display still asks for a bounded buffer.
    EXPECT_EQ(automaticVertexCount(1e12f), 10000);
}

// Radius 7 gives the automatic 26 vertices. Vertex k sits at k × 360/26 degrees, starting at (107,
// 50).
TEST(VertexTablesTest, CircleRunsCounterClockwiseFromItsRightmostPoint) {
    const std::vector<float> circle = circleVertices(100, 50, 7, automaticSegments);
    ASSERT_EQ(circle.size(), 2u * 26);
    EXPECT_FLOAT_EQ(circle[0], 107);
    EXPECT_FLOAT_EQ(circle[1], 50);
    for (size_t k = 0; k < 26; ++k) {
        EXPECT_NEAR(std::hypot(circle[2 * k] - 100, circle[2 * k + 1] - 50), 7, 1e-4) << k;
        EXPECT_NEAR(angleOf(circle, k, 100, 50), k * 360.0 / 26, 1e-3) << k;
    }
    // An explicit count is a vertex count: 13 gives 13 x,y pairs.
    EXPECT_EQ(circleVertices(0, 0, 5, 13).size(), 26u);
    // Nothing to draw, rather than a division by zero or a negative buffer.
    for (int count : {0, -2, -7})
        EXPECT_TRUE(circleVertices(0, 0, 5, count).empty()) << count;
    EXPECT_TRUE(circleVertices(0, 0, INFINITY, 12).empty());
}

// Point counts are either the automatic ones (31 for radius 10, 88 for 78.625) or the explicit
// count. A negative sweep runs clockwise: 90 − 180 ends at 270, and 350 + 20 wraps to 10.
TEST(VertexTablesTest, ArcsRunFromStartThroughTheSweep) {
    const struct {
        float x, y, radius, start, sweep;
        int count;
        size_t points;
        double first, last;
    } cases[] = {
        {250, 93.5f, 78.625f, 10, 160, automaticSegments, 88, 10, 170}, // a weather range arc
        {250, 200, 10, 90, -180, automaticSegments, 31, 90, 270},       // clockwise through 180
        {250, 93.5f, 10, 180, -270, automaticSegments, 31, 180, 270},   // the trend arc's right turn
        {0, 0, 100, 350, 20, 3, 3, 350, 10},                            // across north-east
    };
    for (const auto& c : cases) {
        const std::vector<float> arc = arcVertices(c.x, c.y, c.radius, c.start, c.sweep, c.count);
        ASSERT_EQ(arc.size(), 2 * c.points) << c.start;
        EXPECT_NEAR(angleOf(arc, 0, c.x, c.y), c.first, 1e-3) << c.start;
        EXPECT_NEAR(angleOf(arc, c.points - 1, c.x, c.y), c.last, 2e-3) << c.start;
        for (size_t k = 0; k < c.points; ++k)
            EXPECT_NEAR(std::hypot(arc[2 * k] - c.x, arc[2 * k + 1] - c.y), c.radius, c.radius * 1e-5) << k;
    }
    // Fewer than two segments draw nothing: one step of the whole sweep is no arc.
    for (int count : {2, 1, 0, -3})
        EXPECT_TRUE(arcVertices(0, 0, 50, 0, 90, count).empty()) << count;
    // Radius 0.01 asks for 10 × 0.1 = 1 vertex, too few for an arc.
    EXPECT_TRUE(arcVertices(0, 0, 0.01f, 0, 90, automaticSegments).empty());
    EXPECT_TRUE(arcVertices(0, 0, 50, NAN, 90, 10).empty());
}

// 72 ticks, 5 degrees apart, running counter-clockwise from straight up, with 4 floats each: outer
// x, y, then inner x, y. About (312, 312) the outer ends lie at radius 312. Long ticks run 18
// inwards (tick 0 goes from y 624 to 606); short ones end at radius 302.
TEST(VertexTablesTest, CompassTicksAreLongEveryTenDegreesAndShortBetween) {
    const std::vector<float>& arc = expandedArcTicks();
    ASSERT_EQ(arc.size(), 72u * 4);
    const struct {
        int tick;
        float outerX, outerY, innerX, innerY;
    } cases[] = {
        {0, 312, 624, 312, 606},                                                 // straight up, long
        {1, 284.807f, 622.813f, 312 - 0.0871557f * 302, 312 + 0.9961947f * 302}, // 5 degrees left, short
        {18, 0, 312, 18, 312}, // 90 degrees counter-clockwise: pointing left
        {36, 312, 0, 312, 18}, // straight down
    };
    for (const auto& c : cases) {
        const float* tick = &arc[4 * c.tick];
        EXPECT_NEAR(tick[0], c.outerX, 0.01) << c.tick;
        EXPECT_NEAR(tick[1], c.outerY, 0.01) << c.tick;
        EXPECT_NEAR(tick[2], c.innerX, 0.01) << c.tick;
        EXPECT_NEAR(tick[3], c.innerY, 0.01) << c.tick;
    }
    // The rose uses the same layout; tick 1's inner end lies 153 from a centre at y 200.
    const std::vector<float>& rose = centredRoseTicks();
    EXPECT_NEAR(rose[1], 360, 1e-4);
    EXPECT_NEAR(rose[3], 345, 1e-4);
    EXPECT_NEAR(rose[7], 200 + 153 * std::cos(5 * degrees), 1e-3);
}

// Results lie in [0, 360), and NaN falls back to 0.
TEST(VertexTablesTest, DirectionsAreNormalisedIntoOneTurn) {
    const double cases[][2] = {{0, 0}, {359.5, 359.5}, {360, 0}, {-10, 350}, {725, 5}, {-720, 0}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(normalisedDegrees(c[0]), c[1]) << c[0];
}

// Each outline pins only its vertex count and first vertex. headingMarker's first flag moves the
// first y from 406 to 360; its second cuts 7 vertices to 5 and moves x to 240.
TEST(VertexTablesTest, MarkersAndPointersHaveTheirVertices) {
    const struct {
        Outline outline;
        int vertices;
        float firstX, firstY;
    } cases[] = {
        {headingMarker(false, false), 7, 250, 406}, {headingMarker(true, false), 7, 250, 360},
        {headingMarker(false, true), 5, 240, 406},  {headingMarker(true, true), 5, 240, 360},
        {singlePointerHead(false), 6, 250, 390},    {singlePointerTail(true), 5, 250, 70},
        {doublePointerHead(true), 9, 250, 363},     {doublePointerTail(false), 10, 250, -150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outline.vertexCount, c.vertices);
        EXPECT_EQ(c.outline.vertices[0], c.firstX);
        EXPECT_EQ(c.outline.vertices[1], c.firstY);
    }
    EXPECT_EQ(singlePointerHead(true).indexCount, 8);
}

} // namespace
