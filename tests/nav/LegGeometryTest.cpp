// End points of the legs that end where something happens, near 50N 8E with the shipped magnetic model.
#include "nav/WaypointClassRegistry.h"
#include "tests/kit/ShippedFiles.h"

#include "nav/ComputedLeg.h"
#include "nav/MagneticVariation.h"
#include "tests/kit/LegPlanted.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

const double kFeetToNm = 0.3048 / 1852.0;

class LegGeometryTest : public ::testing::Test {
protected:
    LegGeometryTest() : model_(testkit::shippedMagneticModel()) {
        state_.magnetic_model_ = &model_;
        state_.ppos_ = &ppos_;
        state_.magnetic_variation_ = angleFromDegrees(-0.5);
    }

    static Waypoint waypoint(const std::string& ident, const LatLonPair& position) {
        return Waypoint(ident, position.lat_, position.lon_, "", "");
    }
    static Navaid dme(const std::string& ident, const LatLonPair& position) {
        return Navaid(ident, position.lat_, position.lon_, 113900, false, true, false, true, 130, 500, false,
                      "", "");
    }
    double variation(const Waypoint& at) { return model_.variationAt(at); }
    // The point 10 NM out on a magnetic radial of the station.
    LatLonPair onRadial(const Navaid& station, double radialDegrees) {
        return destinationPoint(station.position(),
                                courseDifference(courseFromDegrees(radialDegrees), variation(station)), 10);
    }
    // A 10 NM DME arc flown to the left between two magnetic radials, ending on the final one.
    AFArcToFix leftDmeArc(const Navaid& station, double startRadial, double finalRadial) {
        LatLonPair end = onRadial(station, finalRadial);
        AFArcToFix arc("AF", end.lat_, end.lon_, end.lat_, end.lon_, station, courseFromDegrees(startRadial),
                       10, courseFromDegrees(finalRadial), "", "");
        arc.setTurnRestriction(TurnDirection::Left);
        return arc;
    }
    // A true course as the magnetic course a procedure would give, with the variation at `at`.
    Angle<5> magnetic(double trueCourse, const Waypoint& at) { return courseSum(trueCourse, variation(at)); }
    Angle<5> magneticFromDegrees(double trueDegrees, const Waypoint& at) {
        return magnetic(courseFromDegrees(trueDegrees), at);
    }

    MagneticVariation model_;
    Waypoint ppos_ = waypoint("PPOS", LatLonPair::fromDegrees(50, 8));
    AircraftState state_;
    Waypoint previous_ = waypoint("PREV", LatLonPair::fromDegrees(50, 8));
};

double courseError(double actual, double expected) {
    return std::fabs(Angle<5>(actual).signedDifference(expected));
}

} // namespace

TEST_F(LegGeometryTest, TheFixtureHasAVariation) {
    // About half a degree east here in 2005: small, but enough to show a sign error.
    EXPECT_NEAR(variation(previous_) * kDegreesPerRadian, -0.48, 0.05);
}

TEST_F(LegGeometryTest, FixToAltitudeOnTheActiveLegClimbsAtTheAircraftsFlightPath) {
    Waypoint fix = waypoint("FIX", LatLonPair::fromDegrees(49.9, 7.9));
    FAFixToAltitude leg("FA", fix.latitude(), fix.longitude(), fix, nullptr, courseFromDegrees(250), 3000, "",
                        "");
    struct Case {
        double altitudeFt, groundSpeedKt, verticalSpeedFpm;
        AltitudeRestriction restrictionType;
        double distanceNm;
    } cases[] = {
        // About 3.34 NM.
        {1000, 150, 1500, AltitudeRestriction::At,
         2000 * kFeetToNm / std::sin(1500 / 150 / 101.26859142607172)},
        {1000, 150, 1500, AltitudeRestriction::AtOrAbove,
         2000 * kFeetToNm / std::sin(1500 / 150 / 101.26859142607172)},
        {1000, 250, 300, AltitudeRestriction::At, 15.0}, // shallow: 15 NM at most
        {1000, 60, 1500, AltitudeRestriction::At,
         2000 * kFeetToNm / std::sin(5 * kPi / 180)}, // slow: 5 degrees
        {1000, 150, 0, AltitudeRestriction::At,
         2000 * kFeetToNm / std::sin(5 * kPi / 180)},           // level: 5 degrees
        {3500, 150, 1500, AltitudeRestriction::At, 0.1},        // already above: 0.1 NM ahead
        {1000, 150, 1500, AltitudeRestriction::AtOrBelow, 0.1}, // "at or below" is met already
        // Descending.
        {1000, 150, -1500, AltitudeRestriction::At,
         2000 * kFeetToNm / std::sin(1500 / 150 / 101.26859142607172)},
    };
    for (const Case& c : cases) {
        state_.altitude_ft_ = c.altitudeFt;
        state_.ground_speed_kt_ = c.groundSpeedKt;
        state_.vertical_speed_fpm_ = c.verticalSpeedFpm;
        leg.setAltitudeRestrictionType(c.restrictionType);
        leg.computeLeg(true, &state_, &previous_, nullptr);
        EXPECT_NEAR(ppos_.distanceTo(leg).m_rep, c.distanceNm, 1e-6)
            << c.altitudeFt << " ft " << c.verticalSpeedFpm;
        EXPECT_LT(courseError(ppos_.courseTo(leg),
                              courseDifference(courseFromDegrees(250), state_.magnetic_variation_)),
                  1e-6);
    }
    EXPECT_NEAR(ppos_.distanceTo(leg).m_rep, 3.34, 0.005);
    EXPECT_TRUE(leg.restriction().overfly_restriction_);
    EXPECT_EQ(leg.estimated().altitude_ft_.m_rep, 3000);
}

