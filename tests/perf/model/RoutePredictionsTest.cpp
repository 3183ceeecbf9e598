#include "tests/perf/model/PerformanceFixture.h"

#include "cdu/pages/RouteDataText.h"
#include "nav/XAXCourseToAlt.h"
#include "perf/Airspeeds.h"
#include "perf/SpeedSchedules.h"
#include "perf/model/RoutePredictions.h"
#include "tests/kit/FlightRoutePlanted.h"

#include <cmath>
#include <numeric>

using namespace VorlundQ8;
using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;

namespace {

constexpr double kilogramsPerPound = 10000000.0 / 22046223.0;

class RoutePredictionsTest : public perftest::PerformanceTest {
protected:
    // NM along the route from the origin to a point `distance` after the waypoint at `index`.
    double alongRoute(unsigned index, double distance) {
        double total = distance;
        for (unsigned i = 1; i <= index; ++i)
            total += leg(i);
        return total;
    }
    double leg(unsigned index) { return route().waypoints()[index].legData().distToWptNM.m_rep; }
    const Corvane::Navigation::Metadata& predicted(unsigned index) {
        return route().waypoints()[index].estimated();
    }
    void constrain(unsigned index, double altitudeFt, AltitudeRestriction kind, double speedKt = 0) {
        route().setAltitudeConstraint(index, units::Feet(altitudeFt), kind);
        route().setSpeedConstraint(index, units::Knots(speedKt));
    }
    std::string message() { return fms_->page_manager_.currentMessage(); }
};

TEST(Crossover, LastAltitudeWhereTheMachIsFasterThanTheSpeed) {
    EXPECT_EQ(RoutePredictions::crossoverAltitude(0.84f, 310, -1), 31500);
    EXPECT_EQ(RoutePredictions::crossoverAltitude(0.84f, 100, -1), 42900);
    EXPECT_EQ(RoutePredictions::crossoverAltitude(0.5f, 400, 26000), 26000)
        << "none: the previous value stays";
    // The same as walking every step from 18000 ft.
    for (double speed = 250; speed <= 340; speed += 7.5) {
        double walked = -1;
        for (int altitude = 18000; altitude <= 42900; altitude += 100) {
            float calibrated = 0;
            machToAirspeeds(static_cast<float>(altitude), 0.8f, &calibrated);
            if (calibrated > speed)
                walked = altitude;
        }
        EXPECT_EQ(RoutePredictions::crossoverAltitude(0.8f, speed, -1), walked) << speed;
    }
}

// Ten legs of 60 NM due north, both airports at sea level, no constraints: the pass agrees with a
// calculation straight from the tables. FL100 and the top of climb lie at the climb distances from
// the origin, the top of descent at the descent distance from the destination, and the cruise in
// between flies the cruise Mach's true airspeed with both engines' fuel flow at a falling weight.
TEST_F(RoutePredictionsTest, StraightRouteAgreesWithTheTables) {
    start();
    FMSPerformance& p = performance();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000, 100, 5000);
    frames(4);
    ASSERT_FALSE(p.predictionPassFailed()) << message();
    const FlightRoute& rte = route();
    const double weight = 220000; // on the ground: the simulator's weight
    const CLBDATA toFl100 = p.climbData(10000, weight);
    const CLBDATA toCruise = p.climbData(35000, weight);
    const CLBDATA descent = p.descentData(35000);

    EXPECT_NEAR(alongRoute(rte.verticalPoint(VerticalPointKind::Fl100).index,
                           rte.verticalPoint(VerticalPointKind::Fl100).distance.m_rep),
                toFl100.distance_nm, 1e-3);
    EXPECT_NEAR(alongRoute(rte.verticalPoint(VerticalPointKind::TopOfClimb).index,
                           rte.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep),
                toCruise.distance_nm, 1e-3);
    const unsigned descentIndex = rte.verticalPoint(VerticalPointKind::TopOfDescent).index;
    EXPECT_NEAR(
        alongRoute(10, 0) -
            alongRoute(descentIndex, -rte.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep),
        descent.distance_nm, 1e-3);

    // The econ speeds of cost index 100 and their crossovers.
    EXPECT_EQ(p.predictedEconClimbSpeedKt(), 315);
    EXPECT_EQ(p.predictedEconDescentSpeedKt(), 296);
    EXPECT_FLOAT_EQ(p.predictedEconDescentMach(), 0.733f);
    EXPECT_EQ(p.climbCrossoverAltitudeFt(),
              RoutePredictions::crossoverAltitude(p.predictedEconClimbMach(), 315, -1));
    EXPECT_EQ(p.descentCrossoverAltitudeFt(), RoutePredictions::crossoverAltitude(0.733f, 296, -1));
    ASSERT_LT(p.climbCrossoverAltitudeFt(), 35000);

