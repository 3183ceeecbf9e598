#include "nav/LnavSequencer.h"
#include "nav/AFArcToFix.h"
#include "nav/CFCourseToFix.h"
#include "nav/DFDirectToFix.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/IRS.h"
#include "nav/MagneticVariation.h"
#include "nav/Navaid.h"
#include "nav/PIProcedureTurn.h"
#include "nav/XMXCourseToManualTermination.h"
#include "tests/kit/ShippedFiles.h"

#include "RouteTestSupport.h"
#include "tests/kit/GuidedFlight.h"
#include "tests/kit/LegPlanted.h"
#include "tests/kit/PlantedWaypoints.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::Navigation;
using namespace Corvane::Geometry;
using routetest::throwsWith;

namespace {

// Degrees into [-180, 180).
double wrapped(double degrees) {
    return std::remainder(degrees, 360.0);
}

Waypoint waypointAt(const std::string& ident, const LatLonPair& position) {
    return Waypoint(ident, position.lat_, position.lon_, "", "");
}

// A route flown by the guidance and a scripted aircraft that follows its desired track, with the
// frame order of the FMS: aircraft state, leg update, guidance step.
class LnavSequencerTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        flight_ = std::make_unique<testkit::GuidedFlight>(aircraft_, route_);
        lnav_ = &flight_->lnav();
    }

    void buildRoute(const std::vector<Waypoint>& waypoints, std::uint32_t activeIndex = 1) {
        for (const Waypoint& waypoint : waypoints)
            route_.appendWaypoint(waypoint);
        route_.setActiveWaypointIndex(activeIndex);
    }
    void appendLeg(const Waypoint& leg) { route_.appendWaypoint(leg); }

    LatLonPair aircraftPosition() const {
        return LatLonPair::fromDegrees(aircraft_.latitudeDegrees(), aircraft_.longitudeDegrees());
    }
    void placeAircraft(const LatLonPair& position, double trueTrackDegrees) {
        aircraft_.placeAt(position.latitude().degrees(), position.longitude().degrees());
        aircraft_.setTrueTrack(trueTrackDegrees);
    }
    double distanceToNm(const Waypoint& waypoint) const {
        return aircraftPosition().distanceTo(waypoint.position()).m_rep;
    }

    void frame(double seconds = 0.5) {
        flight_->state().magnetic_model_ = model_.get();
        flight_->frame(seconds);
    }
    AircraftState& state() { return flight_->state(); }
    const std::vector<testkit::GuidedFlight::Sequencing>& sequencings() const {
        return flight_->sequencings();
    }

    // Flies frames until `done` holds; false when it does not within the time.
    bool flyUntil(const std::function<bool()>& done, double maxSeconds,
                  const std::function<void()>& eachFrame = {}) {
        const double end = aircraft_.elapsedSeconds() + maxSeconds;
        while (aircraft_.elapsedSeconds() < end) {
            frame();
            if (eachFrame)
                eachFrame();
            if (done())
                return true;
        }
        return false;
    }
    bool flyUntilActive(std::uint32_t index, double maxSeconds) {
        return flyUntil([&] { return route_.activeWaypointIndex() == index; }, maxSeconds);
    }

    testkit::ScriptedAircraft aircraft_{50.0, 8.0, 0.0, 250.0};
    FlightRoute route_{nullptr, nullptr};
    std::unique_ptr<MagneticVariation> model_;
    std::unique_ptr<testkit::GuidedFlight> flight_;
    LnavSequencer* lnav_ = nullptr;
};

// ---- ordinary legs

TEST_F(LnavSequencerTest, StraightRouteSequencesAtTwoTenthsAndEndsAtTheLastWaypoint) {
    // A, B and C almost in line: no turn to anticipate, so each waypoint goes at 0.2 NM.
    buildRoute(
        {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0), routetest::fix("C", 50.4, 8.003)});
    testkit::CaptureStreams streams;
    ASSERT_TRUE(flyUntilActive(2, 600.0));
    ASSERT_EQ(sequencings().size(), 1u);
    const double stepNm = 250.0 * 0.5 / 3600.0;
    EXPECT_LE(sequencings()[0].distanceToPassedNm, 0.2);
    EXPECT_GT(sequencings()[0].distanceToPassedNm, 0.2 - stepNm - 1e-9);
    EXPECT_NEAR(route_.waypoints()[1].actual().overfly_time_.m_rep, 12.0 + sequencings()[0].seconds / 3600.0,
                1e-6);
    EXPECT_EQ(streams.out(), "A turn anticipation 0.0\n");

    // The last leg is flown like any other, and reaching its end is the end of the route.
    std::string error;
    try {
        flyUntil([] { return false; }, 600.0,
                 [&] {
                     EXPECT_GT(lnav_->distance_to_go_, 0.0);
                     EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.05);
                 });
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "END OF ROUTE");
    EXPECT_EQ(route_.activeWaypointIndex(), 2u);
    EXPECT_LE(distanceToNm(route_.waypoints()[2]), 0.2);
}

TEST_F(LnavSequencerTest, TurnIsAnticipatedSoTheAircraftRollsOutOnTheNextLeg) {
    // A right turn of 90 degrees at A; the aircraft turns at the rate the turn radius was planned for.
    buildRoute(
        {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0), routetest::fix("C", 50.2, 8.4)});
    aircraft_.setTurnRate(1.5);
    ASSERT_TRUE(flyUntilActive(2, 600.0));
    const double anticipationNm = route_.waypoints()[1].turnAnticipationDistance().m_rep;
    EXPECT_GT(anticipationNm, 2.0);
    EXPECT_NEAR(sequencings().at(0).distanceToPassedNm, anticipationNm, 0.05);

    flyUntil([] { return false; }, 75.0);
    EXPECT_NEAR(wrapped(aircraft_.trueTrackDegrees() - 90.0), 0.0, 2.0);
    EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.15);
}

TEST_F(LnavSequencerTest, NoSequencingWithTheWaypointBehindAboveOneHundredKnots) {
    struct Case {
        double groundSpeedKt, offNoseDegrees;
        bool sequenced;
    };
    const Case cases[] = {{150.0, 120.0, false}, {150.0, -120.0, false}, {100.0, 120.0, true},
                          {90.0, 120.0, true},   {150.0, 60.0, true},    {150.0, 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.groundSpeedKt << " kt, " << c.offNoseDegrees << " degrees off the nose");
        route_.clear();
        buildRoute(
            {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0), routetest::fix("C", 50.4, 8.0)});
        const LatLonPair a = route_.waypoints()[1].position();
        // 0.15 NM short of A, which bears 030 from here and `offNoseDegrees` off the aircraft's track.
        placeAircraft(destinationPoint(a, 210.0 * kRadiansPerDegree, 0.15), 30.0 - c.offNoseDegrees);
        aircraft_.setGroundSpeed(c.groundSpeedKt);
        frame();
        EXPECT_EQ(route_.activeWaypointIndex(), c.sequenced ? 2u : 1u);
    }
}