TEST_F(LegGeometryTest, FixToAltitudeNotYetActiveClimbsFromThePreviousEstimateAtFiveDegrees) {
    Waypoint fix = waypoint("FIX", LatLonPair::fromDegrees(49.9, 7.9));
    FAFixToAltitude leg("FA", fix.latitude(), fix.longitude(), fix, nullptr,
                        magneticFromDegrees(300, previous_), 3000, "", "");
    previous_.setEstimated(withField(previous_.estimated(), &Metadata::altitude_ft_, 1000));
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(fix.distanceTo(leg).m_rep, 2000 * kFeetToNm / std::sin(5 * kPi / 180), 1e-6); // about 3.77 NM
    EXPECT_LT(courseError(fix.courseTo(leg), courseFromDegrees(300)), 1e-6);

    leg.setAltitudeRestrictionType(AltitudeRestriction::AtOrBelow);
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(fix.distanceTo(leg).m_rep, 0.1, 1e-9);

    // Without a previous waypoint there is no estimate to climb from: 0.1 NM past the fix, on the
    // course made true with the variation at the fix.
    leg.setAltitudeRestrictionType(AltitudeRestriction::At);
    LegPlanted::course(leg) = magneticFromDegrees(300, fix);
    leg.computeLeg(false, &state_, nullptr, nullptr);
    EXPECT_NEAR(fix.distanceTo(leg).m_rep, 0.1, 1e-9);
    EXPECT_LT(courseError(fix.courseTo(leg), courseFromDegrees(300)), 1e-6);
}

TEST_F(LegGeometryTest, CourseToAltitude) {
    XAXCourseToAlt<5> leg("CA", latitudeFromDegrees(50), longitudeFromDegrees(8), courseFromDegrees(90), 3000,
                          "", "");
    state_.altitude_ft_ = 1000;
    state_.ground_speed_kt_ = 150;
    state_.vertical_speed_fpm_ = 1500;
    leg.computeLeg(true, &state_, &previous_, nullptr);
    EXPECT_NEAR(ppos_.distanceTo(leg).m_rep, 2000 * kFeetToNm / std::sin(1500 / 150 / 101.26859142607172),
                1e-6);
    // Already above the target: the leg ends where the aircraft is.
    state_.altitude_ft_ = 3500;
    leg.computeLeg(true, &state_, &previous_, nullptr);
    EXPECT_LT(ppos_.distanceTo(leg).m_rep, 1e-9);

    // Not active: from the previous waypoint's estimate at 5 degrees, whatever the restriction type.
    previous_.setEstimated(withField(previous_.estimated(), &Metadata::altitude_ft_, 1000));
    leg.setAltitudeRestrictionType(AltitudeRestriction::AtOrBelow);
    LegPlanted::course(leg) = magneticFromDegrees(90, previous_);
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(previous_.distanceTo(leg).m_rep, 3.77, 0.01);
    EXPECT_LT(courseError(previous_.courseTo(leg), courseFromDegrees(90)), 1e-6);
    EXPECT_TRUE(leg.restriction().overfly_restriction_);
}

TEST_F(LegGeometryTest, CourseToAltitudeNotYetActiveStartsFromTheAltitudeExpectedThere) {
    // A climb to 413 ft (a missed approach) with the aircraft at 15,000 ft: the previous waypoint's
    // estimate is the aircraft's altitude, and the climb ends at once rather than 27.5 NM out. After a
    // runway or an airport the climb starts from its elevation, whatever the estimate says.
    state_.altitude_ft_ = 15000;
    Runway runway("34R", previous_.latitude(), previous_.longitude(), 342, 3000, 45, true, 110300, 342, 300,
                  300, 50, 1, 0, "", "");
    Airport airport("KTST", previous_.latitude(), previous_.longitude(), 350, 18000, 18000, 3000, "", "");
    struct Case {
        const char* previous;
        Waypoint* start;
        double targetFt, expectedNm;
    };
    const Case cases[] = {{"fix", &previous_, 413, 0.0},
                          {"fix", &previous_, 16000, 1000 * kFeetToNm / std::sin(5 * kRadiansPerDegree)},
                          {"runway", &runway, 413, 113 * kFeetToNm / std::sin(5 * kRadiansPerDegree)},
                          {"airport", &airport, 413, 63 * kFeetToNm / std::sin(5 * kRadiansPerDegree)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.targetFt << " ft");
        c.start->setEstimated(withField(c.start->estimated(), &Metadata::altitude_ft_, 15000));
        XAXCourseToAlt<6> leg("VA", latitudeFromDegrees(0), longitudeFromDegrees(0), headingFromDegrees(90),
                              c.targetFt, "", "");
        leg.computeLeg(false, &state_, c.start, nullptr);
        EXPECT_NEAR(c.start->distanceTo(leg).m_rep, c.expectedNm, 1e-6);
    }
}