    // Climb waypoints lie on the straight climb from FL100 to the cruise altitude.
    for (unsigned i = 1; i <= rte.verticalPoint(VerticalPointKind::TopOfClimb).index; ++i) {
        const double beyondFl100 = alongRoute(i, 0) - toFl100.distance_nm;
        EXPECT_NEAR(predicted(i).altitude_ft_.m_rep,
                    10000 + beyondFl100 * 25000 / (toCruise.distance_nm - toFl100.distance_nm), 1)
            << i;
    }

    // The cruise, leg by leg from the top of climb to the top of descent.
    double weightKg = weight - toCruise.fuel_lb * kilogramsPerPound;
    double cruiseHours = 0, cruiseFuelKg = 0;
    for (unsigned i = rte.verticalPoint(VerticalPointKind::TopOfClimb).index + 1; i <= descentIndex; ++i) {
        double cruiseNm = leg(i);
        if (i == rte.verticalPoint(VerticalPointKind::TopOfClimb).index + 1)
            cruiseNm -= rte.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep;
        if (i == descentIndex)
            cruiseNm -= rte.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep;
        const CRZDATA data = p.cruiseData(35000, weightKg);
        const float mach = econClimbMach(100, data.mach);
        const double hours = cruiseNm / machToAirspeeds(35000, mach);
        const double fuelKg = 2 * data.fuel_flow_kg_h * hours;
        if (i < descentIndex) {
            EXPECT_EQ(predicted(i).altitude_ft_.m_rep, 35000) << i;
            EXPECT_FLOAT_EQ(predicted(i).mach_, mach) << i;
            float calibrated = 0;
            machToAirspeeds(35000, mach, &calibrated);
            EXPECT_FLOAT_EQ(static_cast<float>(predicted(i).speed_kts_.m_rep), calibrated) << i;
        }
        cruiseHours += hours;
        cruiseFuelKg += fuelKg;
        weightKg -= fuelKg;
    }
    // Every leg's share adds up to climb, cruise and descent; the route sums them to the destination.
    const double totalHours = toCruise.time_min / 60.0 + cruiseHours + descent.time_min / 60.0;
    const double totalFuelKg = toCruise.fuel_lb * kilogramsPerPound + cruiseFuelKg + 35000.0 / 40.0;
    const Corvane::Navigation::Metadata& destination = predicted(10);
    EXPECT_NEAR(destination.cummulative_fuel_consumed_.m_rep, totalFuelKg, 0.5);
    EXPECT_NEAR(destination.overfly_time_.m_rep, 12.0 + totalHours, 1e-4);
    EXPECT_GT(destination.time_on_leg_.m_rep, 0) << "the last leg is flown too";
    EXPECT_EQ(destination.speed_kts_.m_rep, 190);
    EXPECT_EQ(destination.altitude_ft_.m_rep, 0);
    EXPECT_NEAR(rte.departureTime(), 12.0, 1e-6);
    EXPECT_EQ(p.takeoffFuelKg(), 40000);
    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::StepClimb).index, 0u)
        << "the optimum altitude is not 2000 ft above";
    EXPECT_EQ(publishedInt("crz_alt"), 35000);
}

TEST_F(RoutePredictionsTest, UnableCruiseAltitudeStopsThePassesUntilAnEntry) {
    start();
    FMSPerformance& p = performance();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(39000); // the maximum altitude at 220 t is lower
    frames(1);
    EXPECT_TRUE(p.predictionPassFailed());
    EXPECT_EQ(message(), "UNABLE CRZ ALT");
    fms_->page_manager_.popMessage();
    route().setPredictedSpeed(5, units::Knots(1));
    frames(3);
    EXPECT_FALSE(fms_->page_manager_.hasMessages());
    EXPECT_EQ(predicted(5).speed_kts_.m_rep, 1) << "no pass while the predictions are invalid";
    EXPECT_EQ(publishedInt("crz_alt"), -999);
    enterPerfInit(35000);
    frames(1);
    EXPECT_FALSE(p.predictionPassFailed());
    EXPECT_GT(predicted(5).speed_kts_.m_rep, 200);
}