TEST_F(LnavSequencerTest, AFixIsSequencedOnlyWhenReachedOrPassed) {
    // Leg B to A of 2 NM north. Behind B the fix is still ahead (the along-track distance is negative
    // there, not the same distance ahead of B); abeam beyond A it has been passed, whatever the heading.
    struct Case {
        const char* where;
        double northOfBNm, eastNm, trackDegrees;
        bool sequenced;
    };
    const Case cases[] = {{"1.9 NM behind B", -1.9, 0.0, 0.0, false},
                          {"0.1 NM behind B", -0.1, 0.0, 0.0, false},
                          {"0.3 NM short of A", 1.7, 0.0, 0.0, false},
                          {"0.1 NM short of A", 1.9, 0.0, 0.0, true},
                          {"0.3 NM short of A and 1 NM off, heading for it", 1.7, 1.0, 290.0, false},
                          {"passed 0.1 NM, 1 NM off, heading away", 2.1, 1.0, 180.0, true},
                          {"passed 0.5 NM on the leg", 2.5, 0.0, 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        route_.clear();
        buildRoute({routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.0 + 2.0 / 60.0, 8.0),
                    routetest::fix("C", 50.2, 8.0)});
        const LatLonPair onLeg = destinationPoint(route_.waypoints()[0].position(),
                                                  c.northOfBNm < 0.0 ? kPi : 0.0, std::fabs(c.northOfBNm));
        placeAircraft(destinationPoint(onLeg, kHalfPi, c.eastNm), c.trackDegrees);
        aircraft_.setGroundSpeed(250.0);
        frame();
        EXPECT_EQ(route_.activeWaypointIndex(), c.sequenced ? 2u : 1u);
        if (!c.sequenced) {
            EXPECT_NEAR(lnav_->along_track_distance_, c.northOfBNm, 0.01);
        }
    }

    // Flown from 1.9 NM behind B: A goes when it is reached, not at once.
    route_.clear();
    buildRoute({routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.0 + 2.0 / 60.0, 8.0),
                routetest::fix("C", 50.2, 8.0)});
    placeAircraft(destinationPoint(route_.waypoints()[0].position(), kPi, 1.9), 0.0);
    ASSERT_TRUE(flyUntilActive(2, 120.0));
    EXPECT_LE(sequencings().back().distanceToPassedNm, 0.2);
}

TEST_F(LnavSequencerTest, OnlyTheAutopilotClosesACrossTrackError) {
    // 1 NM right of a long leg north, on its course: the desired track alone keeps the aircraft
    // parallel to the leg; the autopilot's intercept from the deviation brings it onto the leg.
    struct Case {
        testkit::GuidedFlight::Pilot pilot;
        double crossTrackAfterFiveMinutesNm;
        double tolerance;
    };
    const Case cases[] = {{testkit::GuidedFlight::Pilot::DesiredTrack, 1.0, 0.02},
                          {testkit::GuidedFlight::Pilot::Autopilot, 0.0, 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pilot));
        route_.clear();
        buildRoute(
            {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 51.0, 8.0), routetest::fix("C", 51.2, 8.0)});
        placeAircraft(destinationPoint(LatLonPair::fromDegrees(50.1, 8.0), kHalfPi, 1.0), 0.0);
        flight_->setPilot(c.pilot);
        double largestBankDegrees = 0.0;
        flyUntil(
            [] { return false; }, 300.0,
            [&] { largestBankDegrees = std::max(largestBankDegrees, std::fabs(aircraft_.bankDegrees())); });
        EXPECT_NEAR(lnav_->cross_track_error_, c.crossTrackAfterFiveMinutesNm, c.tolerance);
        EXPECT_LE(largestBankDegrees, 25.0);
    }
}

TEST_F(LnavSequencerTest, CrossTrackErrorIsPositiveRightOfTheLeg) {
    buildRoute(
        {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0), routetest::fix("C", 50.4, 8.0)});
    const LatLonPair b = route_.waypoints()[0].position();
    const LatLonPair onLeg = destinationPoint(b, 0.0, 4.0);
    for (double offsetNm : {1.0, -1.0, 0.0}) {
        SCOPED_TRACE(offsetNm);
        placeAircraft(destinationPoint(onLeg, offsetNm > 0.0 ? kHalfPi : 3.0 * kHalfPi, std::fabs(offsetNm)),
                      0.0);
        frame();
        EXPECT_NEAR(lnav_->cross_track_error_, offsetNm, 0.01);
        EXPECT_NEAR(lnav_->along_track_distance_, 4.0, 0.01);
        EXPECT_LT(lnav_->abeam_point_.distanceTo(onLeg).m_rep, 0.01);
        EXPECT_NEAR(lnav_->time_to_go_, lnav_->distance_to_go_ / 250.0 * 60.0, 1e-9);
    }
}

TEST_F(LnavSequencerTest, TimeToGoIsInfiniteBelowFortyKnots) {
    buildRoute(
        {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0), routetest::fix("C", 50.4, 8.0)});
    aircraft_.setGroundSpeed(30.0);
    frame();
    EXPECT_TRUE(std::isinf(lnav_->time_to_go_));
    EXPECT_GT(lnav_->distance_to_go_, 11.0);
}

TEST_F(LnavSequencerTest, CourseToFixIsFlownOnItsMagneticCourseThroughTheFix) {
    // A at 50.2 N, the course 020 magnetic with 10 degrees of variation: the leg is the line through A
    // on 010 true, which passes 12 sin(10) NM west of B, however the leg from B was planned.
    buildRoute({routetest::fix("B", 50.0, 8.0)}, 0);
    const LatLonPair a = LatLonPair::fromDegrees(50.2, 8.0);
    appendLeg(CFCourseToFix("A", a.lat_, a.lon_, courseFromDegrees(20.0), nullptr, "", ""));
    appendLeg(routetest::fix("C", 50.4, 8.0));
    route_.setActiveWaypointIndex(1);
    aircraft_.setMagneticVariation(10.0);
    frame();
    const double offsetNm = 12.0 * std::sin(10.0 * kRadiansPerDegree);
    EXPECT_NEAR(lnav_->cross_track_error_, offsetNm, 0.01);
    // On the line the course to fly is the published one, bent only by the meridians' convergence.
    EXPECT_NEAR(lnav_->desired_track_.degrees(), 10.0, 0.05);
    placeAircraft(destinationPoint(a, 190.0 * kRadiansPerDegree, 1.0), 10.0);
    frame();
    EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.001);
    EXPECT_NEAR(lnav_->desired_track_.degrees(), 10.0, 0.01);
}