TEST_F(LegGeometryTest, CourseToDmeDistanceStepsAndFreezes) {
    Navaid station = dme("DME", LatLonPair::fromDegrees(50.2, 8.3));
    Waypoint start = waypoint("START", destinationPoint(station.position(), courseFromDegrees(200), 12.2));
    Angle<5> towards = magnetic(start.courseTo(station), start);
    XDXCourseToDMEDist<5> leg("CD", start.latitude(), start.longitude(), station, towards, 10, "", "");
    leg.computeLeg(false, &state_, &start, nullptr);
    // Inbound from 12.2 NM: the first half-mile step inside 10 NM is 2.5 NM along.
    EXPECT_NEAR(start.distanceTo(leg).m_rep, 2.5, 1e-9);
    EXPECT_NEAR(station.distanceTo(leg).m_rep, 9.7, 0.01);
    EXPECT_TRUE(leg.isComputed());

    // Flying it: within 0.8 NM of the distance the end point no longer moves.
    const LatLonPair frozen = leg.position();
    ppos_.setPosition(destinationPoint(station.position(), courseFromDegrees(200), 10.6));
    leg.computeLeg(true, &state_, &start, nullptr);
    EXPECT_LT(leg.position().distanceTo(frozen).m_rep, 1e-12);
    ppos_.setPosition(destinationPoint(station.position(), courseFromDegrees(200), 11.0));
    leg.computeLeg(true, &state_, &start, nullptr);
    EXPECT_NEAR(ppos_.distanceTo(leg).m_rep, 1.5, 1e-6);

    // Outbound from 5 NM to 10 NM, and a course that never crosses: 49.5 NM out.
    Waypoint near = waypoint("NEAR", destinationPoint(station.position(), courseFromDegrees(200), 5));
    XDXCourseToDMEDist<6> outbound("VD", near.latitude(), near.longitude(), station,
                                   Angle<6>(magneticFromDegrees(200, near)), 10, "", "");
    outbound.computeLeg(false, &state_, &near, nullptr);
    EXPECT_NEAR(near.distanceTo(outbound).m_rep, 5.5, 1e-9);
    XDXCourseToDMEDist<5> away("CD", start.latitude(), start.longitude(), station,
                               magneticFromDegrees(200, start), 10, "", "");
    away.computeLeg(false, &state_, &start, nullptr);
    EXPECT_NEAR(start.distanceTo(away).m_rep, 49.5, 1e-9);
}

TEST_F(LegGeometryTest, FixToDmeDistance) {
    Navaid station = dme("DME", LatLonPair::fromDegrees(50.2, 8.3));
    Waypoint fix = waypoint("FIX", destinationPoint(station.position(), courseFromDegrees(0), 4.2));
    FDFixToDMEDist leg("FD", fix.latitude(), fix.longitude(), fix, station, 8,
                       magneticFromDegrees(0, previous_), "", "");
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(fix.distanceTo(leg).m_rep, 4.0, 1e-9); // 8.2 NM from the station
    EXPECT_TRUE(leg.restriction().overfly_restriction_);
    EXPECT_TRUE(leg.isComputed());
}

TEST_F(LegGeometryTest, CourseToRadialAndItsFallback) {
    Navaid station = dme("VOR", LatLonPair::fromDegrees(50.2, 8.3));
    Angle<5> radial = magneticFromDegrees(270, previous_);
    XRXCourseToRadial<5> leg("CR", previous_.latitude(), previous_.longitude(), station,
                             magneticFromDegrees(0, previous_), radial, "", "");
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_LT(courseError(previous_.courseTo(leg), courseFromDegrees(0)), 1e-6);
    EXPECT_LT(courseError(station.courseTo(leg), courseFromDegrees(270)), 0.01);

    // Flying away from a radial that lies behind: 5 NM out on the radial, and one line saying so, on the
    // first of the computations of every frame only, until the radial can be intercepted again.
    const auto computeAway = [&](int frames) {
        LegPlanted::course(leg) = magneticFromDegrees(180, previous_);
        for (int frame = 0; frame < frames; ++frame)
            leg.computeLeg(false, &state_, &previous_, nullptr);
    };
    testkit::CaptureStreams capture;
    computeAway(30);
    EXPECT_NEAR(station.distanceTo(leg).m_rep, 5.0, 1e-9);
    EXPECT_LT(courseError(station.courseTo(leg), courseFromDegrees(270)), 1e-6);
    LegPlanted::course(leg) = magneticFromDegrees(0, previous_);
    leg.computeLeg(false, &state_, &previous_, nullptr);
    computeAway(30);
    EXPECT_EQ(capture.out(), "Radial intercept failed: intersection ambiguous\n"
                             "Radial intercept failed: intersection ambiguous\n");
}