// A pass that fails after it has worked out the climb and the descent publishes none of it: the route's
// figures and the performance object's stay the last pass's, the departure time too although the clock
// moved, and the route pages show dashes for them.
TEST_F(RoutePredictionsTest, AFailedPassPublishesNothing) {
    start();
    FMSPerformance& p = performance();
    activateRoute(std::vector<double>(40, 60.0));
    enterPerfInit(35000, 100, 5000);
    frames(2);
    ASSERT_FALSE(p.predictionPassFailed());
    const auto figures = [&] {
        std::vector<double> all;
        for (const FlightRoute::PredictedWaypoint& waypoint : route().predictions().waypoints)
            for (double value : {waypoint.altitudeFt, waypoint.speedKt, double(waypoint.mach),
                                 waypoint.legFuelKg, waypoint.legTimeH})
                all.push_back(value);
        for (double value :
             {p.predictedEconClimbSpeedKt(), double(p.predictedEconClimbMach()), p.climbCrossoverAltitudeFt(),
              p.timeToTopOfClimbH(), p.timeFromTopOfDescentH(),
              double(route().verticalPoint(VerticalPointKind::TopOfDescent).index), route().departureTime()})
            all.push_back(value);
        return all;
    };
    const std::vector<double> before = figures();
    standin::setFloat("sim/time/zulu_time_sec", standin::getFloat("sim/time/zulu_time_sec") + 600);
    // A new cost index changes the climb's speeds; the reserves then leave too little fuel for the cruise.
    p.setCostIndex(500);
    p.setReserves(20000);
    frames(1);
    ASSERT_TRUE(p.predictionPassFailed());
    EXPECT_EQ(message(), "INSUFFICIENT FUEL");
    EXPECT_EQ(figures(), before);
    const VerticalReferences references = verticalReferencesOf(p);
    EXPECT_EQ(speedPiece(route().waypoints()[3], true, references).text, "---/");
    EXPECT_EQ(altitudePiece(route().waypoints()[3], true, references).text, "----- ");
}

TEST_F(RoutePredictionsTest, ErrorsOfThePass) {
    struct Case {
        const char* name;
        std::vector<double> legsNm;
        double cruiseFt, reservesKg;
        const char* message;
    };
    // Cruise 12000 ft: climb and descent distances from the tables give a route whose only cruise
    // leg holds both points, 8 NM after its start and 5 NM before its end.
    start();
    const double climbNm = performance().climbData(12000, 220000).distance_nm;
    const double descentNm = performance().descentData(12000).distance_nm;
    fms_.reset();
    const Case cases[] = {
        {"fuel for the climb", std::vector<double>(10, 60.0), 35000, 38500, "INSUFFICIENT FUEL"},
        {"fuel for the cruise", std::vector<double>(40, 60.0), 35000, 20000, "INSUFFICIENT FUEL"},
        {"T/C and T/D in 30 NM", {climbNm - 8, 30, descentNm - 5}, 12000, 5000, "UNABLE CRZ ALT"},
        {"no room for a cruise", {40, 40}, 35000, 5000, "UNABLE CRZ ALT"},
    };
    for (const auto& c : cases) {
        start();
        activateRoute(c.legsNm);
        enterPerfInit(c.cruiseFt, 100, c.reservesKg);
        frames(2);
        EXPECT_TRUE(performance().predictionPassFailed()) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
        fms_.reset();
    }
    // 30 NM + 3 NM more leave 20 NM of cruise: accepted.
    start();
    activateRoute({climbNm - 8, 33.5, descentNm - 5});
    enterPerfInit(12000);
    frames(2);
    EXPECT_FALSE(performance().predictionPassFailed()) << message();
}

// An AT OR ABOVE constraint above the climb: within 1500 ft it is met, more is unable, unless
// the waypoint is behind the aircraft.
TEST_F(RoutePredictionsTest, AtOrAboveConstraintsInTheClimb) {
    start();
    const CLBDATA toFl100 = performance().climbData(10000, 220000);
    const CLBDATA toCruise = performance().climbData(35000, 220000);
    // The first waypoint where the climb predicts 10520 ft.
    const double at10520 = toFl100.distance_nm + 520 * (toCruise.distance_nm - toFl100.distance_nm) / 25000;
    struct Case {
        double constraintFt;
        unsigned active;
        bool invalid;
        double shown;
    };
    const Case cases[] = {{12000, 1, false, 12000}, {12100, 1, true, 0}, {12100, 2, false, 10500}};
    for (const auto& c : cases) {
        start();
        activateRoute({at10520, 60, 60, 60, 60, 60});
        constrain(1, c.constraintFt, AltitudeRestriction::AtOrAbove);
        route().setActiveWaypointIndex(c.active);
        route().setPredictedAltitude(1, units::Feet(10500));
        enterPerfInit(35000);
        frames(1);
        EXPECT_EQ(performance().predictionPassFailed(), c.invalid) << c.constraintFt << " " << message();
        if (c.invalid)
            EXPECT_EQ(message(), "UNABLE NEXT ALT");
        else
            EXPECT_NEAR(predicted(1).altitude_ft_.m_rep, c.shown, 1) << c.constraintFt;
        fms_.reset();
    }
}

