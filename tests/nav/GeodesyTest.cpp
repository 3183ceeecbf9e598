// Angles, quantities and great-circle geodesy.
#include "nav/Angle.h"
#include "nav/LatLonPair.h"
#include "nav/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

using namespace Corvane::Geometry;
using Corvane::Navigation::destinationPoint;
using Corvane::Navigation::findRadialIntersection;
using Corvane::Navigation::intermediatePoint;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::radialIntersection;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Shorthand for the cases below. Latitude comes first, then longitude, both in degrees.
LatLonPair at(double latitudeDegrees, double longitudeDegrees) {
    return LatLonPair::fromDegrees(latitudeDegrees, longitudeDegrees);
}

// Runs the action and returns the message of the std::exception it throws. Only std::exception is
// caught, so any other thrown type escapes and fails the test.
template <class Action> std::string messageOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    // When nothing is thrown, the empty result never equals an expected message, so a value that
    // should be rejected but is accepted fails its comparison.
    return "";
}

// Signed difference in degrees, for comparing courses across north.
double courseErrorDegrees(double actualRadians, double expectedDegrees) {
    // Adding 540 keeps the fmod argument positive for courses in [0, 360) and shifts the result
    // into [-180, 180). For example, actual 359 and expected 1 give fmod(898, 360) - 180 = -2.
    double difference = std::fmod(actualRadians * kDegreesPerRadian - expectedDegrees + 540.0, 360.0) - 180.0;
    // Only the size of the error is returned, so callers test it against a one-sided bound.
    return std::fabs(difference);
}

} // namespace

TEST(AngleTest, RangeRulesOfEachKind) {
    EXPECT_DOUBLE_EQ(Angle<1>(kHalfPi).rad(), kHalfPi);
    EXPECT_DOUBLE_EQ(Angle<1>(-kHalfPi).rad(), -kHalfPi);
    EXPECT_DOUBLE_EQ(Angle<2>(-kPi).rad(), -kPi);
    EXPECT_DOUBLE_EQ(Angle<2>(kPi).rad(), kPi);
    // 1.5707963267949 lies just above pi/2, and the next literal lies just below -pi, so the
    // bounds accepted above are the exact limits.
    EXPECT_EQ(messageOf([] { Angle<1>(1.5707963267949); }), "Latitude must be between -Pi/2 and Pi/2");
    EXPECT_EQ(messageOf([] { Angle<2>(-3.1415926535898); }), "Longitude must be between -Pi and Pi");
    EXPECT_DOUBLE_EQ(Angle<0>(-7.5).rad(), -7.5); // relative angles are not checked
    // Courses wrap into [0, 2 pi) instead of throwing: -90 degrees becomes 270 and 720 becomes 0.
    EXPECT_DOUBLE_EQ(courseFromDegrees(-90).rad(), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(courseFromDegrees(720).rad(), 0.0);
    EXPECT_NEAR(headingFromDegrees(370).degrees(), 10.0, 1e-12);
    // Angle<3> wraps a finite negative value as courseFromDegrees does, yet the next test shows it
    // throws on non-finite input.
    EXPECT_DOUBLE_EQ(Angle<3>(-kHalfPi).rad(), 3 * kPi / 2);
    // Rounding must not leave a course at exactly 2 pi.
    EXPECT_LT(Angle<5>(-1e-17).rad(), kTwoPi);
}

TEST(AngleTest, NonFiniteValuesFailEveryRangeCheck) {
    // NaN and both infinities must throw from every checked kind, including the kinds that
    // otherwise wrap out-of-range values.
    for (double bad : {kNaN, kInfinity, -kInfinity}) {
        EXPECT_EQ(messageOf([=] { Angle<1>{bad}; }), "Latitude must be between -Pi/2 and Pi/2");
        EXPECT_EQ(messageOf([=] { Angle<2>{bad}; }), "Longitude must be between -Pi and Pi");
        EXPECT_EQ(messageOf([=] { Angle<3>{bad}; }), "Course must be between 0 and 2*Pi");
        EXPECT_EQ(messageOf([=] { Angle<5>{bad}; }), "Course must be between 0 and 2*Pi");
        EXPECT_EQ(messageOf([=] { Angle<6>{bad}; }), "Heading must be between 0 and 2*Pi");
        EXPECT_THROW(latitudeFromDegrees(bad), std::invalid_argument);
    }
}

TEST(AngleTest, SignedDifferenceAndDegreeArithmetic) {
    // The difference runs from the receiver to the argument the short way round: 350 to 10 is +20
    // through north, and the reverse is -20.
    EXPECT_NEAR(courseFromDegrees(350).signedDifference(courseFromDegrees(10)).degrees(), 20.0, 1e-9);
    EXPECT_NEAR(courseFromDegrees(10).signedDifference(courseFromDegrees(350)).degrees(), -20.0, 1e-9);
    // Exactly opposite courses give +180, not -180.
    EXPECT_NEAR(courseFromDegrees(90).signedDifference(courseFromDegrees(270)).degrees(), 180.0, 1e-9);
    // Magnetic to true and back (variation positive west).
    EXPECT_NEAR(courseDifference(courseFromDegrees(5), angleFromDegrees(7)).degrees(), 358.0, 1e-9);
    // 358 + 7 = 365 wraps to 5, undoing the line before, where 5 - 7 = -2 wraps to 358.
    EXPECT_NEAR(courseSum(courseFromDegrees(358), angleFromDegrees(7)).degrees(), 5.0, 1e-9);
    // The angle is subtracted, so a variation of -3 adds: 90 - (-3) = 93.
    EXPECT_NEAR(headingDifference(headingFromDegrees(90), angleFromDegrees(-3)).degrees(), 93.0, 1e-9);
    // floorMod takes the sign of the divisor, where std::fmod would give -1.
    EXPECT_DOUBLE_EQ(floorMod(-1.0, 360.0), 359.0);
}

TEST(UnitsTest, QuantitiesKeepTheirUnitAndConvertHeights) {
    units::NauticalMiles a(3.0), b(4.5);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= b);
    EXPECT_DOUBLE_EQ((a + b).m_rep, 7.5);
    EXPECT_DOUBLE_EQ((b * 2.0).m_rep, 9.0);
    // Feet convert to nautical miles through metres: 2000 ft is 609.6 m, which is then divided by
    // 1852.
    EXPECT_NEAR(units::toNauticalMiles(units::Feet(2000)).m_rep, 2000 * 0.3048 / 1852, 1e-15);
    EXPECT_DOUBLE_EQ(units::toMetres(units::Feet(1000)).m_rep, 304.8);
}