TEST_F(LegGeometryTest, CourseFromAFixForADistance) {
    Waypoint fix = waypoint("FIX", LatLonPair::fromDegrees(50.1, 8.1));
    FCCourseToDistance leg("FC", fix.latitude(), fix.longitude(), fix, magneticFromDegrees(135, fix), 7.5, "",
                           "");
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(fix.distanceTo(leg).m_rep, 7.5, 1e-9);
    EXPECT_LT(courseError(fix.courseTo(leg), courseFromDegrees(135)), 1e-6);
}

TEST_F(LegGeometryTest, ManualTerminationEndsFarOutWithNoLegDistance) {
    XMXCourseToManualTermination<5> leg("FM", previous_.latitude(), previous_.longitude(), previous_,
                                        magneticFromDegrees(45, previous_), "", "");
    leg.setLegData(withField(leg.legData(), &Waypoint::LegData::distToWptNM, 12));
    leg.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(previous_.distanceTo(leg).m_rep, 640, 1e-6);
    EXPECT_LT(courseError(previous_.courseTo(leg), courseFromDegrees(45)), 1e-6);
    EXPECT_EQ(leg.legData().distToWptNM.m_rep, 0.0);
}

// The first leg of a route, flown now with no leg before it, starts where the aircraft is: a manual
// termination and a course to a radial end from there, not where they ended before. Not flown yet, there is
// nothing to start from: they keep their end.
TEST_F(LegGeometryTest, AFirstLegFlownNowStartsWhereTheAircraftIs) {
    ppos_.setPosition(LatLonPair::fromDegrees(49.7, 7.6));
    Navaid station = dme("VOR", LatLonPair::fromDegrees(50.2, 8.3));
    XMXCourseToManualTermination<5> manual("FM", previous_.latitude(), previous_.longitude(), previous_,
                                           magneticFromDegrees(45, ppos_), "", "");
    XRXCourseToRadial<5> radial("CR", previous_.latitude(), previous_.longitude(), station,
                                magneticFromDegrees(0, ppos_), magneticFromDegrees(270, ppos_), "", "");
    for (Waypoint* leg : std::vector<Waypoint*>{&manual, &radial}) {
        SCOPED_TRACE(leg->id());
        const LatLonPair before = leg->position();
        leg->computeLeg(false, &state_, nullptr, nullptr);
        EXPECT_EQ(leg->position(), before);
        leg->computeLeg(true, &state_, nullptr, nullptr);
        EXPECT_GT(previous_.distanceTo(*leg).m_rep, 1.0);
    }
    EXPECT_NEAR(ppos_.distanceTo(manual).m_rep, 640, 1e-6);
    EXPECT_LT(courseError(ppos_.courseTo(manual), courseFromDegrees(45)), 1e-6);
    EXPECT_LT(courseError(ppos_.courseTo(radial), courseFromDegrees(0)), 1e-6);
    EXPECT_LT(courseError(station.courseTo(radial), courseFromDegrees(270)), 0.01);
}

// The turn onto an intercept leg is planned from that leg's course and the length it gives, never from
// where it ended on an earlier frame: that end is found from where this turn ends. Its end 0.1 or 5 NM
// out on its course, the turn before it is the same, flown by or over.
TEST_F(LegGeometryTest, TheTurnOntoAnInterceptDoesNotFollowWhereItEndedBefore) {
    for (const bool overfly : {false, true}) {
        SCOPED_TRACE(overfly ? "overflown" : "fly-by");
        Waypoint here = waypoint("HERE", LatLonPair::fromDegrees(50.2, 8.0));
        here.setOverflyRestriction(overfly);
        here.setLegData(
            withField(here.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(previous_.courseTo(here))));
        here.setLegData(
            withField(here.legData(), &Waypoint::LegData::distToWptNM, previous_.distanceTo(here)));
        const double trueCourse = courseFromDegrees(60);
        here.setLegData(withField(here.legData(), &Waypoint::LegData::trkAngleDiff,
                                  here.legData().trkToWpt.signedDifference(trueCourse)));
        XIXCourseToIntercept<5> intercept("INTC", here.latitude(), here.longitude(),
                                          magnetic(trueCourse, here), nullptr, "", "");
        LegPlanted::lengthFromPreviousFixNm(intercept) = 8.0;
        std::vector<ComputedLeg> turns;
        for (const double endNm : {0.1, 5.0}) {
            intercept.setPosition(destinationPoint(here.position(), trueCourse, endNm));
            here.computeLeg(false, &state_, &previous_, &intercept);
            turns.emplace_back(here);
        }
        EXPECT_GT(turns[0].turn_radius.m_rep, 0.0);
        EXPECT_EQ(turns[0].differencesFrom(turns[1]), "");
    }
}