// A leg that ends at its altitude (here the leg after the active one) is predicted there, however
// far above the climb.
TEST_F(RoutePredictionsTest, AnAltitudeLegTakesItsAltitude) {
    start();
    FlightRoute& rte = activateRoute({10, 10, 60, 60, 60, 60, 60});
    const Corvane::Navigation::XAXCourseToAlt<5> climbTo(
        "14000", Corvane::Geometry::latitudeFromDegrees(startLatitude + 20.0 / 60),
        Corvane::Geometry::longitudeFromDegrees(startLongitude), Corvane::Geometry::Angle<5>(0.0),
        units::Feet(14000), "", "");
    rte.deleteWaypoint(2);
    rte.insertWaypoint(climbTo, 2, "", false, false);
    enterPerfInit(35000);
    frames(2);
    EXPECT_FALSE(performance().predictionPassFailed()) << message();
    ASSERT_LT(predicted(1).altitude_ft_.m_rep, 14000 - 1500) << "far below the leg's altitude";
    EXPECT_EQ(predicted(2).altitude_ft_.m_rep, 14000);
}

TEST_F(RoutePredictionsTest, ClimbSpeedConstraintHoldsFromTheOrigin) {
    start();
    activateRoute({3, 3, 3, 60, 60, 60, 60, 60, 60});
    constrain(3, 0, AltitudeRestriction::None, 220);
    enterPerfInit(35000);
    frames(2);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    for (unsigned i = 1; i <= 3; ++i)
        EXPECT_EQ(predicted(i).speed_kts_.m_rep, 220) << i;
    EXPECT_GT(predicted(4).speed_kts_.m_rep, 220) << "beyond the constraint";
}

// An AT OR BELOW constraint holds the climb level; the level segment moves the top of climb on.
TEST_F(RoutePredictionsTest, AtOrBelowConstraintLevelsTheClimb) {
    start();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    frames(2);
    const double unconstrained =
        alongRoute(route().verticalPoint(VerticalPointKind::TopOfClimb).index,
                   route().verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep);
    const double atFirst = predicted(1).altitude_ft_.m_rep;
    constrain(1, 15000, AltitudeRestriction::AtOrBelow);
    frames(2);
    EXPECT_EQ(predicted(1).altitude_ft_.m_rep, 15000);
    const double constrained =
        alongRoute(route().verticalPoint(VerticalPointKind::TopOfClimb).index,
                   route().verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep);
    const CLBDATA toFl100 = performance().climbData(10000, 220000);
    const CLBDATA toCruise = performance().climbData(35000, 220000);
    EXPECT_NEAR(constrained - unconstrained,
                (atFirst - 15000) / 25000 * (toCruise.distance_nm - toFl100.distance_nm), 1e-3);
}

TEST_F(RoutePredictionsTest, StepClimbWhenTheOptimumIsWellAbove) {
    start();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(31000); // the optimum altitude at 200-odd tonnes is above 33000 ft
    frames(3);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    const FlightRoute& rte = route();
    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::StepClimb).index,
              rte.verticalPoint(VerticalPointKind::TopOfClimb).index);
    EXPECT_NEAR(rte.verticalPoint(VerticalPointKind::StepClimb).distance.m_rep,
                leg(rte.verticalPoint(VerticalPointKind::TopOfClimb).index + 1) * 2 / 3, 1e-9);
    EXPECT_EQ(performance().stepClimbDistanceNm(), 0.01);
    EXPECT_EQ(performance().stepClimbEtaH(), -1);
}

// A flight that starts in the air has no ground frame to take the fuel from: the first pass does.
TEST_F(RoutePredictionsTest, AnAirborneStartSeedsTheFuelOfThePredictions) {
    setAirborne(true);
    start();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    frames(3);
    EXPECT_FALSE(performance().predictionPassFailed()) << message();
    EXPECT_EQ(performance().takeoffFuelKg(), 40000);
    EXPECT_NEAR(route().departureTime(), 12.0, 1e-6);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 30000);
    frames(1);
    EXPECT_EQ(performance().takeoffFuelKg(), 40000) << "in the air the fuel at the start stays";
}