TEST_F(LnavSequencerTest, CourseToFixFarOffThePlannedLegIsInterceptedAndReached) {
    // B to A is 20 NM due north; A's published course, 020, runs 7 NM west of B. The autopilot
    // intercepts that line, reaches A at its turn anticipation and flies on to C on the same course.
    const LatLonPair b = LatLonPair::fromDegrees(50.0, 8.0);
    const LatLonPair a = destinationPoint(b, 0.0, 20.0);
    buildRoute({waypointAt("B", b)}, 0);
    appendLeg(CFCourseToFix("A", a.lat_, a.lon_, courseFromDegrees(20.0), nullptr, "", ""));
    appendLeg(waypointAt("C", destinationPoint(a, 20.0 * kRadiansPerDegree, 10.0)));
    route_.setActiveWaypointIndex(1);
    placeAircraft(b, 0.0);
    aircraft_.setGroundSpeed(220.0);
    flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
    double closestNm = 1e9;
    ASSERT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 2; }, 600.0,
                         [&] { closestNm = std::min(closestNm, distanceToNm(route_.waypoints()[1])); }))
        << "A never sequenced; closest " << closestNm << " NM";
    EXPECT_LE(sequencings().back().distanceToPassedNm,
              std::max(0.2, sequencings().back().anticipationNm) + 0.1);
    EXPECT_NEAR(wrapped(aircraft_.trueTrackDegrees() - 20.0), 0.0, 1.0);
    EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.05);
}

TEST_F(LnavSequencerTest, NothingIsFlownWithoutALegToFly) {
    const std::vector<std::vector<Waypoint>> routes = {
        {routetest::fix("B", 50.0, 8.0)},
        {routetest::fix("B", 50.0, 8.0), routetest::fix("A", 50.2, 8.0)}, // active index 0: no from-waypoint
    };
    for (const auto& waypoints : routes) {
        route_.clear();
        buildRoute(waypoints, 0);
        lnav_->desired_track_ = courseFromDegrees(123.0);
        lnav_->distance_to_go_ = 7.0;
        lnav_->cross_track_error_ = 0.5;
        frame();
        EXPECT_DOUBLE_EQ(lnav_->desired_track_.degrees(), 123.0);
        EXPECT_EQ(lnav_->distance_to_go_, 7.0);
        EXPECT_EQ(lnav_->cross_track_error_, 0.5);
        EXPECT_EQ(route_.activeWaypointIndex(), 0u);
    }
}

// ---- turn direction

TEST_F(LnavSequencerTest, LeftTurnRestrictionTurnsLeftAllTheWayOntoTheCourse) {
    // A lies 90 degrees right of the nose, but the turn onto the leg must be to the left.
    Waypoint a = routetest::fix("A", 50.0, 8.13);
    a.setTurnRestriction(TurnDirection::Left);
    buildRoute({routetest::fix("B", 50.0, 8.0), a, routetest::fix("C", 50.0, 8.3)});
    bool latchSeen = false;
    double mostRightTurn = 0.0;
    ASSERT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 2; }, 600.0,
                         [&] {
                             if (route_.activeWaypointIndex() == 1 && !lnav_->turn_latched_) {
                                 // Before the latch: turning on, 15 degrees left of the track, with no
                                 // deviation.
                                 EXPECT_FALSE(latchSeen);
                                 EXPECT_EQ(lnav_->cross_track_error_, 0.0);
                             }
                             latchSeen = latchSeen || lnav_->turn_latched_;
                             mostRightTurn = std::max(mostRightTurn, aircraft_.totalTurnDegrees());
                         }));
    EXPECT_TRUE(latchSeen);
    EXPECT_FALSE(lnav_->turn_latched_); // cleared by sequencing
    EXPECT_LE(mostRightTurn, 0.0);
    EXPECT_NEAR(aircraft_.totalTurnDegrees(), -270.0, 10.0);
}

TEST_F(LnavSequencerTest, TurnRestrictionKeepsTurningFifteenDegreesAheadUntilTheLatch) {
    struct Case {
        TurnDirection restriction;
        double nextCourseOffsetDegrees; // where the course to fly lies, right positive
        bool latched;
        double desiredOffsetDegrees;
    };
    const Case cases[] = {
        {TurnDirection::Left, 90.0, false, -15.0},   {TurnDirection::Left, -170.0, false, -15.0},
        {TurnDirection::Left, -160.0, true, -160.0}, {TurnDirection::Left, -5.0, true, -5.0},
        {TurnDirection::Right, -90.0, false, 15.0},  {TurnDirection::Right, 160.0, true, 160.0},
        {TurnDirection::None, 90.0, false, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "restriction " << static_cast<int>(c.restriction) << ", course at "
                                        << c.nextCourseOffsetDegrees);
        route_.clear();
        lnav_->turn_latched_ = false;
        const LatLonPair b = LatLonPair::fromDegrees(50.0, 8.0);
        Waypoint before = routetest::fix("B", 50.0, 8.0);
        before.setPosition(destinationPoint(b, (c.nextCourseOffsetDegrees + 180.0) * kRadiansPerDegree, 5.0));
        Waypoint a = routetest::fix("A", 50.0, 8.0);
        a.setTurnRestriction(c.restriction);
        a.setPosition(destinationPoint(b, c.nextCourseOffsetDegrees * kRadiansPerDegree, 5.0));
        buildRoute({before, a});
        placeAircraft(b, 0.0);
        frame();
        EXPECT_EQ(lnav_->turn_latched_, c.latched);
        EXPECT_NEAR(wrapped(lnav_->desired_track_.degrees() - c.desiredOffsetDegrees), 0.0, 0.5);
    }
}

// ---- manual termination