TEST_F(LegGeometryTest, InterceptTowardsADirectToFixEndsHalfway) {
    Waypoint target = waypoint("DFFIX", LatLonPair::fromDegrees(50.3, 8.4));
    DFDirectToFix next("DFFIX", target.latitude(), target.longitude(), nullptr, "", "");
    XIXCourseToIntercept<6> leg("VI", previous_.latitude(), previous_.longitude(), headingFromDegrees(90),
                                nullptr, "", "");
    leg.computeLeg(false, &state_, &previous_, &next);
    EXPECT_NEAR(previous_.distanceTo(leg).m_rep, previous_.distanceTo(next).m_rep / 2, 1e-6);
    EXPECT_NEAR(next.distanceTo(leg).m_rep, previous_.distanceTo(next).m_rep / 2, 1e-6);
}

TEST_F(LegGeometryTest, InterceptTowardsACourseToFix) {
    // The next leg arrives at its fix on 360 true; the intercept course is 045 true.
    Waypoint fixPosition = waypoint("CFFIX", LatLonPair::fromDegrees(50.3, 8.2));
    CFCourseToFix next("CFFIX", fixPosition.latitude(), fixPosition.longitude(),
                       magneticFromDegrees(0, previous_), nullptr, "", "");
    XIXCourseToIntercept<5> leg("CI", previous_.latitude(), previous_.longitude(),
                                magneticFromDegrees(45, previous_), nullptr, "", "");
    setComputed(previous_, &ComputedLeg::leg_start, previous_.position());
    leg.computeLeg(false, &state_, &previous_, &next);
    EXPECT_LT(courseError(previous_.courseTo(leg), courseFromDegrees(45)), 1e-6);
    EXPECT_LT(courseError(leg.courseTo(next), courseFromDegrees(0)), 0.01);
    EXPECT_NEAR(leg.interceptAngle() * kDegreesPerRadian, -45, 1e-6);

    // A leg start point far away puts the crossing more than 100 NM out: the second attempt starts at
    // the previous waypoint itself.
    setComputed(previous_, &ComputedLeg::leg_start,
                destinationPoint(previous_.position(), courseFromDegrees(180), 150));
    std::string printed;
    {
        testkit::CaptureStreams quiet;
        leg.computeLeg(false, &state_, &previous_, &next);
        printed = quiet.out();
    }
    EXPECT_EQ(printed, "");
    EXPECT_LT(courseError(previous_.courseTo(leg), courseFromDegrees(45)), 1e-6);
    EXPECT_LT(courseError(leg.courseTo(next), courseFromDegrees(0)), 0.01);
}

// Active, an intercept is flown from the aircraft on its course to where that meets the next leg. Flown
// along, its end moves no more than the aircraft's way along the curving earth makes it: nothing steps
// where the aircraft passes from one cell of the magnetic model into the next.
TEST_F(LegGeometryTest, AnActiveInterceptsEndStaysPutWhereTheAircraftCrossesIntoAnotherVariationCell) {
    const double trueCourse = courseFromDegrees(70);
    const LatLonPair crossing = destinationPoint(previous_.position(), trueCourse, 30.0);
    const Waypoint fixPosition = waypoint("CFFIX", destinationPoint(crossing, courseFromDegrees(90), 10.0));
    const double arrival = Angle<5>(fixPosition.courseTo(crossing) + kPi);
    CFCourseToFix next("CFFIX", fixPosition.latitude(), fixPosition.longitude(), magnetic(arrival, previous_),
                       nullptr, "", "");
    XIXCourseToIntercept<5> leg("CI", previous_.latitude(), previous_.longitude(),
                                magnetic(trueCourse, previous_), nullptr, "", "");
    setComputed(previous_, &ComputedLeg::leg_start, previous_.position());
    // Two places on the course a hundredth of a mile apart, in two cells of the model.
    const auto cell = [](const LatLonPair& at) { return static_cast<int>(at.lon_.degrees() * 10.0); };
    double alongNm = 1.0;
    while (cell(destinationPoint(previous_.position(), trueCourse, alongNm + 0.01)) ==
           cell(destinationPoint(previous_.position(), trueCourse, alongNm)))
        alongNm += 0.01;
    const Waypoint before = waypoint("BEFORE", destinationPoint(previous_.position(), trueCourse, alongNm));
    const Waypoint after =
        waypoint("AFTER", destinationPoint(previous_.position(), trueCourse, alongNm + 0.01));
    ASSERT_GT(std::fabs(variation(before) - variation(after)) * kDegreesPerRadian, 0.001)
        << "the two cells of the model differ";
    std::vector<LatLonPair> ends;
    for (const Waypoint* aircraft : {&before, &after}) {
        ppos_ = *aircraft;
        leg.computeLeg(true, &state_, &previous_, &next);
        ends.push_back(leg.position());
    }
    EXPECT_LT(ends[0].distanceTo(ends[1]).m_rep, 0.0005);
    // The course taken from the aircraft a few miles on, not from the fix, runs a little apart from the
    // one that meets the next leg at `crossing`.
    EXPECT_LT(ends[0].distanceTo(crossing).m_rep, 0.25) << "where the course meets the next leg";
}

