// The azimuthal-equidistant projection: the fixed cases, and points about centres at every latitude
// and across the antimeridian projected and then found again from their pixels.
#include "nd/MapProjection.h"

#include "nav/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::LatLonPair;

namespace {

// This literal is used for degree-to-radian conversion and for wrapping the back-computed course.
constexpr double pi = 3.141592653589793;

TEST(MapProjectionTest, ScaleFollowsRangeAndPixels) {
    // The scale is pixels per range: 200 / 100 gives 2, 320 / 40 gives 8, and 314 / 10 gives 31.4.
    MapProjection projection(100);
    EXPECT_DOUBLE_EQ(projection.scale_, 2.0);
    EXPECT_EQ(projection.pixels_per_range_, 200);
    projection.configure(LatLonPair::fromDegrees(10, 20), 40, 320);
    EXPECT_DOUBLE_EQ(projection.scale_, 8.0);
    EXPECT_DOUBLE_EQ(projection.range_, 40.0);
    projection.configure(LatLonPair::fromDegrees(10, 20), 10, 314);
    EXPECT_DOUBLE_EQ(projection.scale_, 31.4);
}

TEST(MapProjectionTest, TenMilesNorthAndEastAtTenMilesRangeAre314Pixels) {
    MapProjection projection(100);
    const LatLonPair centre = LatLonPair::fromDegrees(47.4, -122.3);
    projection.configure(centre, 10, 314);
    const struct {
        double courseDegrees;
        double x, y;
    } cases[] = {{0, 0, 314}, {90, 314, 0}, {180, 0, -314}, {270, -314, 0}, {45, 222.03, 222.03}};
    for (const auto& c : cases) {
        const MapPoint point = projection.projectPosition(
            Corvane::Navigation::destinationPoint(centre, c.courseDegrees * pi / 180, 10));
        EXPECT_NEAR(point.x, c.x, 0.01) << c.courseDegrees;
        EXPECT_NEAR(point.y, c.y, 0.01) << c.courseDegrees;
    }
    const MapPoint atCentre = projection.projectPosition(centre);
    EXPECT_EQ(atCentre.x, 0.0);
    EXPECT_EQ(atCentre.y, 0.0);
    // Ten arc-minutes of latitude are 10 NM north, so at scale 31.4 the waypoint projects to y ≈
    // 314.
    const Corvane::Navigation::Waypoint waypoint("NORTH",
                                                 Corvane::Geometry::latitudeFromDegrees(47.4 + 10.0 / 60),
                                                 Corvane::Geometry::longitudeFromDegrees(-122.3), "", "");
    EXPECT_NEAR(projection.projectWaypoint(waypoint).y, 314, 0.01);
}

// Forward: the pixels lie at the great-circle distance times the scale in the direction of the
// initial course. Back: going that course and distance from the centre reaches the point again.
TEST(MapProjectionTest, PointsProjectedAboutCentresEverywhereAreFoundAgainFromTheirPixels) {
    MapProjection projection(100);
    const double centres[][2] = {{0, 0},      {47.45, -122.31}, {-33.9, 151.2},
                                 {65, 179.9}, {-65, -179.9},    {80, 10}};
    const double courses[] = {0, 30, 95, 180, 250, 359};
    const double distances[] = {0.5, 20, 160, 600};
    for (const auto& c : centres) {
        const LatLonPair centre = LatLonPair::fromDegrees(c[0], c[1]);
        // A range of 160 with 320 pixels gives a scale of 2, which is the factor in the distance
        // check below.
        projection.configure(centre, 160, 320);
        for (double course : courses)
            for (double distance : distances) {
                const LatLonPair point =
                    Corvane::Navigation::destinationPoint(centre, course * pi / 180, distance);
                const MapPoint pixels = projection.projectPosition(point);
                SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1] << " " << course << " " << distance);
                EXPECT_NEAR(std::hypot(pixels.x, pixels.y), distance * 2.0, 1e-3);
                // The arguments are (x, y) rather than (y, x), so the angle is measured clockwise
                // from north. A negative result is shifted into [0, 2π) before it is used as a
                // course.
                const double back = std::atan2(pixels.x, pixels.y);
                const LatLonPair found =
                    Corvane::Navigation::destinationPoint(centre, back < 0 ? back + 2 * pi : back,
                                                          std::hypot(pixels.x, pixels.y) / projection.scale_);
                EXPECT_LT(found.distanceTo(point).get(), 1e-3);
            }
    }
}

} // namespace