TEST_F(LnavSequencerTest, ManualTerminationLegIsFlownUntilTheCrewEndsIt) {
    const LatLonPair b = LatLonPair::fromDegrees(50.0, 8.0);
    const Waypoint fixB = waypointAt("B", b);
    const std::vector<std::shared_ptr<Waypoint>> legs = {
        std::make_shared<XMXCourseToManualTermination<6>>("VM", b.lat_, b.lon_, fixB,
                                                          headingFromDegrees(270.0), "", ""),
        std::make_shared<XMXCourseToManualTermination<5>>("FM", b.lat_, b.lon_, fixB,
                                                          courseFromDegrees(270.0), "", ""),
    };
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg->id());
        route_.clear();
        buildRoute({fixB}, 0);
        appendLeg(*leg);
        appendLeg(routetest::fix("C", 50.0, 7.0));
        route_.setActiveWaypointIndex(1);
        placeAircraft(b, 0.0);
        aircraft_.setMagneticVariation(10.0);
        flyUntil([] { return false; }, 600.0,
                 [&] {
                     EXPECT_NEAR(lnav_->desired_track_.degrees(), 260.0, 1e-9);
                     EXPECT_EQ(lnav_->distance_to_go_, 640.0);
                     EXPECT_EQ(lnav_->time_to_go_, 960.0);
                     EXPECT_EQ(lnav_->cross_track_error_, 0.0);
                     EXPECT_EQ(lnav_->track_error_, 0.0);
                 });
        EXPECT_EQ(route_.activeWaypointIndex(), 1u);
        EXPECT_NEAR(aircraft_.trueTrackDegrees(), 260.0, 1e-6);
        EXPECT_LT(lnav_->abeam_point_.distanceTo(aircraftPosition()).m_rep, 0.05);
    }
}

TEST_F(LnavSequencerTest, AProcedureTurnAtTheFixJustPassedIsNotFlownBackTo) {
    // B, X, a procedure turn at X, then C beyond: X passed 0.3 NM abeam, the turn at X (a leg of no
    // length, flown straight) goes with it, and the aircraft flies on to C instead of turning round.
    const LatLonPair x = LatLonPair::fromDegrees(50.1, 8.0);
    buildRoute({routetest::fix("B", 50.0, 8.0), waypointAt("X", x)});
    appendLeg(PIProcedureTurn("X", x.lat_, x.lon_, waypointAt("X", x), courseFromDegrees(225.0),
                              units::NauticalMiles(10.0), courseFromDegrees(180.0), units::NauticalMiles(5.0),
                              "", ""));
    appendLeg(routetest::fix("C", 50.3, 8.0));
    placeAircraft(destinationPoint(destinationPoint(x, kPi, 1.0), kHalfPi, 0.3), 0.0);
    flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
    double mostTurnedDegrees = 0.0;
    ASSERT_TRUE(flyUntil(
        [&] { return route_.activeWaypointIndex() == 3; }, 60.0,
        [&] { mostTurnedDegrees = std::max(mostTurnedDegrees, std::fabs(aircraft_.totalTurnDegrees())); }));
    EXPECT_LT(mostTurnedDegrees, 30.0);
    EXPECT_LT(distanceToNm(route_.waypoints()[1]), 0.5);
}

TEST_F(LnavSequencerTest, AProcedureTurnReversesOntoTheNextLegFromItsFix) {
    // Arriving northbound at X, where a procedure turn reverses onto the leg to C, 150 degrees round:
    // the leg to C is the line from X itself (the published course), not from the end of a planned
    // fly-by turn miles away; the aircraft turns round, intercepts it and reaches C.
    const LatLonPair x = LatLonPair::fromDegrees(50.1, 8.0);
    buildRoute({routetest::fix("B", 50.0, 8.0), waypointAt("X", x)});
    appendLeg(PIProcedureTurn("X", x.lat_, x.lon_, waypointAt("X", x), courseFromDegrees(265.0),
                              units::NauticalMiles(10.0), courseFromDegrees(310.0), units::NauticalMiles(5.0),
                              "", ""));
    const LatLonPair c = destinationPoint(x, 150.0 * kRadiansPerDegree, 12.0);
    appendLeg(waypointAt("C", c));
    appendLeg(waypointAt("D", destinationPoint(c, 150.0 * kRadiansPerDegree, 10.0)));
    placeAircraft(destinationPoint(x, kPi, 2.0), 0.0);
    aircraft_.setGroundSpeed(220.0);
    flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
    ASSERT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 3; }, 120.0));
    frame();
    EXPECT_LT(route_.waypoints()[2].legStartPoint().distanceTo(x).m_rep, 1e-6);
    EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.3);
    EXPECT_NEAR(wrapped(lnav_->desired_track_.degrees() - x.courseTo(c).degrees()), 0.0, 1.0);
    ASSERT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 4; }, 600.0));
    EXPECT_LE(sequencings().back().distanceToPassedNm,
              std::max(0.2, sequencings().back().anticipationNm) + 0.5);
}

TEST_F(LnavSequencerTest, ADirectFixTooCloseAbeamIsReachedByHoldingTheTrackFirst) {
    // Direct to C, 0.9 NM abeam on the left at 190 kt (a turn of 1.1 NM radius at 25 degrees of bank):
    // an aircraft turning towards C at once on such a turn circles round it for ever; the track is held
    // until C can be turned to, and C is then reached.
    const LatLonPair b = LatLonPair::fromDegrees(50.0, 8.0);
    buildRoute({waypointAt("B", b)}, 0);
    const LatLonPair c = destinationPoint(b, 270.0 * kRadiansPerDegree, 0.9);
    appendLeg(DFDirectToFix("C", c.lat_, c.lon_, nullptr, "", ""));
    appendLeg(waypointAt("D", destinationPoint(c, 270.0 * kRadiansPerDegree, 10.0)));
    route_.setActiveWaypointIndex(1);
    placeAircraft(b, 0.0);
    aircraft_.setGroundSpeed(190.0);
    flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
    frame();
    EXPECT_NEAR(wrapped(lnav_->desired_track_.degrees()), 0.0, 1.0);
    double closestNm = 1e9;
    EXPECT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 2; }, 300.0,
                         [&] { closestNm = std::min(closestNm, distanceToNm(route_.waypoints()[1])); }))
        << "C never reached; closest " << closestNm << " NM";
}