TEST_F(LegGeometryTest, InterceptThatNeverMeetsEndsMidwayAndSaysWhy) {
    Waypoint fixPosition = waypoint("CFFIX", LatLonPair::fromDegrees(50.3, 8.2));
    CFCourseToFix next("CFFIX", fixPosition.latitude(), fixPosition.longitude(),
                       magneticFromDegrees(0, previous_), nullptr, "", "");
    // Flying south, away from a leg that lies to the north-east.
    XIXCourseToIntercept<5> leg("CI", previous_.latitude(), previous_.longitude(),
                                magneticFromDegrees(180, previous_), nullptr, "", "");
    setComputed(previous_, &ComputedLeg::leg_start, previous_.position());
    testkit::CaptureStreams capture;
    // Computed on every frame, the failure is told once, and again only after the leg has met its next
    // leg in between (here by turning towards it).
    for (int frame = 0; frame < 30; ++frame)
        leg.computeLeg(false, &state_, &previous_, &next);
    EXPECT_NEAR(previous_.distanceTo(leg).m_rep, previous_.distanceTo(next).m_rep / 2, 1e-6);
    EXPECT_NEAR(next.distanceTo(leg).m_rep, previous_.distanceTo(next).m_rep / 2, 1e-6);
    LegPlanted::course(leg) = magneticFromDegrees(60, previous_);
    leg.computeLeg(false, &state_, &previous_, &next);
    LegPlanted::course(leg) = magneticFromDegrees(180, previous_);
    for (int frame = 0; frame < 30; ++frame)
        leg.computeLeg(false, &state_, &previous_, &next);
    EXPECT_EQ(capture.out(), "intersection ambiguous\nintersection ambiguous\n");
}

TEST_F(LegGeometryTest, InterceptTowardsAnArcWithoutATurnDirectionEndsMidway) {
    Waypoint centre = waypoint("CTR", LatLonPair::fromDegrees(50.3, 8.1));
    LatLonPair end = destinationPoint(centre.position(), courseFromDegrees(90), 3);
    RFRadiusToFix next("RFX", end.lat_, end.lon_, centre, 3, angleFromDegrees(90), "", "");
    XIXCourseToIntercept<5> leg("CI", previous_.latitude(), previous_.longitude(), courseFromDegrees(15),
                                nullptr, "", "");
    testkit::CaptureStreams capture;
    leg.computeLeg(false, &state_, &previous_, &next);
    EXPECT_NEAR(previous_.distanceTo(leg).m_rep, previous_.distanceTo(next).m_rep / 2, 1e-6);
    EXPECT_EQ(capture.out(), "No turn dir given ar AFLegRFX\n");
}

TEST_F(LegGeometryTest, InterceptTowardsALeftDmeArc) {
    Navaid station = dme("DME", LatLonPair::fromDegrees(50.2, 8.3));
    struct Case {
        double startRadial, finalRadial, crossingRadial, course, interceptAngle;
    } cases[] = {
        // From radial 100 to 50: course 015 meets the arc on radial 075, where it runs 345.
        {100, 50, 75, 15, -30},
        // From radial 020 round through north to 060: course 300 meets it on radial 092, where it runs
        // 002, a turn of 62 degrees right.
        {20, 60, 92, 300, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startRadial << " to " << c.finalRadial);
        AFArcToFix arc = leftDmeArc(station, c.startRadial, c.finalRadial);
        LatLonPair crossing = onRadial(station, c.crossingRadial);
        Angle<5> course = courseFromDegrees(c.course);
        Waypoint from = waypoint(
            "FROM", destinationPoint(crossing, courseDifference(course, variation(station)) + kPi, 8));
        XIXCourseToIntercept<5> leg("CI", from.latitude(), from.longitude(), course, nullptr, "", "");
        leg.computeLeg(false, &state_, &from, &arc);
        EXPECT_LT(leg.position().distanceTo(crossing).m_rep, 0.05); // found in a plane triangle
        EXPECT_NEAR(leg.interceptAngle() * kDegreesPerRadian, c.interceptAngle, 1e-6);
    }
}

TEST_F(LegGeometryTest, DmeArcTrackIsTheTrueTangentAtItsEnd) {
    Navaid station = dme("DME", LatLonPair::fromDegrees(50.2, 8.3));
    AFArcToFix arc = leftDmeArc(station, 100, 50);
    arc.computeLeg(false, &state_, &previous_, nullptr);
    EXPECT_NEAR(arc.legData().trkToWpt.rad(),
                courseDifference(courseFromDegrees(320), variation(station)).rad(), 1e-9);
    EXPECT_NEAR(arc.inboundCourse(0).degrees(), 10, 1e-9);
    EXPECT_NEAR(arc.inboundCourse(1).degrees(), 320, 1e-9);
}

