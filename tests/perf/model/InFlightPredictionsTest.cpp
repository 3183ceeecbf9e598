// The predictions in the air, from where the aircraft is, in every phase: judged by the tables' climb and
// descent (the aircraft's performance), the atmosphere's airspeeds and the route's geometry, not by the
// pass's own figures. Routes run due north from the origin (1 NM of a meridian is 1/60 degree), so that
// the aircraft's place along the route is its latitude.
#include "tests/perf/model/PerformanceFixture.h"

#include "perf/Airspeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;

namespace {

// The pass reads the aircraft's progress in tenths of a mile.
constexpr double placeToleranceNm = 0.15;
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;

class InFlightPredictionsTest : public perftest::PerformanceTest {
protected:
    // A 220-t aircraft in the air, PERF INIT complete, the route's legs due north.
    FlightRoute& flyRoute(const std::vector<double>& legsNm, double originFt, double destinationFt,
                          double cruiseFt) {
        setAirborne(true);
        start();
        FlightRoute& rte = activateRoute(legsNm, originFt, destinationFt);
        enterPerfInit(cruiseFt, 80, 5200);
        for (double nm : legsNm)
            route_nm_ += nm;
        destination_ft_ = destinationFt;
        // Activated in the air, the route flies on from the leg ahead of where the systems first see the
        // aircraft: from here on the tests choose the leg.
        frames(2);
        return rte;
    }
    // The aircraft `alongNm` from the origin on the leg ending at waypoint `active`, at `altitudeFt` in
    // `phase`; then frames: the present position follows a frame later, and the route sums a pass's legs on
    // the frame after it.
    void placeAircraft(double alongNm, float altitudeFt, unsigned active, VnavPhase phase) {
        standin::setDouble("sim/flightmodel/position/latitude", startLatitude + alongNm / 60.0);
        standin::setFloat("sim/flightmodel/position/groundspeed",
                          static_cast<float>(420 / knotsPerMetrePerSecond));
        setAltitude(altitudeFt, altitudeFt);
        route().setActiveWaypointIndex(active);
        performanceState().setVnavPhase(phase);
        along_nm_ = alongNm;
        frames(3);
    }
    double toDestinationNm() const { return route_nm_ - along_nm_; }
    // Where the route puts a point ahead, counted back from the destination.
    double pointBeforeDestinationNm(double distanceAheadNm) const {
        return toDestinationNm() - distanceAheadNm;
    }
    double weightKg() { return performance().totalWeightKg(); }
    double nowH() { return standin::getFloat("sim/time/zulu_time_sec") / 3600.0; }
    const Corvane::Navigation::Metadata& predicted(unsigned index) {
        return route().waypoints()[index].estimated();
    }
    // NM along the route from the origin to waypoint `index`.
    double waypointAlongNm(unsigned index) {
        double along = 0;
        for (unsigned i = 1; i <= index; ++i)
            along += route().waypoints()[i].legData().distToWptNM.m_rep;
        return along;
    }
    std::string message() { return fms_->page_manager_.currentMessage(); }

    // The tables' climb from one altitude to another at the weight (their climb starts at 10,000 ft).
    double climbNm(double fromFt, double toFt) {
        return performance().climbData(toFt, weightKg()).distance_nm -
               performance().climbData(fromFt, weightKg()).distance_nm;
    }
    double climbMinutes(double fromFt, double toFt) {
        return performance().climbData(toFt, weightKg()).time_min -
               performance().climbData(fromFt, weightKg()).time_min;
    }
    // The tables' descent to the destination from `topFt`, and the straight path it gives: its altitude
    // `beforeDestinationNm` from the destination.
    double descentNm(double topFt) { return performance().descentData(topFt - destination_ft_).distance_nm; }
    double descentMinutes(double topFt) {
        return performance().descentData(topFt - destination_ft_).time_min;
    }
    double pathFt(double topFt, double beforeDestinationNm) {
        return std::min(topFt,
                        destination_ft_ + (topFt - destination_ft_) * beforeDestinationNm / descentNm(topFt));
    }