TEST_F(LnavSequencerTest, DirectToFixAfterAManualTerminationStartsWhereTheAircraftIs) {
    // Vectors west from B until the crew goes direct to C, north-east: the direct leg is flown and drawn
    // from where the aircraft turned towards C, not from the vectors' end 640 NM away.
    const LatLonPair b = LatLonPair::fromDegrees(50.0, 8.0);
    buildRoute({waypointAt("B", b)}, 0);
    appendLeg(XMXCourseToManualTermination<6>("VECTORS", b.lat_, b.lon_, waypointAt("B", b),
                                              headingFromDegrees(270.0), "", ""));
    appendLeg(DFDirectToFix("C", latitudeFromDegrees(50.2), longitudeFromDegrees(8.2), nullptr, "", ""));
    appendLeg(routetest::fix("D", 50.4, 8.2));
    route_.setActiveWaypointIndex(1);
    placeAircraft(b, 270.0);
    aircraft_.setGroundSpeed(220.0);
    flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
    flyUntil([] { return false; }, 120.0);
    ASSERT_EQ(route_.activeWaypointIndex(), 1u);

    route_.setActiveWaypointIndex(2); // the crew ends the vectors
    const Waypoint& c = route_.waypoints()[2];
    const double startToCNm = distanceToNm(c);
    bool turnedOntoC = false;
    double largestCrossTrackNm = 0.0;
    ASSERT_TRUE(flyUntil(
        [&] { return route_.activeWaypointIndex() == 3; }, 900.0,
        [&] {
            if (route_.activeWaypointIndex() != 2)
                return;
            // A direct leg: the track to C from where the aircraft turned onto it.
            ASSERT_TRUE(c.directStartPoint().has_value());
            EXPECT_NEAR(c.legData().distToWptNM.m_rep, c.distanceTo(*c.directStartPoint()).m_rep, 1e-9);
            turnedOntoC =
                turnedOntoC ||
                std::fabs(wrapped(aircraft_.trueTrackDegrees() - lnav_->desired_track_.degrees())) < 5.0;
            if (turnedOntoC)
                largestCrossTrackNm = std::max(largestCrossTrackNm, std::fabs(lnav_->cross_track_error_));
        }));
    EXPECT_LE(sequencings().back().distanceToPassedNm,
              std::max(0.2, sequencings().back().anticipationNm) + 0.1);
    EXPECT_LT(largestCrossTrackNm, 0.1);
    EXPECT_LT(c.distanceTo(*c.directStartPoint()).m_rep, startToCNm);
}

// ---- DME arc

TEST_F(LnavSequencerTest, ArcCrossTrackErrorIsPositiveRightOfTheArc) {
    struct Case {
        TurnDirection turn;
        double fromCentreNm, crossTrackErrorNm, desiredTrackDegrees;
    };
    // On the 030 radial of a 10 NM arc, variation 0.
    const Case cases[] = {{TurnDirection::Right, 11.0, -1.0, 120.0},
                          {TurnDirection::Right, 9.0, 1.0, 120.0},
                          {TurnDirection::Left, 11.0, 1.0, 300.0},
                          {TurnDirection::Left, 9.0, -1.0, 300.0}};
    const Navaid dme("DME", latitudeFromDegrees(50.0), longitudeFromDegrees(8.0), 113900, false, true, false,
                     true, units::NauticalMiles(100.0), units::Feet(0.0), false, "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "turn " << static_cast<int>(c.turn) << " at " << c.fromCentreNm << " NM");
        route_.clear();
        const LatLonPair arcEnd = destinationPoint(dme.position(), 90.0 * kRadiansPerDegree, 10.0);
        const LatLonPair arcStart = destinationPoint(dme.position(), 0.0, 10.0);
        AFArcToFix arc("ARCEND", arcEnd.lat_, arcEnd.lon_, arcStart.lat_, arcStart.lon_, dme,
                       courseFromDegrees(0.0), units::NauticalMiles(10.0), courseFromDegrees(90.0), "", "");
        arc.setTurnRestriction(c.turn);
        buildRoute({waypointAt("START", arcStart)}, 0);
        appendLeg(arc);
        appendLeg(routetest::fix("AFTER", 49.8, 8.5));
        route_.setActiveWaypointIndex(1);
        placeAircraft(destinationPoint(dme.position(), 30.0 * kRadiansPerDegree, c.fromCentreNm), 0.0);
        frame();
        EXPECT_NEAR(lnav_->cross_track_error_, c.crossTrackErrorNm, 1e-6);
        EXPECT_NEAR(lnav_->desired_track_.degrees(), c.desiredTrackDegrees, 0.01);
        EXPECT_EQ(lnav_->course_to_waypoint_, lnav_->desired_track_);
    }
}

struct ArcCase {
    const char* name;
    double startRadialMagnetic, endRadialMagnetic;
    bool useModel; // variation from the magnetic model at the centre rather than the aircraft's
};

void PrintTo(const ArcCase& c, std::ostream* out) {
    *out << c.name;
}

class LnavArcTest : public LnavSequencerTest, public testing::WithParamInterface<ArcCase> {};

TEST_P(LnavArcTest, ArcIsSequencedSixDegreesBeforeItsTrueEndRadial) {
    const ArcCase& c = GetParam();
    const double centreLatitude = c.useModel ? 47.0 : 50.0, centreLongitude = c.useModel ? -60.0 : 8.0;
    const Navaid dme("DME", latitudeFromDegrees(centreLatitude), longitudeFromDegrees(centreLongitude),
                     113900, false, true, false, true, units::NauticalMiles(100.0), units::Feet(0.0), false,
                     "", "");
    double variationDegrees = 10.0;
    if (c.useModel) {
        model_ = std::make_unique<MagneticVariation>(testkit::shippedMagneticModel());
        variationDegrees = model_->variationAt(dme) * kDegreesPerRadian;
        ASSERT_GT(std::fabs(variationDegrees), 5.0);
        aircraft_.setMagneticVariation(0.0); // must not be used for the arc
    } else {
        aircraft_.setMagneticVariation(variationDegrees);
    }
    const double radiusNm = 10.0;
    const double startTrue = c.startRadialMagnetic - variationDegrees,
                 endTrue = c.endRadialMagnetic - variationDegrees;
    const LatLonPair arcStart = destinationPoint(dme.position(), startTrue * kRadiansPerDegree, radiusNm);
    const LatLonPair arcEnd = destinationPoint(dme.position(), endTrue * kRadiansPerDegree, radiusNm);
    AFArcToFix arc("ARCEND", arcEnd.lat_, arcEnd.lon_, arcStart.lat_, arcStart.lon_, dme,
                   courseFromDegrees(c.startRadialMagnetic), units::NauticalMiles(radiusNm),
                   courseFromDegrees(c.endRadialMagnetic), "", "");
    arc.setTurnRestriction(TurnDirection::Right);
    buildRoute({waypointAt("START", arcStart)}, 0);
    appendLeg(arc);
    appendLeg(waypointAt("AFTER", destinationPoint(arcEnd, (endTrue + 90.0) * kRadiansPerDegree, 10.0)));
    route_.setActiveWaypointIndex(1);
    placeAircraft(arcStart, startTrue + 90.0);
    aircraft_.setGroundSpeed(200.0);

    double radialAtSequencing = 0.0;
    ASSERT_TRUE(flyUntil([&] { return route_.activeWaypointIndex() == 2; }, 1200.0,
                         [&] {
                             if (route_.activeWaypointIndex() == 1) {
                                 EXPECT_NEAR(lnav_->cross_track_error_, 0.0, 0.05);
                                 EXPECT_LT(lnav_->distance_to_go_, 2.0 * radiusNm);
                             }
                         }));
    radialAtSequencing = dme.position().courseTo(aircraftPosition()).degrees();
    // Sequenced at the frame that came within 6 degrees of the true end radial (0.16 degrees a frame).
    EXPECT_LT(wrapped(radialAtSequencing - endTrue), -5.5);
    EXPECT_GT(wrapped(radialAtSequencing - endTrue), -6.0);
}