TEST_F(LegGeometryTest, ArcWithoutATurnDirectionThrowsAndKeepsItsLastGeometry) {
    Navaid station = dme("DME", LatLonPair::fromDegrees(50.2, 8.3));
    LatLonPair arcEnd = destinationPoint(station.position(), courseFromDegrees(50), 10);
    AFArcToFix arc("AFX", arcEnd.lat_, arcEnd.lon_, arcEnd.lat_, arcEnd.lon_, station, courseFromDegrees(100),
                   10, courseFromDegrees(50), "", "");
    arc.setTurnRestriction(TurnDirection::Right);
    arc.computeLeg(false, &state_, &previous_, nullptr);
    const double goodTrack = arc.legData().trkToWpt;
    arc.setTurnRestriction(TurnDirection::None);
    Waypoint other = waypoint("OTHER", LatLonPair::fromDegrees(51, 9));
    try {
        arc.computeLeg(true, &state_, &other, nullptr);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No turn dir given ar AFLegAFX");
    }
    EXPECT_EQ(arc.legData().trkToWpt.rad(), goodTrack);
    EXPECT_EQ(arc.previousWaypoint(), &previous_);
    EXPECT_FALSE(arc.isActiveLeg());

    // An intercept towards it says the same, with its own ident.
    XIXCourseToIntercept<5> leg("CI", previous_.latitude(), previous_.longitude(), courseFromDegrees(15),
                                nullptr, "", "");
    EXPECT_THROW(leg.computeLeg(false, &state_, &previous_, &arc), std::runtime_error);

    Waypoint centre = waypoint("CTR", LatLonPair::fromDegrees(50, 8.1));
    RFRadiusToFix rf("RFX", previous_.latitude(), previous_.longitude(), centre, 3.9, angleFromDegrees(90),
                     "", "");
    EXPECT_THROW(rf.computeLeg(false, &state_, &other, nullptr), std::runtime_error);
    EXPECT_EQ(rf.previousWaypoint(), nullptr);
}

TEST_F(LegGeometryTest, RadiusToFixKeepsItsRadialsAndStartTangent) {
    Waypoint centre = waypoint("CTR", LatLonPair::fromDegrees(50.1, 8.1));
    Waypoint start = waypoint("START", destinationPoint(centre.position(), courseFromDegrees(180), 3));
    LatLonPair end = destinationPoint(centre.position(), courseFromDegrees(270), 3);
    RFRadiusToFix leg("RF", end.lat_, end.lon_, centre, 3, angleFromDegrees(90), "", "");
    leg.setTurnRestriction(TurnDirection::Right); // south to west around the centre: clockwise
    leg.setLegData(withField(leg.legData(), &Waypoint::LegData::trkAngleDiff, Angle<0>(1.0)));
    leg.computeLeg(false, &state_, &start, nullptr);
    const double here = variation(leg);
    EXPECT_NEAR(leg.endAngle().rad(), courseSum(centre.courseTo(leg), here).rad(), 1e-12);
    EXPECT_NEAR(leg.startAngle().rad(), courseSum(centre.courseTo(start), here).rad(), 1e-12);
    EXPECT_LT(courseError(leg.legData().trkToWpt, courseFromDegrees(270)), 1e-6);
    EXPECT_EQ(leg.legData().trkAngleDiff.rad(), 0.0);
}

TEST_F(LegGeometryTest, TurnOntoADmeArcUsesTheArcsTrueStartTangent) {
    // Where the variation is large (about 7.4 degrees west), so that a sign error shows.
    Navaid station = dme("DME", LatLonPair::fromDegrees(52.1, -11.8));
    Waypoint previous = waypoint("PREV", LatLonPair::fromDegrees(51.7, -12));
    Waypoint here = waypoint("HERE", LatLonPair::fromDegrees(52, -12));
    here.setLegData(
        withField(here.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(previous.courseTo(here))));
    here.setLegData(withField(here.legData(), &Waypoint::LegData::distToWptNM, previous.distanceTo(here)));
    const double radius = 2.1220659078919377; // not active, next leg longer than 3 NM
    struct Case {
        double startRadial; // magnetic; the left arc starts on the tangent 90 degrees left of it
        bool limited;       // a turn of more than 90 degrees is taken as 90
    } cases[] = {{130, false}, {250, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startRadial);
        LatLonPair end = destinationPoint(station.position(), courseFromDegrees(c.startRadial - 40), 10);
        AFArcToFix arc("AF", end.lat_, end.lon_, end.lat_, end.lon_, station,
                       courseFromDegrees(c.startRadial), 10, courseFromDegrees(c.startRadial - 40), "", "");
        arc.setTurnRestriction(TurnDirection::Left);
        here.computeLeg(false, &state_, &previous, &arc);
        double startTangent = courseDifference(courseFromDegrees(c.startRadial - 90), variation(station));
        double turn = here.legData().trkToWpt.signedDifference(startTangent);
        ASSERT_EQ(std::fabs(turn) > kHalfPi, c.limited);
        if (c.limited)
            turn = turn > 0 ? kHalfPi : -kHalfPi;
        EXPECT_NEAR(here.legData().trkAngleDiff.rad(), turn, 1e-9);
        EXPECT_NEAR(here.turnRadius().m_rep, radius, 1e-12);
        EXPECT_NEAR(here.turnAnticipationDistance().m_rep, radius * std::tan(std::fabs(turn) / 2), 1e-9);
        // The turn ends on the arc's start tangent, where the arc leaves this fix, and not on the chord
        // to the arc's end.
        EXPECT_NEAR(here.distanceTo(here.legStartPoint()).m_rep, here.turnAnticipationDistance().m_rep, 1e-6);
        EXPECT_LT(courseError(here.courseTo(here.legStartPoint()),
                              Angle<5>(here.legData().trkToWpt + here.legData().trkAngleDiff)),
                  1e-6);
        EXPECT_EQ(LatLonPair(here.turnEntryLatitude(), here.turnEntryLongitude()), here.legStartPoint());
        // After an overflown fix, a discontinuity (its placeholder at 0N 0E: no way in is known) or with
        // no leg before, the aircraft joins the arc where it reaches it.
        Waypoint overflown = previous;
        overflown.setOverflyRestriction(true);
        Waypoint gap = waypoint("DISCONTINUITY", LatLonPair::fromDegrees(0, 0));
        gap.setRole(WaypointRole::Discontinuity);
        // No turn onto the arc is planned then: the turn angle is none, whatever an earlier frame left.
        for (Waypoint* before : {&overflown, &gap, static_cast<Waypoint*>(nullptr)}) {
            SCOPED_TRACE(before != nullptr ? before->id() : "no leg before");
            here.setLegData(withField(here.legData(), &Waypoint::LegData::trkAngleDiff, Angle<0>(1.0)));
            here.computeLeg(false, &state_, before, &arc);
            EXPECT_EQ(here.turnRadius().m_rep, 0.0);
            EXPECT_EQ(here.turnAnticipationDistance().m_rep, 0.0);
            EXPECT_EQ(here.legStartPoint(), here.position());
            EXPECT_EQ(here.legData().trkAngleDiff.rad(), 0.0);
        }
    }
}