// In flight the route ahead is predicted from where the aircraft is. A direct-to at cruise leaves only
// two short legs behind the aircraft: laid from the origin, the climb would end ahead of it, with the
// waypoints up to its top below the aircraft. Level at the cruise altitude there is no climb ahead;
// below it, the climb runs from the aircraft's height and the fuel on board.
TEST_F(RoutePredictionsTest, InFlightTheClimbIsLaidFromTheAircraft) {
    struct Case {
        float altitudeFt;
        const char* what;
    };
    for (const Case& c : {Case{24000, "level at the cruise altitude"}, Case{24060, "60 ft above it"},
                          Case{18000, "climbing from FL180"}}) {
        SCOPED_TRACE(c.what);
        setAirborne(true);
        start();
        FlightRoute& rte = activateRoute({3, 3, 60, 60, 60, 60, 60, 60});
        enterPerfInit(24000);
        frames(2);
        setAltitude(c.altitudeFt, c.altitudeFt);
        performanceState().setVnavPhase(VnavPhase::Cruise);
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", 38000);
        standin::setFloat("sim/flightmodel/weight/m_total", 218000);
        rte.setActiveWaypointIndex(3);
        standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 26.0 / 60.0); // 20 NM on
        frames(3);
        ASSERT_FALSE(performance().predictionPassFailed()) << message();
        const unsigned descentAt = rte.verticalPoint(VerticalPointKind::TopOfDescent).index;
        ASSERT_GT(descentAt, 3u);
        if (c.altitudeFt >= 24000) {
            EXPECT_EQ(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u) << "no top of climb ahead";
            EXPECT_LT(rte.distanceToTopOfClimb().m_rep, 0);
            for (unsigned i = 3; i < descentAt; ++i)
                EXPECT_EQ(predicted(i).altitude_ft_.m_rep, 24000) << i;
            continue;
        }
        // The tables' climb from FL180 to FL240 at the weight now, from the aircraft.
        const double weightKg = 218000;
        const double climbNm = performance().climbData(24000, weightKg).distance_nm -
                               performance().climbData(18000, weightKg).distance_nm;
        EXPECT_NEAR(rte.distanceToTopOfClimb().m_rep, climbNm, 0.05);
        for (unsigned i = 3; i < descentAt; ++i)
            EXPECT_GE(predicted(i).altitude_ft_.m_rep, 18000) << i;
    }
}

// Airborne on the route flown, the times and fuel ahead run from the clock and the fuel used now: a
// hold or a delay moves them, and none is earlier than the time of day. Level at the cruise altitude on
// its leg, the aircraft flies the active leg at the cruise Mach's true airspeed: its time and fuel are
// the leg's, shared by the 40 NM left of its 60.
TEST_F(RoutePredictionsTest, InFlightTheTimesAndFuelAheadRunFromNow) {
    setAirborne(true);
    start();
    FlightRoute& rte = activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    frames(2);
    setAltitude(35000, 35000);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    rte.setActiveWaypointIndex(4);
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 200.0 / 60.0); // 40 NM to go
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 31000);
    standin::setFloat("sim/flightmodel/weight/m_total", 211000);
    // An hour after the predictions began. The present position follows the aircraft a frame later, and
    // the route sums a pass's legs on the frame after it.
    standin::setFloat("sim/time/zulu_time_sec", standin::getFloat("sim/time/zulu_time_sec") + 3600);
    frames(3);
    ASSERT_FALSE(performance().predictionPassFailed()) << message();
    const double nowH = standin::getFloat("sim/time/zulu_time_sec") / 3600.0;
    const Corvane::Navigation::Metadata& active = predicted(4);
    ASSERT_GT(active.mach_, 0.7f);
    EXPECT_NEAR(active.time_on_leg_.m_rep, 60.0 / machToAirspeeds(35000, active.mach_), 1e-3);
    EXPECT_NEAR(active.overfly_time_.m_rep, nowH + active.time_on_leg_.m_rep * 40.0 / 60.0, 1e-6);
    EXPECT_NEAR(active.cummulative_fuel_consumed_.m_rep, 9000 + active.fuel_use_on_leg_.m_rep * 40.0 / 60.0,
                1e-3);
    for (unsigned i = 5; i < rte.size(); ++i)
        EXPECT_NEAR(predicted(i).overfly_time_.m_rep,
                    predicted(i - 1).overfly_time_.m_rep + predicted(i).time_on_leg_.m_rep, 1e-9)
            << i;
    // Half an hour later on the same spot (a hold): every time ahead is half an hour later.
    const double beforeH = predicted(9).overfly_time_.m_rep;
    standin::setFloat("sim/time/zulu_time_sec", standin::getFloat("sim/time/zulu_time_sec") + 1800);
    frames(1);
    EXPECT_NEAR(predicted(9).overfly_time_.m_rep, beforeH + 0.5, 1e-3);
}