INSTANTIATE_TEST_SUITE_P(EndRadials, LnavArcTest,
                         testing::Values(ArcCase{"East", 30.0, 90.0, false},
                                         ArcCase{"AcrossNorth", 305.0, 5.0, false},
                                         ArcCase{"ModelAtCentre", 30.0, 90.0, true}),
                         [](const testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

// ---- holds

class LnavHoldTest : public LnavSequencerTest {
protected:
    // B, A, a hold at A, then C; the aircraft 3 NM before A on the given track.
    const HMHoldingToManualTermination& buildHoldRoute(int inboundMagnetic, bool left,
                                                       double approachTrueTrack, double variationDegrees) {
        const LatLonPair a = LatLonPair::fromDegrees(50.0, 8.0);
        const LatLonPair start = destinationPoint(a, (approachTrueTrack + 180.0) * kRadiansPerDegree, 3.0);
        HMHoldingToManualTermination hold(waypointAt("A", a));
        hold.setHoldingTrack(inboundMagnetic);
        hold.setLeftTurns(left);
        hold.setLegLengthMinutes(1.0);
        buildRoute({waypointAt("B", start), waypointAt("A", a)});
        appendLeg(hold); // appended on its own: a list of waypoints would slice it
        appendLeg(waypointAt("C", destinationPoint(a, 0.0, 20.0)));
        placeAircraft(start, approachTrueTrack);
        aircraft_.setMagneticVariation(variationDegrees);
        aircraft_.setGroundSpeed(200.0);
        return *route_.holdAt(2);
    }
    HMHoldingToManualTermination& plantedHold() {
        return dynamic_cast<HMHoldingToManualTermination&>(testkit::planted(route_, 2));
    }
};

TEST_F(LnavHoldTest, EntryFollowsTheHeadingAgainstTheInboundTrack) {
    struct Case {
        bool left;
        int inbound;
        double magneticHeading;
        HoldEntry entry;
    };
    // K, the reciprocal of the heading minus the inbound track, in the comments.
    const Case cases[] = {
        {false, 90, 90.0, HoldEntry::Direct},        // K 180
        {false, 90, 180.0, HoldEntry::DirectAcross}, // K -90
        {false, 90, 0.0, HoldEntry::Parallel},       // K 90
        {false, 90, 270.0, HoldEntry::Parallel},     // K 0
        {false, 90, 19.0, HoldEntry::Parallel},      // K 109
        {false, 90, 20.0, HoldEntry::Direct},        // K 110
        {false, 90, 269.0, HoldEntry::Teardrop},     // K -1
        {false, 90, 201.0, HoldEntry::Teardrop},     // K -69
        {false, 90, 200.0, HoldEntry::DirectAcross}, // K -70
        {false, 90, 121.0, HoldEntry::DirectAcross}, // K -149
        {false, 90, 120.0, HoldEntry::Direct},       // K -150
        {true, 90, 270.0, HoldEntry::Teardrop},      // K 0
        {true, 90, 339.0, HoldEntry::Teardrop},      // K 69
        {true, 90, 340.0, HoldEntry::DirectAcross},  // K 70
        {true, 90, 59.0, HoldEntry::DirectAcross},   // K 149
        {true, 90, 60.0, HoldEntry::Direct},         // K 150
        {true, 90, 269.0, HoldEntry::Parallel},      // K -1
        {true, 90, 161.0, HoldEntry::Parallel},      // K -109
        {true, 90, 160.0, HoldEntry::Direct},        // K -110
        {false, 350, 350.0, HoldEntry::Direct},      // K -180
        {false, 350, 80.0, HoldEntry::DirectAcross}, // K -90
        {false, 350, 260.0, HoldEntry::Parallel},    // K 90, after wrapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.left ? "left" : "right") << " hold " << c.inbound
                                        << ", heading " << c.magneticHeading);
        route_.clear();
        const HMHoldingToManualTermination& hold = buildHoldRoute(c.inbound, c.left, 0.0, 0.0);
        // Slow and close: sequenced whatever the heading.
        placeAircraft(destinationPoint(route_.waypoints()[1].position(), kPi, 0.1), c.magneticHeading);
        aircraft_.setGroundSpeed(90.0);
        frame();
        ASSERT_EQ(route_.activeWaypointIndex(), 2u);
        EXPECT_EQ(hold.entry(), c.entry);
        const bool direct = c.entry == HoldEntry::Direct || c.entry == HoldEntry::DirectAcross;
        EXPECT_EQ(hold.status(), direct ? HoldStatus::TurnOutbound : HoldStatus::EntryTurn);
    }
}

struct HoldCase {
    const char* name;
    bool left;
    int inboundMagnetic;
    double approachTrueTrack;
    HoldEntry entry;
    double entryHeadingMagnetic; // flown in the entry turn and leg (parallel and teardrop entries)
    std::vector<HoldStatus> statuses;
};

void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.name;
}