TEST_F(LegGeometryTest, HoldKeepsItsTrueInboundTrack) {
    Waypoint fix = waypoint("HOLD", LatLonPair::fromDegrees(52, -12)); // about 7.4 degrees west
    HMHoldingToManualTermination hold(fix);
    hold.setHoldingTrack(5);
    hold.computeLeg(true, &state_, &previous_, nullptr);
    EXPECT_NEAR(variation(fix) * kDegreesPerRadian, 7.4, 0.1);
    EXPECT_EQ(hold.trueInboundTrack(), -2);
    EXPECT_EQ(hold.turnRadius().m_rep, 0.0); // no turn geometry for a hold
    hold.setHoldingTrack(270);
    hold.computeLeg(true, &state_, &previous_, nullptr);
    EXPECT_EQ(hold.trueInboundTrack(), 262);
}

// A hold is left at its fix on the inbound course: the leg after it starts there, with no turn
// planned for it, wherever the hold lies and whether it is flown now or later.
TEST_F(LegGeometryTest, HoldIsLeftAtItsFix) {
    const Waypoint fix = waypoint("HOLD", LatLonPair::fromDegrees(50.2, 8.3));
    const Waypoint next = waypoint("NEXT", LatLonPair::fromDegrees(50.4, 8.0));
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        HMHoldingToManualTermination hold(fix);
        hold.setHoldingTrack(120);
        Waypoint after(next);
        after.setLegData(
            withField(after.legData(), &Waypoint::LegData::trkToWpt, Angle<3>(fix.courseTo(next))));
        after.setLegData(withField(after.legData(), &Waypoint::LegData::distToWptNM, fix.distanceTo(next)));
        hold.setLegData(withField(hold.legData(), &Waypoint::LegData::trkAngleDiff, Angle<0>(kHalfPi)));
        hold.computeLeg(active, &state_, &previous_, &after);
        EXPECT_LT(hold.legStartPoint().distanceTo(fix.position()).m_rep, 1e-9);
        EXPECT_LT(
            LatLonPair(hold.turnEntryLatitude(), hold.turnEntryLongitude()).distanceTo(fix.position()).m_rep,
            1e-9);
        EXPECT_LT(LatLonPair(hold.turnCentreLatitude(), hold.turnCentreLongitude())
                      .distanceTo(fix.position())
                      .m_rep,
                  1e-9);
        EXPECT_EQ(hold.turnRadius().m_rep, 0.0);
        EXPECT_EQ(hold.turnAnticipationDistance().m_rep, 0.0);
    }
}

TEST_F(LegGeometryTest, ProcedureTurnAndFixLegsKeepTheirFix) {
    Waypoint fix = waypoint("FIX", LatLonPair::fromDegrees(50.1, 8.1));
    PIProcedureTurn turn("PI", fix.latitude(), fix.longitude(), fix, courseFromDegrees(45), 10,
                         courseFromDegrees(90), 4, "", "");
    CFCourseToFix cf("CF", fix.latitude(), fix.longitude(), courseFromDegrees(90), nullptr, "", "");
    for (Waypoint* leg : std::vector<Waypoint*>{&turn, &cf}) {
        leg->computeLeg(true, &state_, &previous_, nullptr);
        EXPECT_LT(leg->distanceTo(fix).m_rep, 1e-12);
    }
}