// Points of a longer route survive an edit that shortens it, a leg may have no length: nothing
// reads past the route, nothing becomes infinite.
TEST_F(RoutePredictionsTest, StaleVerticalPointsAndZeroLengthLegs) {
    start();
    FlightRoute& rte = activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    frames(2);
    ASSERT_GT(rte.verticalPoint(VerticalPointKind::TopOfDescent).index, 5u);
    for (int i = 0; i < 6; ++i)
        rte.deleteWaypoint(2);
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(rte, VerticalPointKind::TopOfDescent).index = 30;
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(rte, VerticalPointKind::TopOfClimb).index = 40;
    EXPECT_NO_THROW(performance().climbTargetAltitude(activeRoute()));
    EXPECT_NO_THROW(performance().climbTargetSpeed(activeRoute()));
    frames(2);
    EXPECT_LT(rte.verticalPoint(VerticalPointKind::TopOfDescent).index, rte.size());
    EXPECT_LT(rte.verticalPoint(VerticalPointKind::TopOfClimb).index, rte.size());

    start();
    FlightRoute& again = activateRoute({60, 0, 60, 60, 60, 60, 60, 60});
    enterPerfInit(35000);
    frames(3);
    for (unsigned i = 0; i < again.size(); ++i) {
        const auto& estimated = again.waypoints()[i].estimated();
        EXPECT_TRUE(std::isfinite(estimated.altitude_ft_.m_rep) &&
                    std::isfinite(estimated.fuel_use_on_leg_.m_rep) &&
                    std::isfinite(estimated.time_on_leg_.m_rep) && std::isfinite(estimated.speed_kts_.m_rep))
            << i;
    }
}

} // namespace

namespace {

// The true airspeed (kt) of a calibrated airspeed at an altitude: the Mach whose calibrated airspeed
// it is, found by halving, then that Mach's true airspeed.
double trueAirspeedOfCalibrated(double altitudeFt, double calibratedKt) {
    double low = 0.1, high = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mach = (low + high) / 2;
        float calibrated = 0;
        machToAirspeeds(static_cast<float>(altitudeFt), static_cast<float>(mach), &calibrated);
        (calibrated < calibratedKt ? low : high) = mach;
    }
    return machToAirspeeds(static_cast<float>(altitudeFt), static_cast<float>((low + high) / 2));
}

// A cruise at or below the climb crossover flies the table's cruise CAS: its legs take the time of
// that speed's true airspeed, some 400 to 480 kt up there, not of 250 kt.
TEST_F(RoutePredictionsTest, CruiseBelowTheCrossoverIsTimedAtItsTrueAirspeed) {
    for (const double cruiseFt : {25000.0, 31000.0}) {
        SCOPED_TRACE(cruiseFt);
        start();
        FMSPerformance& p = performance();
        activateRoute(std::vector<double>(10, 60.0));
        enterPerfInit(cruiseFt, 80);
        frames(3);
        ASSERT_FALSE(p.predictionPassFailed()) << message();
        ASSERT_GE(p.climbCrossoverAltitudeFt(), cruiseFt);
        const FlightRoute& rte = route();
        int cruiseLegs = 0;
        for (unsigned i = rte.verticalPoint(VerticalPointKind::TopOfClimb).index + 2;
             i < rte.verticalPoint(VerticalPointKind::TopOfDescent).index; ++i, ++cruiseLegs) {
            const double calibratedKt = predicted(i).speed_kts_.m_rep;
            const double trueKt = trueAirspeedOfCalibrated(cruiseFt, calibratedKt);
            EXPECT_GT(trueKt, 400.0);
            EXPECT_NEAR(predicted(i).time_on_leg_.m_rep, 60.0 / trueKt, 1e-5) << i;
        }
        EXPECT_GT(cruiseLegs, 2);
    }
}