class LnavHoldCircuitTest : public LnavHoldTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(LnavHoldCircuitTest, HoldIsEnteredFlownAndLeftWithoutDrift) {
    const HoldCase& c = GetParam();
    const double variation = 10.0;
    const HMHoldingToManualTermination& hold =
        buildHoldRoute(c.inboundMagnetic, c.left, c.approachTrueTrack, variation);
    ASSERT_TRUE(flyUntilActive(2, 300.0));
    EXPECT_EQ(hold.entry(), c.entry);

    std::vector<HoldStatus> statuses = {hold.status()};
    std::vector<double> fixPassages; // seconds at which an inbound leg ended at the fix
    double statusStart = aircraft_.elapsedSeconds();
    double trackAtStatusStart = lnav_->desired_track_.degrees();
    const double outboundTrue = hold.outboundTrack() - variation;
    const double entryTrue = c.entryHeadingMagnetic - variation;
    double farthestNm = 0.0;
    ASSERT_TRUE(flyUntil([&] { return statuses.size() >= c.statuses.size(); }, 1800.0,
                         [&] {
                             const double now = aircraft_.elapsedSeconds();
                             const double track = lnav_->desired_track_.degrees();
                             farthestNm = std::max(farthestNm, distanceToNm(hold));
                             if (hold.status() != statuses.back()) {
                                 if (statuses.back() == HoldStatus::InboundLeg)
                                     fixPassages.push_back(now);
                                 statuses.push_back(hold.status());
                                 statusStart = now;
                                 trackAtStatusStart = track;
                                 return;
                             }
                             // Legs flown on a set track keep it exactly, whatever the variation.
                             if (hold.status() == HoldStatus::OutboundLeg) {
                                 EXPECT_NEAR(wrapped(track - outboundTrue), 0.0, 1e-9);
                             }
                             if (hold.status() == HoldStatus::EntryTurn && c.entry == HoldEntry::Teardrop) {
                                 EXPECT_NEAR(wrapped(track - entryTrue), 0.0, 1e-9);
                             }
                             if (hold.status() == HoldStatus::EntryLeg && now - statusStart < 59.0) {
                                 EXPECT_NEAR(wrapped(track - trackAtStatusStart), 0.0, 1e-9)
                                     << "after " << now - statusStart << " s";
                             }
                             EXPECT_EQ(lnav_->cross_track_error_, 0.0);
                         }));
    EXPECT_EQ(statuses, c.statuses);
    // A circuit of two 180-degree turns, a minute out and about a minute back stays near the fix.
    EXPECT_LT(farthestNm, 7.0);
    ASSERT_EQ(fixPassages.size(), 2u);
    const double circuitSeconds = fixPassages[1] - fixPassages[0];
    EXPECT_GT(circuitSeconds, 200.0);
    EXPECT_LT(circuitSeconds, 300.0);
    // A direct entry is a circuit like the next one.
    if (c.entry == HoldEntry::Direct) {
        EXPECT_NEAR(fixPassages[0] - sequencings().at(0).seconds, circuitSeconds, 6.0);
    }

    route_.setHoldExitArmed(2, true);
    ASSERT_TRUE(flyUntilActive(3, 600.0));
    EXPECT_EQ(hold.status(), HoldStatus::NotHolding);
    EXPECT_LT(sequencings().back().distanceToPassedNm, 0.15);
}

// The statuses a hold passes through: from a direct entry two circuits, from the others the entry
// and one circuit, each up to the next outbound turn.
const std::vector<HoldStatus> directCircuits = {
    HoldStatus::TurnOutbound, HoldStatus::OutboundLeg,  HoldStatus::TurnInbound,
    HoldStatus::InboundLeg,   HoldStatus::TurnOutbound, HoldStatus::OutboundLeg,
    HoldStatus::TurnInbound,  HoldStatus::InboundLeg,   HoldStatus::TurnOutbound};
const std::vector<HoldStatus> enteredCircuit = {
    HoldStatus::EntryTurn,   HoldStatus::EntryLeg,    HoldStatus::InboundLeg, HoldStatus::TurnOutbound,
    HoldStatus::OutboundLeg, HoldStatus::TurnInbound, HoldStatus::InboundLeg, HoldStatus::TurnOutbound};