    double route_nm_ = 0;
    double along_nm_ = 0;
    double destination_ft_ = 0;
};

// Bellingham to Wenatchee's shape: a short leg and two of 66 NM at FL240. Past the top of descent the
// aircraft descends on the path from the cruise altitude down to the destination, as the tables lay it,
// with no climb from the origin laid again.
TEST_F(InFlightPredictionsTest, PastTheTopOfDescentOfAShortRouteThePathRunsDownFromTheCruiseAltitude) {
    FlightRoute& rte = flyRoute({10, 66, 66}, 170, 1249, 24000);
    standin::setFloat("Orlavex/ap/alt_act", 5000);
    const double topOfDescentAlongNm = route_nm_ - descentNm(24000);
    ASSERT_GT(topOfDescentAlongNm, 12.0);
    ASSERT_LT(topOfDescentAlongNm, 75.0) << "on the first 66-NM leg";

    placeAircraft(topOfDescentAlongNm - 0.5, 24000, 2, VnavPhase::Cruise);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_EQ(performance().vnavPhase(), VnavPhase::Descent) << "the descent begins within a mile of its top";
    EXPECT_NEAR(performance().requiredVerticalSpeedFpm(), 0, 20) << "level until the point itself";
    EXPECT_NEAR(performance().verticalTrackErrorFt(), 0, 60);

    // Four miles on, on the path.
    const double onNm = topOfDescentAlongNm + 4;
    placeAircraft(onNm, static_cast<float>(pathFt(24000, route_nm_ - onNm)), 2, VnavPhase::Descent);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u) << "no climb laid";
    ASSERT_NE(rte.verticalPoint(VerticalPointKind::TopOfDescent).index, 0u);
    EXPECT_NEAR(route_nm_ - waypointAlongNm(2) +
                    rte.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep,
                descentNm(24000), placeToleranceNm)
        << "the top of descent stays where the descent from FL240 begins";
    EXPECT_NEAR(predicted(2).altitude_ft_.m_rep, pathFt(24000, route_nm_ - waypointAlongNm(2)), 30);
    EXPECT_NEAR(predicted(3).altitude_ft_.m_rep, 1249, 1);
    EXPECT_NEAR(performance().verticalTrackErrorFt(), 0, 60);
    EXPECT_LT(performance().requiredVerticalSpeedFpm(), -1000) << "VNAV descends";
    // The destination when the descent's own pace brings the aircraft there.
    const double minutesLeft = descentMinutes(24000) * toDestinationNm() / descentNm(24000);
    EXPECT_NEAR((predicted(3).overfly_time_.m_rep - nowH()) * 60, minutesLeft, 0.5);
}

// A route built and activated in flight, the aircraft on its first leg at 16,000 ft climbing to FL240:
// the climb starts at the aircraft, the destination comes when the climb, the cruise and the descent
// bring it there.
TEST_F(InFlightPredictionsTest, OnTheFirstLegAfterTheOriginTheClimbStartsAtTheAircraft) {
    FlightRoute& rte = flyRoute({66, 66}, 170, 1249, 24000);
    standin::setFloat("Orlavex/ap/alt_act", 24000);
    placeAircraft(13, 16000, 1, VnavPhase::ClimbAbove10000);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_NEAR(rte.distanceToTopOfClimb().m_rep, climbNm(16000, 24000), placeToleranceNm);
    EXPECT_NEAR(pointBeforeDestinationNm(rte.distanceToTopOfDescent().m_rep), descentNm(24000),
                placeToleranceNm);
    EXPECT_GE(predicted(1).altitude_ft_.m_rep, 16000) << "no fix before the descent below the aircraft";

    const double cruiseNm = toDestinationNm() - climbNm(16000, 24000) - descentNm(24000);
    ASSERT_GT(cruiseNm, 2);
    const double cruiseSpeedKt = predicted(1).speed_kts_.m_rep;
    ASSERT_GT(cruiseSpeedKt, 250);
    const double minutes =
        climbMinutes(16000, 24000) +
        cruiseNm / calibratedToTrueAirspeed(24000, static_cast<float>(cruiseSpeedKt)) * 60 +
        descentMinutes(24000);
    EXPECT_NEAR((predicted(2).overfly_time_.m_rep - nowH()) * 60, minutes, 0.5);
}