// A cruise at or below 10,000 ft: one climb segment whose top is FL100 and the top of climb at
// once; the cruise legs are timed at the true airspeed of 250 kt, some 280 kt at 8000 ft.
TEST_F(RoutePredictionsTest, LowCruiseIsOneClimbSegment) {
    start();
    FMSPerformance& p = performance();
    activateRoute(std::vector<double>(6, 40.0));
    enterPerfInit(8000);
    frames(3);
    ASSERT_FALSE(p.predictionPassFailed()) << message();
    const FlightRoute& rte = route();
    const double climbNm = p.climbData(10000, 220000).distance_nm * 0.8;
    EXPECT_NEAR(alongRoute(rte.verticalPoint(VerticalPointKind::TopOfClimb).index,
                           rte.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep),
                climbNm, 1e-3);
    EXPECT_EQ(rte.verticalPoint(VerticalPointKind::TopOfClimb).index,
              rte.verticalPoint(VerticalPointKind::Fl100).index);
    EXPECT_FLOAT_EQ(p.predictedEconClimbMach(), 0.84f);
    const unsigned cruiseLeg = rte.verticalPoint(VerticalPointKind::TopOfClimb).index + 2;
    ASSERT_LT(cruiseLeg, rte.verticalPoint(VerticalPointKind::TopOfDescent).index);
    EXPECT_EQ(predicted(cruiseLeg).altitude_ft_.m_rep, 8000);
    EXPECT_EQ(predicted(cruiseLeg).speed_kts_.m_rep, 250);
    EXPECT_NEAR(predicted(cruiseLeg).time_on_leg_.m_rep, 40.0 / trueAirspeedOfCalibrated(8000, 250), 1e-5);
}

// Fields above the speed transition altitude: the climb from the origin and the missed approach from
// the destination are the tables' climbs from the field up, nothing of what lies below the field. The
// descent to such a field loses only the height above it.
TEST_F(RoutePredictionsTest, HighFieldsSkipTheClimbAndDescentBelowThem) {
    struct Flight {
        double destinationNm, destinationFuelKg, topOfClimbNm, topOfDescentNm;
    };
    const auto fly = [&](double originFt, double destinationFt) {
        start();
        FlightRoute& rte = activateRoute(std::vector<double>(10, 60.0), originFt, destinationFt);
        // A missed approach of two legs of 10 NM after the destination.
        rte.appendWaypoint(fix("MA1", startLatitude + 610.0 / 60, startLongitude));
        rte.appendWaypoint(fix("MA2", startLatitude + 620.0 / 60, startLongitude));
        enterPerfInit(26000, 80);
        frames(3);
        EXPECT_FALSE(performance().predictionPassFailed()) << message();
        const unsigned destination = 10;
        for (unsigned i = 1; i < rte.size(); ++i) {
            EXPECT_GT(predicted(i).time_on_leg_.m_rep, 0) << rte.waypoints()[i].id();
            EXPECT_GT(predicted(i).fuel_use_on_leg_.m_rep, 0) << rte.waypoints()[i].id();
        }
        const Flight flight{
            predicted(destination).overfly_time_.m_rep - 12.0,
            predicted(destination).cummulative_fuel_consumed_.m_rep,
            alongRoute(rte.verticalPoint(VerticalPointKind::TopOfClimb).index,
                       rte.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep),
            alongRoute(destination, 0) -
                alongRoute(rte.verticalPoint(VerticalPointKind::TopOfDescent).index,
                           -rte.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep)};
        return flight;
    };
    const Flight seaLevel = fly(0, 0);
    fms_.reset();

    // From 11,000 ft: no FL100 point, and the top of climb where the tables' climb from the field to
    // the cruise altitude ends.
    const Flight fromHigh = fly(11000, 0);
    EXPECT_EQ(route().verticalPoint(VerticalPointKind::Fl100).index, 0u);
    EXPECT_GE(route().verticalPoint(VerticalPointKind::Fl100).distance.m_rep, 0.0);
    const double weight = 220000;
    EXPECT_NEAR(fromHigh.topOfClimbNm,
                performance().climbData(26000, weight).distance_nm -
                    performance().climbData(11000, weight).distance_nm,
                1e-3);
    EXPECT_LT(fromHigh.destinationNm, seaLevel.destinationNm);
    EXPECT_LT(fromHigh.destinationFuelKg, seaLevel.destinationFuelKg);
    fms_.reset();

    // To 13,000 ft: a shorter descent, and the missed approach climbs from the field to 5000 ft
    // above it.
    const Flight toHigh = fly(0, 13000);
    EXPECT_NEAR(toHigh.topOfDescentNm, performance().descentData(13000).distance_nm, 1e-3);
    EXPECT_LT(toHigh.topOfDescentNm, seaLevel.topOfDescentNm);
    const double afterLandingKg = weight - predicted(10).cummulative_fuel_consumed_.m_rep;
    const CLBDATA toTop = performance().climbData(18000, afterLandingKg);
    const CLBDATA toField = performance().climbData(13000, afterLandingKg);
    const double missedNm = toTop.distance_nm - toField.distance_nm;
    ASSERT_GT(missedNm, 10.0);
    EXPECT_NEAR(predicted(11).time_on_leg_.m_rep, 10.0 / missedNm * (toTop.time_min - toField.time_min) / 60,
                1e-6);
    EXPECT_NEAR(predicted(11).altitude_ft_.m_rep, 13000 + 5000 * 10.0 / missedNm, 1);
}