TEST(GeodesyTest, OneDegreeIsSixtyNauticalMiles) {
    // Latitudes stop at 88, so latitude + 1 stays in range. One degree along a meridian is 60 nm
    // wherever it is measured.
    for (double latitude : {-80.0, -45.0, -1.0, 0.0, 30.0, 60.0, 88.0}) {
        for (double longitude : {-179.0, -90.0, 0.0, 8.0, 120.0}) {
            EXPECT_NEAR(at(latitude, longitude).distanceTo(at(latitude + 1, longitude)).m_rep, 60.0, 1e-9)
                << latitude << " " << longitude;
        }
    }
    // A longitude past 180 is wrapped by 360 before the point is built, while 180 itself is
    // accepted, as AngleTest shows.
    for (double longitude : {-180.0, -100.0, 0.0, 45.0, 179.0})
        EXPECT_NEAR(at(0, longitude)
                        .distanceTo(at(0, longitude + 1 > 180 ? longitude + 1 - 360 : longitude + 1))
                        .m_rep,
                    60.0, 1e-9);
    // The short way across the antimeridian is used: 179.5 to -179.5 is one degree, not 359.
    EXPECT_NEAR(at(0, 179.5).distanceTo(at(0, -179.5)).m_rep, 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(at(50, 8).distanceTo(at(50, 8)).m_rep, 0.0);
}

TEST(GeodesyTest, CoursesThereAndBack) {
    struct Case {
        // course and back are initial true courses in degrees from the first point and from the
        // second; distance is in nautical miles.
        double lat1, lon1, lat2, lon2, course, back, distance;
    } cases[] = {
        {0, 0, 1, 1, 44.995636, 225.004364, 84.850660},
        {0, 0, -1, 1, 135.004364, 314.995636, 84.850660},
        {0, 0, -1, -1, 224.995636, 45.004364, 84.850660},
        {0, 0, 1, -1, 315.004364, 134.995636, 84.850660},
        {0, 0, 1, 0, 0, 180, 60},
        {0, 0, 0, 1, 90, 270, 60},
        {50, 8, 51, 9, 32.074708, 212.846370, 71.107817},
        {0, 179.5, 0, -179.5, 90, 270, 60},
        {10, -179.9, 10, 179.9, 270.017365, 89.982635, 11.817693},
        {-60, 170, -61, -170, 104.464472, 267.013918, 591.604394},
        {89.9427, 0, 0, 90, 90, 359.9427, 5400}, // just outside the pole rule
    };
    for (const Case& c : cases) {
        LatLonPair from = at(c.lat1, c.lon1), to = at(c.lat2, c.lon2);
        // courseErrorDegrees lets an expected course lie across north from the computed one, as
        // the back course 359.9427 can.
        EXPECT_LT(courseErrorDegrees(from.courseTo(to), c.course), 1e-5) << c.lat1 << "," << c.lon1;
        EXPECT_LT(courseErrorDegrees(to.courseTo(from), c.back), 1e-5) << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(from.distanceTo(to).m_rep, c.distance, 1e-5);
        // Projecting along the course for the distance comes back to the other point.
        EXPECT_LT(destinationPoint(from, from.courseTo(to), from.distanceTo(to)).distanceTo(to).m_rep, 1e-6);
        EXPECT_LT(destinationPoint(to, to.courseTo(from), to.distanceTo(from)).distanceTo(from).m_rep, 1e-6);
    }
}

// A leg's turn takes the distance to the next fix from the next leg's length, measured the other way
// round: the two must agree bit for bit, across the antimeridian and at every latitude.
TEST(GeodesyTest, DistancesAreTheSameBitsEitherWayRound) {
    // The grid runs from near one pole to near the other and around all longitudes, each start
    // paired with targets from 1e-7 to 151 degrees away.
    for (double lat1 = -89.5; lat1 <= 89.5; lat1 += 7.3)
        for (double lon1 = -180.0; lon1 < 180.0; lon1 += 11.9)
            for (const double step : {1e-7, 0.013, 0.75, 4.1, 37.0, 151.0}) {
                const LatLonPair from = at(lat1, lon1);
                // The step moves the second point east, wrapping past 180, and south by 0.61 of
                // the step, clamped to 89.9 degrees either side.
                const double lon2 = lon1 + step > 180.0 ? lon1 + step - 360.0 : lon1 + step;
                const LatLonPair to = at(std::clamp(lat1 - step * 0.61, -89.9, 89.9), lon2);
                const double there = from.distanceTo(to).m_rep, back = to.distanceTo(from).m_rep;
                // memcmp demands identical bits, which is stricter than any tolerance and also
                // tells -0.0 from 0.0. ASSERT stops at the first pair that differs.
                ASSERT_EQ(std::memcmp(&there, &back, sizeof there), 0) << lat1 << "," << lon1 << " " << step;
            }
}

TEST(GeodesyTest, CoursesAtThePoles) {
    for (double longitude : {-120.0, 0.0, 45.0, 179.0}) {
        // From 89.9428 degrees north up to the pole itself, the course to anywhere is due south
        // whatever the longitude; the southern cases mirror this with due north.
        EXPECT_DOUBLE_EQ(at(89.9428, longitude).courseTo(at(10, 30)).degrees(), 180.0);
        EXPECT_DOUBLE_EQ(at(90, longitude).courseTo(at(-10, 30)).degrees(), 180.0);
        EXPECT_DOUBLE_EQ(at(-89.9428, longitude).courseTo(at(10, 30)).degrees(), 0.0);
        // Towards a point at 89.95 degrees the course is due north, or due south for the southern
        // point, from a start well away from the pole.
        EXPECT_DOUBLE_EQ(at(10, 30).courseTo(at(89.95, longitude)).degrees(), 0.0);
        EXPECT_DOUBLE_EQ(at(10, 30).courseTo(at(-89.95, longitude)).degrees(), 180.0);
        // The pole's reach ends at 89.9427 degrees (cosine 0.001): just inside it the course is computed.
        EXPECT_NE(at(89.9427, longitude).courseTo(at(10, 30)).degrees(), 180.0);
        EXPECT_NE(at(-89.9427, longitude).courseTo(at(10, 30)).degrees(), 0.0);
        EXPECT_NE(at(10, 30).courseTo(at(89.9427, longitude)).degrees(), 0.0);
    }
}

TEST(GeodesyTest, DestinationPointsWrapAndStayInRange) {
    struct Case {
        // Course in degrees, distance in nautical miles, expected position in degrees.
        double lat, lon, course, distance, expectedLat, expectedLon;
    } cases[] = {
        {0, 179.9, 90, 12, 0, -179.9},
        {0, -179.9, 270, 12, 0, 179.9},
        {0, 0, 0, 60, 1, 0},
        {0, 0, 180, 60, -1, 0},
        {0, 0, 90, 60, 0, 1},
        {0, 0, 270, 60, 0, -1},
        {89.5, 0, 0, 60, 89.5, -180}, // over the pole onto the other meridian
        {-89.5, 90, 180, 60, -89.5, -90},
        // A hair west of the antimeridian: rounding would give +180, which is outside the range.
        {0, -180, 270, 1e-12, 0, -180},
        {0, -180, 270, 2e-12, 0, -180},
    };
    for (const Case& c : cases) {
        // In the pole case, 60 nm is one degree: half of it climbs to the pole and half descends
        // the far meridian, landing at 89.5 on the 180 meridian.
        LatLonPair reached = destinationPoint(at(c.lat, c.lon), courseFromDegrees(c.course), c.distance);
        // The reached point is compared by distance, so -180 and 180 count as the same meridian.
        EXPECT_LT(reached.distanceTo(at(c.expectedLat, c.expectedLon)).m_rep, 1e-6) << c.lat << "," << c.lon;
        // +180 is accepted by at() but never returned here, not even for the tiny westward steps
        // from -180.
        EXPECT_GE(reached.lon_.rad(), -kPi);
        EXPECT_LT(reached.lon_.rad(), kPi);
    }
}

TEST(GeodesyTest, EqualityWithinFiveHundredthsOfAMile) {
    LatLonPair here = at(50, 8);
    // 1.0 is a course in radians passed straight through. A point 0.0499 nm away still compares
    // equal; one 0.06 nm away does not.
    EXPECT_TRUE(here == destinationPoint(here, 1.0, 0.0499));
    EXPECT_TRUE(here != destinationPoint(here, 1.0, 0.06));
}

TEST(GeodesyTest, RadialIntersections) {
    LatLonPair p1 = at(0, 0), p2 = at(0, 1);
    LatLonPair meet = radialIntersection(p1, courseFromDegrees(45), p2, courseFromDegrees(315));
    EXPECT_LT(meet.distanceTo(at(0.4999937, 0.5000127)).m_rep, 1e-4);
    EXPECT_LT(courseErrorDegrees(p1.courseTo(meet), 45), 1e-6);
    // The course back from the second origin is held only to 0.01 degrees, against 1e-6 for the
    // first.
    EXPECT_LT(courseErrorDegrees(p2.courseTo(meet), 315), 0.01);

    // Where there is no intersection, radialIntersection throws why and findRadialIntersection, for
    // callers to whom no intersection is an ordinary answer, gives none.
    struct Case {
        const char* name;
        LatLonPair second;
        double firstCourseDegrees, secondCourseDegrees;
        const char* message; // none: they meet
    };
    const Case cases[] = {
        {"meeting", p2, 45, 315, nullptr},
        {"along one line", p2, 90, 270, "infinity of intersections"},
        {"diverging", p2, 45, 135, "intersection ambiguous"},
        {"far apart", at(0, 10), 30, 330, "projection error too large"},
        {"behind both origins", p2, 225, 135, "intersection ambiguous"},
        {"parallel", p2, 0, 0, "intersection ambiguous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double course1 = courseFromDegrees(c.firstCourseDegrees),
                     course2 = courseFromDegrees(c.secondCourseDegrees);
        // Starting null means the meeting case's check that it is still null never reads an
        // uninitialised pointer.
        const char* why = nullptr;
        const std::optional<LatLonPair> found = findRadialIntersection(p1, course1, c.second, course2, &why);
        if (c.message == nullptr) {
            EXPECT_EQ(why, nullptr);
            ASSERT_TRUE(found.has_value());
            // The throwing variant must give exactly the same coordinates, compared as doubles
            // with no tolerance.
            const LatLonPair thrown = radialIntersection(p1, course1, c.second, course2);
            EXPECT_EQ(found->lat_.rad(), thrown.lat_.rad());
            EXPECT_EQ(found->lon_.rad(), thrown.lon_.rad());
        } else {
            EXPECT_FALSE(found.has_value());
            // The same text must appear both as the exception message and through the why pointer,
            // compared by content.
            EXPECT_EQ(messageOf([&] { radialIntersection(p1, course1, c.second, course2); }), c.message);
            ASSERT_NE(why, nullptr);
            EXPECT_STREQ(why, c.message);
        }
    }
}

TEST(GeodesyTest, IntermediatePoints) {
    LatLonPair a = at(50, 8), b = at(51, 10);
    EXPECT_LT(intermediatePoint(a, b, 0.0).distanceTo(a).m_rep, 1e-9);
    EXPECT_LT(intermediatePoint(a, b, 1.0).distanceTo(b).m_rep, 1e-9);
    LatLonPair middle = intermediatePoint(a, b, 0.5);
    EXPECT_NEAR(middle.distanceTo(a).m_rep, a.distanceTo(b).m_rep / 2, 1e-9);
    EXPECT_NEAR(middle.distanceTo(b).m_rep, a.distanceTo(b).m_rep / 2, 1e-9);
    // The midpoint across the antimeridian lies on the 180 meridian, with either sign, so only the
    // magnitude is checked.
    LatLonPair across = intermediatePoint(at(0, 179.5), at(0, -179.5), 0.5);
    EXPECT_NEAR(std::fabs(across.lon_.degrees()), 180.0, 1e-9);
    // Coincident points define no great circle: the result is the point itself, not NaN.
    EXPECT_LT(intermediatePoint(a, a, 0.5).distanceTo(a).m_rep, 1e-12);
}

TEST(GeodesyTest, IntermediatePointsOfAntipodesGoDueNorth) {
    struct Case {
        double lat, lon;
    } cases[] = {{0, 0}, {50, 8}, {-33.9, 151.2}, {89.99, -120}, {-45, 180}, {10, -179.99}};
    // Half the circumference at 60 nm per degree: 180 x 60 = 10800.
    const double halfCircumferenceNm = 10800.0;
    for (const Case& c : cases) {
        const LatLonPair p1 = at(c.lat, c.lon);
        // Latitude is negated and longitude moved by 180 toward the valid range, so (-45, 180)
        // gives (45, 0) and (0, 0) gives (0, 180).
        const LatLonPair exact = at(-c.lat, c.lon > 0 ? c.lon - 180 : c.lon + 180);
        // The antipode as a database would give it, a few millimetres off.
        const LatLonPair nearly = destinationPoint(exact, 1.0, 1e-6);
        for (const LatLonPair& p2 : {exact, nearly}) {
            for (double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                SCOPED_TRACE(::testing::Message() << c.lat << "," << c.lon << " fraction " << fraction);
                const LatLonPair point = intermediatePoint(p1, p2, fraction);
                // The expected point lies due north of p1 at that fraction of half the
                // circumference, for both the exact and the nearly antipodal end.
                const LatLonPair expected = destinationPoint(p1, 0.0, fraction * halfCircumferenceNm);
                EXPECT_LT(point.distanceTo(expected).m_rep, 1e-6);
                EXPECT_NEAR(point.distanceTo(p1).m_rep, fraction * halfCircumferenceNm, 1e-3);
            }
            // Fraction 1 of the due-north path is the exact antipode, so the nearly antipodal end
            // is met only within 0.05 nm.
            EXPECT_LT(intermediatePoint(p1, p2, 1.0).distanceTo(p2).m_rep, 0.05);
        }
    }
    // Points far enough from antipodal keep their own great circle: ten metres off, the midpoint lies
    // a quarter of the way round on both sides.
    const LatLonPair p1 = at(0, 0), p2 = at(0.0001, 180);
    const LatLonPair middle = intermediatePoint(p1, p2, 0.5);
    // Both halves must be equal to 1e-3 nm, the tolerance used for distances from p1 above.
    EXPECT_NEAR(middle.distanceTo(p1).m_rep, p1.distanceTo(p2).m_rep / 2, 1e-3);
    EXPECT_NEAR(middle.distanceTo(p2).m_rep, p1.distanceTo(p2).m_rep / 2, 1e-3);
}

TEST(GeodesyTest, PositionTexts) {
    struct Case {
        double lat, lon;
        // Text is a hemisphere letter, zero-padded degrees (two digits for latitude, three for
        // longitude) and minutes to one decimal.
        const char* text;
    } cases[] = {
        {51.5, -0.45, "N51\26030.0W000\26027.0"},
        {0, 0, "S00\26000.0W000\26000.0"},
        {2.3, 2.3, "N02\26018.0E002\26018.0"},
        {-33.8688, 151.2093, "S33\26052.1E151\26012.5"},
        {10.99999, -179.99999, "N10\26059.9W179\26059.9"},
        {-0.05, 0.05, "S00\26003.0E000\26003.0"},
        {47.45, -122.31, "N47\26027.0W122\26018.6"},
        // Whole degrees that come back from radians a hair below themselves still print whole.
        {15, -30, "N15\26000.0W030\26000.0"},
        {-60, 120, "S60\26000.0E120\26000.0"},
        {30, -120, "N30\26000.0W120\26000.0"},
    };
    // Minutes are cut, not rounded: 10.99999 gives 59.9994 minutes, printed 59.9, and 151.2093
    // gives 12.558, printed 12.5. Zero prints as S and W, while 0.05 prints E.
    for (const Case& c : cases)
        EXPECT_EQ(at(c.lat, c.lon).text(), c.text) << c.lat << "," << c.lon;
}