// Descending 1,300 ft below FL240, far short of where the path from FL240 comes down: a direct-to leaves
// a long leg ahead. Nothing ahead is put back up at the cruise altitude: the descent goes on from the
// aircraft down to the path at the next waypoint, at the rate that meets it there, and the aircraft is on
// what VNAV flies.
TEST_F(InFlightPredictionsTest, ADirectToInTheDescentGoesOnDescendingFromTheAircraft) {
    FlightRoute& rte = flyRoute(std::vector<double>(10, 40.0), 0, 0, 24000);
    standin::setFloat("Orlavex/ap/alt_act", 5000);
    placeAircraft(205, 22700, 6, VnavPhase::Descent);
    FlightRoute* modification = fms_->page_manager_.beginModification();
    ASSERT_NE(modification, nullptr);
    modification->directTo(9);
    fms_->page_manager_.pressExec();
    frames(3);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    ASSERT_EQ(rte.waypoints()[rte.activeWaypointIndex()].id(), "WP9");

    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u);
    EXPECT_LT(rte.distanceToTopOfDescent().m_rep, 0) << "no top of descent ahead";
    for (unsigned i = rte.activeWaypointIndex(); i < rte.size(); ++i)
        EXPECT_LE(predicted(i).altitude_ft_.m_rep, 22700 + 10) << rte.waypoints()[i].id();
    const double wp9Ft = pathFt(24000, 40);
    EXPECT_NEAR(rte.activeWaypoint()->estimated().altitude_ft_.m_rep, wp9Ft, 30) << "on the path at WP9";
    EXPECT_NEAR(performance().verticalTrackErrorFt(), 0, 60);
    const double minutesToWp9 = rte.distanceToActiveWaypoint().m_rep / 420 * 60;
    EXPECT_NEAR(performance().requiredVerticalSpeedFpm(), (wp9Ft - 22700) / minutesToWp9, 20);
}

// A diversion in a cruise climb to FL340, 38 NM from the new destination: no room to climb, none even to
// descend at the tables' pace. The predictions stay, the descent starts at the aircraft, and with the MCP
// altitude set below VNAV descends.
TEST_F(InFlightPredictionsTest, CloseToTheDestinationInACruiseClimbTheDescentStartsAtTheAircraft) {
    FlightRoute& rte = flyRoute({60, 60, 60}, 0, 600, 34000);
    standin::setFloat("Orlavex/ap/alt_act", 34000);
    ASSERT_GT(descentNm(25000), 38);
    placeAircraft(142, 25000, 3, VnavPhase::CruiseClimb);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u) << "no climb ahead";
    EXPECT_NEAR(rte.distanceToTopOfDescent().m_rep, 0, placeToleranceNm);
    EXPECT_LE(performance().climbTargetAltitude(activeRoute()), 25000 + 100) << "VNAV climbs no higher";
    EXPECT_NEAR(predicted(3).altitude_ft_.m_rep, 600, 1);
    // At the descent's pace over what is left.
    EXPECT_NEAR((predicted(3).overfly_time_.m_rep - nowH()) * 60,
                descentMinutes(25000) * 38 / descentNm(25000), 0.5);

    standin::setFloat("Orlavex/ap/alt_act", 5000);
    frames(2);
    EXPECT_EQ(performance().vnavPhase(), VnavPhase::Descent);
    EXPECT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_LT(performance().requiredVerticalSpeedFpm(), -1000);
}