// Each waypoint's predicted altitude, speed, leg fuel and leg time, in route order.
std::vector<double> legPredictions(const FlightRoute& route) {
    std::vector<double> all;
    for (const Corvane::Navigation::Waypoint& waypoint : route.waypoints())
        for (double value :
             {waypoint.estimated().altitude_ft_.m_rep, waypoint.estimated().speed_kts_.m_rep,
              waypoint.estimated().fuel_use_on_leg_.m_rep, waypoint.estimated().time_on_leg_.m_rep})
            all.push_back(value);
    return all;
}

// A copy of the route with the predictions a pass over it made now publishes.
FlightRoute freshlyPredicted(const FlightRoute& route, FMSPerformance& performance) {
    FlightRoute copy(route);
    copy.publishPredictions(RoutePredictions(performance, copy).run().route);
    return copy;
}

} // namespace

// A modification waiting for EXEC is predicted as the route will be once executed: on the frame after
// it begins and after each edit of it, and within a second of anything else its pass reads (an entry of
// the flight's). Each time its predictions are those of a pass over it made then.
TEST_F(RoutePredictionsTest, APendingModificationIsPredictedAfterEachEditAndWithinASecond) {
    setAirborne(true);
    start();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    frames(3);
    FlightRoute& pending = *fms_->flight_plans_.beginModification();
    const auto predictions = [](const FlightRoute& route) {
        std::vector<double> all = legPredictions(route);
        all.push_back(route.verticalPoint(VerticalPointKind::TopOfDescent).index +
                      route.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep);
        return all;
    };
    const auto freshPass = [&] { return predictions(freshlyPredicted(pending, performance())); };
    frames(1);
    EXPECT_EQ(predictions(pending), freshPass()) << "as the modification begins";

    const std::vector<double> beforeEdit = predictions(pending);
    pending.setAltitudeConstraint(8, units::Feet(9000), AltitudeRestriction::AtOrBelow);
    frames(1);
    EXPECT_NE(predictions(pending), beforeEdit);
    EXPECT_EQ(predictions(pending), freshPass()) << "the frame after an edit";

    const std::vector<double> beforeEntry = predictions(pending);
    performance().setCruiseAltitude(31000);
    frames(4); // a second
    EXPECT_NE(predictions(pending), beforeEntry);
    EXPECT_EQ(predictions(pending), freshPass()) << "a second after a new cruise altitude";
}

// A direct-to waiting for EXEC starts its leg where the aircraft is, and that start follows the aircraft on
// every frame: the aircraft's progress, which the modification's pass takes in once a second as it does
// the fuel burnt, not an edit that asks for a pass on the next frame.
TEST_F(RoutePredictionsTest, APendingDirectToIsPredictedOnceASecondWhileItsStartFollowsTheAircraft) {
    setAirborne(true);
    start();
    activateRoute(std::vector<double>(10, 60.0));
    enterPerfInit(35000);
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 30.0 / 60.0);
    frames(3);
    FlightRoute& pending = *fms_->flight_plans_.beginModification();
    const auto predictions = legPredictions;
    const auto freshPass = [&] { return legPredictions(freshlyPredicted(pending, performance())); };
    const auto start = [&] { return pending.waypoints()[pending.activeWaypointIndex() - 1].position(); };
    pending.directTo(5);
    frames(1);
    EXPECT_EQ(predictions(pending), freshPass()) << "the frame after the direct-to";

    const std::vector<double> afterEdit = predictions(pending);
    const Corvane::Navigation::LatLonPair startBefore = start();
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 40.0 / 60.0);
    frames(2); // the present position follows the aircraft a frame later
    EXPECT_FALSE(start() == startBefore) << "the start follows the aircraft";
    EXPECT_NE(freshPass(), afterEdit) << "a pass now would predict otherwise";
    EXPECT_EQ(predictions(pending), afterEdit) << "but none runs within the second";

    frames(2); // a second since the pass
    EXPECT_EQ(predictions(pending), freshPass()) << "a second after the direct-to";
}