INSTANTIATE_TEST_SUITE_P(
    Entries, LnavHoldCircuitTest,
    testing::Values(HoldCase{"Direct", false, 10, 0.0, HoldEntry::Direct, 0.0, directCircuits},
                    HoldCase{"Parallel", false, 10, 240.0, HoldEntry::Parallel, 190.0, enteredCircuit},
                    HoldCase{"Teardrop", true, 90, 290.0, HoldEntry::Teardrop, 315.0, enteredCircuit},
                    // Outbound 000 reached from the west: the heading settles a hair below 360.
                    HoldCase{"ParallelAcrossNorth", true, 180, 290.0, HoldEntry::Parallel, 0.0,
                             enteredCircuit}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

TEST_F(LnavHoldTest, HeadingWithinTenDegreesCountsAcrossNorth) {
    struct Case {
        HoldStatus status;
        int inboundMagnetic;
        HoldEntry entry;
        double magneticHeading;
        HoldStatus nextStatus;
    };
    // Right holds, no variation; the heading aimed at in the comments.
    const Case cases[] = {
        {HoldStatus::EntryTurn, 180, HoldEntry::Parallel, 359.5,
         HoldStatus::EntryLeg}, // parallel entry onto 000
        {HoldStatus::EntryTurn, 180, HoldEntry::Parallel, 0.5, HoldStatus::EntryLeg},
        {HoldStatus::EntryTurn, 180, HoldEntry::Parallel, 349.0, HoldStatus::EntryTurn},
        {HoldStatus::EntryTurn, 225, HoldEntry::Teardrop, 355.0,
         HoldStatus::EntryLeg}, // onto 225 + 135 = 000
        {HoldStatus::EntryLeg, 358, HoldEntry::Parallel, 4.0,
         HoldStatus::InboundLeg}, // back onto inbound 358
        {HoldStatus::TurnOutbound, 183, HoldEntry::None, 356.0, HoldStatus::OutboundLeg}, // outbound 003
        {HoldStatus::TurnInbound, 5, HoldEntry::None, 357.0, HoldStatus::InboundLeg},     // inbound 005
        {HoldStatus::TurnInbound, 5, HoldEntry::None, 354.0, HoldStatus::TurnInbound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << static_cast<int>(c.status) << ", inbound "
                                        << c.inboundMagnetic << ", heading " << c.magneticHeading);
        route_.clear();
        const HMHoldingToManualTermination& hold = buildHoldRoute(c.inboundMagnetic, false, 0.0, 0.0);
        route_.setActiveWaypointIndex(2);
        route_.setHoldStatus(2, c.status);
        route_.setHoldEntry(2, c.entry);
        aircraft_.setTrueTrack(c.magneticHeading);
        frame();
        EXPECT_EQ(hold.status(), c.nextStatus);
    }
}

TEST_F(LnavHoldTest, OutboundLegLastsTheLegTime) {
    struct Case {
        double minutes, nauticalMiles;
        int speedLimitKt;
        double expectedSeconds;
    };
    // The aircraft flies 240 kt true airspeed.
    const Case cases[] = {{1.5, 0.0, 265, 90.0}, {0.0, 5.0, 200, 90.0}, {0.0, 6.0, 0, 90.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.minutes << " min, " << c.nauticalMiles << " NM, " << c.speedLimitKt << " kt");
        route_.clear();
        buildHoldRoute(180, false, 0.0, 0.0);
        // Both lengths at once, as no entry leaves them.
        HMHoldingToManualTermination& hold = plantedHold();
        LegPlanted::legLengthMinutes(hold) = c.minutes;
        LegPlanted::legLengthNm(hold) = c.nauticalMiles;
        route_.setHoldSpeedLimit(2, c.speedLimitKt);
        // Established in the outbound turn, heading the outbound track.
        route_.setActiveWaypointIndex(2);
        route_.setHoldStatus(2, HoldStatus::TurnOutbound);
        aircraft_.setTrueTrack(0.0);
        aircraft_.setGroundSpeed(240.0);
        frame();
        ASSERT_EQ(hold.status(), HoldStatus::OutboundLeg);
        const double outboundStart = aircraft_.elapsedSeconds();
        ASSERT_TRUE(flyUntil([&] { return hold.status() == HoldStatus::TurnInbound; }, 600.0));
        EXPECT_NEAR(aircraft_.elapsedSeconds() - outboundStart, c.expectedSeconds, 1.0);
    }
}

TEST_F(LnavHoldTest, WindIsCorrectedThreeTimesOutboundAndOnceInbound) {
    // 20 kt from the right of a 200 kt course of 000: a drift of asin(0.1).
    const double driftDegrees = std::asin(0.1) * kDegreesPerRadian;
    struct Case {
        HoldStatus status;
        double desiredTrackDegrees;
    };
    const Case cases[] = {{HoldStatus::TurnOutbound, 3.0 * driftDegrees},
                          {HoldStatus::InboundLeg, driftDegrees}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        route_.clear();
        // Outbound 000 from the turn; inbound to the fix 3 NM north.
        buildHoldRoute(180, false, 0.0, 0.0);
        route_.setActiveWaypointIndex(2);
        route_.setHoldStatus(2, c.status);
        state().wind_speed_kt_ = 20.0;
        state().wind_direction_ = headingFromDegrees(90.0);
        frame();
        EXPECT_NEAR(lnav_->desired_track_.degrees(), c.desiredTrackDegrees, 1e-6);
    }
}

TEST_F(LnavHoldTest, HoldNotEnteredBySequencingOrInAnUnknownStatusKeepsTheDesiredTrack) {
    struct Case {
        HoldStatus status;
        bool valid;
        std::string output;
    };
    const Case cases[] = {
        {HoldStatus::NotHolding, true, ""},
        {static_cast<HoldStatus>(4), true, "Invalid status 4\nInvalid status 4\nInvalid status 4\n"},
        {HoldStatus::TurnOutbound, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "status " << static_cast<int>(c.status) << (c.valid ? "" : ", invalid hold"));
        route_.clear();
        const HMHoldingToManualTermination& hold = buildHoldRoute(90, false, 0.0, 10.0);
        route_.setActiveWaypointIndex(2);
        route_.setHoldStatus(2, c.status);
        // A hold no entry made valid, as a route file may hold one.
        LegPlanted::valid(plantedHold()) = c.valid;
        lnav_->desired_track_ = courseFromDegrees(42.0);
        lnav_->distance_to_go_ = 3.0;
        testkit::CaptureStreams streams;
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_NEAR(lnav_->desired_track_.degrees(), 42.0, 1e-9);
        EXPECT_EQ(lnav_->distance_to_go_, 3.0);
        EXPECT_EQ(hold.status(), c.status);
        EXPECT_EQ(streams.out(), c.output);
    }
}

// ---- wind triangle

TEST(WindCorrectionTest, SolvesTheWindTriangle) {
    struct Case {
        double windKt, airspeedKt, course, windFrom;
        bool solved;
        double heading, groundSpeedKt;
    };
    const double crab = std::asin(0.1) * kDegreesPerRadian;
    const Case cases[] = {
        {0.0, 200.0, 90.0, 0.0, true, 90.0, 200.0},
        {50.0, 200.0, 90.0, 90.0, true, 90.0, 150.0},  // headwind
        {50.0, 200.0, 90.0, 270.0, true, 90.0, 250.0}, // tailwind
        {20.0, 200.0, 90.0, 180.0, true, 90.0 + crab, 200.0 * std::cos(crab / kDegreesPerRadian)},
        {20.0, 200.0, 358.0, 88.0, true, 358.0 + crab - 360.0, 200.0 * std::cos(crab / kDegreesPerRadian)},
        {20.0, 200.0, 2.0, 272.0, true, 2.0 - crab + 360.0, 200.0 * std::cos(crab / kDegreesPerRadian)},
        {200.0, 200.0, 90.0, 180.0, false, 0.0, 0.0}, // as strong as the airspeed, abeam
        {250.0, 200.0, 90.0, 180.0, false, 0.0, 0.0},
        {250.0, 200.0, 90.0, 90.0, false, 0.0, 0.0}, // blown backwards
        {20.0, 0.0, 90.0, 180.0, false, 0.0, 0.0},   // no airspeed
        {0.0, 0.0, 90.0, 180.0, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windKt << " kt from " << c.windFrom << ", " << c.airspeedKt
                                        << " kt on " << c.course);
        double heading = -1.0, groundSpeed = -1.0;
        ASSERT_EQ(windCorrection(c.windKt, c.airspeedKt, c.course, c.windFrom, heading, groundSpeed),
                  c.solved);
        if (c.solved) {
            EXPECT_NEAR(heading, c.heading, 1e-9);
            EXPECT_NEAR(groundSpeed, c.groundSpeedKt, 1e-9);
        }
    }
}

} // namespace