// Climbing from FL150 with 110 NM left and FL340 entered: the climb goes as high as leaves room for the
// descent, where the two meet, and VNAV levels there.
TEST_F(InFlightPredictionsTest, ARouteTooShortForTheCruiseAltitudeClimbsAsHighAsItAllows) {
    FlightRoute& rte = flyRoute({60, 60, 60}, 0, 0, 34000);
    standin::setFloat("Orlavex/ap/alt_act", 34000);
    placeAircraft(70, 15000, 2, VnavPhase::ClimbAbove10000);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    double topFt = 15000;
    while (topFt + 100 <= 34000 && climbNm(15000, topFt + 100) + descentNm(topFt + 100) <= toDestinationNm())
        topFt += 100;
    ASSERT_GT(topFt, 20000);
    ASSERT_LT(topFt, 33000);
    EXPECT_NEAR(performance().climbTargetAltitude(activeRoute()), topFt, 150);
    ASSERT_NE(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u);
    ASSERT_NE(rte.verticalPoint(VerticalPointKind::TopOfDescent).index, 0u);
    EXPECT_NEAR(rte.distanceToTopOfClimb().m_rep, climbNm(15000, topFt), 1.0);
    EXPECT_LE(rte.distanceToTopOfClimb().m_rep, rte.distanceToTopOfDescent().m_rep);
    EXPECT_NEAR(rte.distanceToTopOfDescent().m_rep, rte.distanceToTopOfClimb().m_rep, 1.5);

    // Level there, half a mile before the top of descent, the MCP altitude set below: the descent begins,
    // though the aircraft never reached its cruise altitude.
    const double topOfDescentAlongNm = along_nm_ + rte.distanceToTopOfDescent().m_rep;
    standin::setFloat("Orlavex/ap/alt_act", 5000);
    placeAircraft(topOfDescentAlongNm - 0.5, static_cast<float>(topFt),
                  topOfDescentAlongNm - 0.5 < 120 ? 2 : 3, VnavPhase::ClimbAbove10000);
    EXPECT_EQ(performance().vnavPhase(), VnavPhase::Descent);
    EXPECT_FALSE(performance().predictionPassFailed()) << message();
}

// Level at FL240, light enough for an optimum far above: a step of 4000 ft is offered where its climb and
// the longer descent from the higher level fit before the top of descent, not 27 NM before it.
TEST_F(InFlightPredictionsTest, AStepClimbIsOfferedOnlyWhereItEndsBeforeTheDescent) {
    flyRoute(std::vector<double>(6, 40.0), 0, 0, 24000);
    standin::setFloat("Orlavex/ap/alt_act", 24000);
    ASSERT_GT(performance().optimumAltitude(weightKg()) - 24000, 2000);
    const double stepNeedsNm = climbNm(24000, 28000) + descentNm(28000) - descentNm(24000);
    const double topOfDescentAlongNm = route_nm_ - descentNm(24000);

    const double alongNm = topOfDescentAlongNm - 27;
    placeAircraft(alongNm, 24000, static_cast<unsigned>(alongNm / 40) + 1, VnavPhase::Cruise);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    ASSERT_NEAR(route().distanceToTopOfDescent().m_rep, 27, placeToleranceNm);
    ASSERT_GT(stepNeedsNm, 27);
    EXPECT_LT(performance().stepClimbDistanceNm(), 0) << "no step";
    EXPECT_EQ(route().verticalPoint(VerticalPointKind::StepClimb).index, 0u);

    placeAircraft(10, 24000, 1, VnavPhase::Cruise);
    ASSERT_GT(route().distanceToTopOfDescent().m_rep, stepNeedsNm);
    EXPECT_EQ(performance().stepClimbDistanceNm(), 0.01) << "the step is due now";
}

} // namespace
