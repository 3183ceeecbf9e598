#include "tests/perf/model/PerformanceFixture.h"

#include "perf/Airspeeds.h"
#include "tests/kit/FlightRoutePlanted.h"

using namespace VorlundQ8;
using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::VerticalPointKind;

namespace {

class LevelOffAndSpeedTargetsTest : public perftest::PerformanceTest {
protected:
    void SetUp() override {
        PerformanceTest::SetUp();
        start();
        activateRoute({20, 20, 20, 20, 20, 20});
        performance().setCruiseAltitude(35000);
    }
    void constrain(int index, double altitudeFt, AltitudeRestriction kind, double speedKt = 0) {
        route().setAltitudeConstraint(static_cast<size_t>(index), units::Feet(altitudeFt), kind);
        route().setSpeedConstraint(static_cast<size_t>(index), units::Knots(speedKt));
    }
    void topOfClimbAfter(unsigned index) {
        Corvane::Navigation::FlightRoutePlanted::setVerticalPoint(route(), VerticalPointKind::TopOfClimb,
                                                                  index, units::NauticalMiles(5));
    }
    double altitudeAt(int index) {
        return route().waypoints()[static_cast<size_t>(index)].restriction().altitude_restriction1_ft_.m_rep;
    }
};

TEST_F(LevelOffAndSpeedTargetsTest, ClimbLevelsOffAtTheLastAtOrBelowBeforeTheTopOfClimb) {
    FMSPerformance& p = performance();
    topOfClimbAfter(4);
    constrain(1, 5000, AltitudeRestriction::AtOrBelow);
    constrain(3, 9000, AltitudeRestriction::AtOrBelow);
    EXPECT_EQ(p.climbTargetAltitude(activeRoute()), 9000);
    constrain(3, 9000, AltitudeRestriction::AtOrAbove);
    EXPECT_EQ(p.climbTargetAltitude(activeRoute()), 5000);
    constrain(1, 0, AltitudeRestriction::None);
    EXPECT_EQ(p.climbTargetAltitude(activeRoute()), 35000) << "only an AT OR ABOVE";
    constrain(5, 7000, AltitudeRestriction::At);
    EXPECT_EQ(p.climbTargetAltitude(activeRoute()), 35000) << "after the top of climb";
    // A top of climb from a longer route of the last pass reads no further than this route.
    topOfClimbAfter(40);
    EXPECT_EQ(p.climbTargetAltitude(activeRoute()), 7000);
    // Without an active route (an FMS just built): the cruise altitude.
    start();
    performance().setCruiseAltitude(35000);
    EXPECT_EQ(performance().climbTargetAltitude(activeRoute()), 35000);
}

TEST_F(LevelOffAndSpeedTargetsTest, DescentLevelsOffAtTheFirstAtOrAbove) {
    FMSPerformance& p = performance();
    constrain(2, 11000, AltitudeRestriction::AtOrAbove);
    constrain(4, 5000, AltitudeRestriction::At);
    EXPECT_EQ(p.descentTargetAltitude(activeRoute()), 11000);
    constrain(2, 11000, AltitudeRestriction::AtOrBelow);
    constrain(4, 5000, AltitudeRestriction::AtOrBelow);
    EXPECT_EQ(p.descentTargetAltitude(activeRoute()), 0);
    // Without an active route (an FMS just built).
    start();
    EXPECT_EQ(performance().descentTargetAltitude(activeRoute()), 0);
}

// A waypoint sequenced before the aircraft reaches it (in the turn at it, or abeam it off the track)
// keeps its AT OR ABOVE constraint as the floor of the descent until the aircraft is on the leg after it.
TEST_F(LevelOffAndSpeedTargetsTest, TheSequencedWaypointsFloorHoldsUntilTheNextLeg) {
    FMSPerformance& p = performance();
    constrain(2, 9000, AltitudeRestriction::AtOrAbove);
    constrain(4, 5000, AltitudeRestriction::At);
    route().setActiveWaypointIndex(3);
    for (const auto& [alongNm, floorFt] : {std::pair{39.0, 9000.0}, {41.0, 5000.0}}) {
        standin::setDouble("sim/flightmodel/position/latitude", startLatitude + alongNm / 60.0);
        frames(2); // the present position follows the IRS a frame later
        ASSERT_EQ(route().activeWaypointIndex(), 3u);
        EXPECT_EQ(p.descentTargetAltitude(activeRoute()), floorFt)
            << alongNm << " NM along, " << route().distanceToActiveWaypoint().m_rep << " NM to go";
    }
}

// A course reversal: the route turns back at WP2 (40 NM north) to WP3 (31 NM north). The turn starts
// short of WP2 with WP3's leg active, its fix already behind the aircraft, so the distance to go is no
// sign of where the aircraft is: while its track points more than 90 degrees away from the leg's course
// it has yet to fly back over WP2, whose AT OR ABOVE stays the floor.
TEST_F(LevelOffAndSpeedTargetsTest, ACourseReversalKeepsItsFixsFloorUntilTurnedBackOntoTheLeg) {
    start();
    activateRoute({20, 20, -9, -7}); // the third and fourth legs run back south
    FMSPerformance& p = performance();
    constrain(2, 5376, AltitudeRestriction::AtOrAbove);
    constrain(3, 4276, AltitudeRestriction::AtOrAbove);
    // WP3's leg becomes active where the turn starts, 2.5 NM short of WP2: its track runs from there.
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 37.5 / 60.0);
    standin::setFloat("sim/flightmodel/position/groundspeed", 120); // m/s
    frames(2);
    route().setActiveWaypointIndex(3);
    struct Case {
        double alongNm, trueTrackDegrees, floorFt;
        const char* where;
    };
    const Case cases[] = {
        {37.5, 0, 5376, "turn started, flying away from the leg"},
        {39.0, 60, 5376, "in the turn, 120 degrees off the leg"},
        {39.5, 88, 5376, "in a right turn, 92 degrees off the leg"},
        {39.5, 272, 5376, "in a left turn, 92 degrees off the leg"},
        {39.5, 92, 4276, "in a right turn, 88 degrees off the leg"},
        {39.5, 268, 4276, "in a left turn, 88 degrees off the leg"},
        {39.0, 150, 4276, "turning back onto the leg"},
        {38.0, 180, 4276, "on the leg"},
    };
    for (const Case& c : cases) {
        standin::setDouble("sim/flightmodel/position/latitude", startLatitude + c.alongNm / 60.0);
        standin::setFloat("sim/flightmodel/position/hpath", static_cast<float>(c.trueTrackDegrees));
        frames(2); // the present position follows the IRS a frame later
        ASSERT_EQ(route().activeWaypointIndex(), 3u);
        EXPECT_EQ(p.descentTargetAltitude(activeRoute()), c.floorFt)
            << c.where << ": " << c.alongNm << " NM north on a track of " << c.trueTrackDegrees << ", "
            << route().distanceToActiveWaypoint().m_rep << " NM to go";
    }
    // A frame without a track (the aircraft standing) takes the next floor.
    standin::setDouble("sim/flightmodel/position/latitude", startLatitude + 37.5 / 60.0);
    standin::setFloat("sim/flightmodel/position/hpath", 0);
    standin::setFloat("sim/flightmodel/position/groundspeed", 0);
    frames(2);
    EXPECT_EQ(p.descentTargetAltitude(activeRoute()), 4276);
}

// The performance object names the constraint in the way and leaves the route alone; the autopilot
// deletes it through the route.
TEST_F(LevelOffAndSpeedTargetsTest, AltitudeInterventionDeletesTheConstraintInTheWay) {
    FMSPerformance& p = performance();
    const auto intervene = [&](float mcpAltitudeFt) {
        standin::setFloat("Orlavex/ap/alt_act", mcpAltitudeFt);
        fms_->autopilot_.interveneAltitude(activeRoute());
    };
    topOfClimbAfter(4);
    constrain(1, 8000, AltitudeRestriction::AtOrAbove);
    constrain(2, 9000, AltitudeRestriction::AtOrBelow);
    constrain(3, 12000, AltitudeRestriction::AtOrBelow);
    EXPECT_EQ(p.altitudeIntervention(activeRoute(), 20000), std::optional<std::size_t>(2))
        << "the first AT OR BELOW under the MCP altitude";
    EXPECT_EQ(altitudeAt(2), 9000) << "only named";
    intervene(20000);
    EXPECT_EQ(altitudeAt(1), 8000);
    EXPECT_EQ(altitudeAt(2), 0);
    EXPECT_EQ(route().waypoints()[2].restriction().altitude_restriction_type_, AltitudeRestriction::None);
    EXPECT_EQ(altitudeAt(3), 12000);
    EXPECT_EQ(p.cruiseAltitudeFt(), 35000);
    intervene(35101);
    EXPECT_EQ(altitudeAt(3), 0);
    EXPECT_EQ(p.cruiseAltitudeFt(), 35101) << "more than 100 ft above: the new cruise altitude";
    EXPECT_EQ(p.altitudeIntervention(activeRoute(), 36000), std::nullopt) << "none left in the way";
    EXPECT_EQ(p.altitudeIntervention(nullptr, 40000), std::nullopt);
    EXPECT_EQ(p.cruiseAltitudeFt(), 36000) << "without an active route nothing changes";

    performanceState().setVnavPhase(VnavPhase::Descent);
    constrain(4, 7000, AltitudeRestriction::AtOrAbove);
    constrain(5, 11000, AltitudeRestriction::AtOrAbove);
    intervene(7500);
    EXPECT_EQ(altitudeAt(1), 0) << "the first AT OR ABOVE above the MCP altitude";
    EXPECT_EQ(altitudeAt(4), 7000);
    EXPECT_EQ(altitudeAt(5), 11000);
    EXPECT_EQ(p.cruiseAltitudeFt(), 36000);
}

TEST_F(LevelOffAndSpeedTargetsTest, ClimbSpeedTargetByPhaseAndConstraints) {
    FMSPerformance& p = performance();
    p.setCostIndex(100);
    // Take-off: V2 + 15; without an entered V2 the table's V2, never 14 kt.
    standin::setFloat("Orlavex/fms/v2", 150);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 165);
    standin::setFloat("Orlavex/fms/v2", -1);
    EXPECT_FLOAT_EQ(p.climbTargetSpeed(activeRoute()), p.takeoffSpeeds(220000).v2 + 15);

    setFlaps(0);
    performanceState().setVnavPhase(VnavPhase::Climb);
    setAltitude(5000, 5000);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 250) << "below the speed transition";
    setFlaps(10);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 225) << "the flap placard";
    setFlaps(0);
    setAltitude(15000, 15000);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 315) << "no prediction yet: the cost index's econ speed";
    performanceState().setPredictedEconClimbSpeed(305);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 305);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 305) << "no top of climb: the econ speed";
    topOfClimbAfter(2);
    route().setPredictedSpeed(3, units::Knots(290));
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 290) << "the predicted cruise speed";
    route().setPredictedSpeed(3, units::Knots(0));
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 305) << "an unpredicted speed does not lower it";

    performanceState().setVnavPhase(VnavPhase::ClimbAbove10000);
    constrain(2, 0, AltitudeRestriction::None, 280);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 280) << "the first speed constraint before the top of climb";
    constrain(1, 0, AltitudeRestriction::None, 270);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 270) << "the active waypoint's";
    performanceState().setVnavPhase(VnavPhase::Descent);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 0);
}

// An arrival's speed limit is the descent's: climbing with the top of climb on the leg to its fix, or in
// cruise towards it, VNAV flies the climb's or the cruise's speed, not 250 kt for the whole way.
TEST_F(LevelOffAndSpeedTargetsTest, ASpeedConstraintBeyondTheTopOfClimbIsTheDescents) {
    FMSPerformance& p = performance();
    p.setCostIndex(100);
    setFlaps(0);
    performanceState().setPredictedEconClimbSpeed(305);
    constrain(2, 10000, AltitudeRestriction::AtOrBelow, 250);
    route().setActiveWaypointIndex(2);

    setAltitude(12600, 12600);
    performanceState().setVnavPhase(VnavPhase::ClimbAbove10000);
    topOfClimbAfter(1);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 305) << "climbing to a top of climb before the fix";
    topOfClimbAfter(2);
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 250) << "the fix before the top of climb is the climb's";

    setAltitude(19000, 19000);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    Corvane::Navigation::FlightRoutePlanted::setVerticalPoint(route(), VerticalPointKind::TopOfClimb, 0,
                                                              units::NauticalMiles(0));
    EXPECT_EQ(p.climbTargetSpeed(activeRoute()), 305) << "level in cruise, no climb ahead";
}

TEST_F(LevelOffAndSpeedTargetsTest, DescentSpeedTargetByPhaseRestrictionAndPrediction) {
    FMSPerformance& p = performance();
    p.setCostIndex(100);
    setFlaps(0);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 0) << "take-off phase";
    performanceState().setVnavPhase(VnavPhase::Descent);
    setAltitude(20000, 20000);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 296) << "no prediction yet: the cost index's econ speed";
    performanceState().setPredictedEconDescentSpeed(300);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 300);
    p.setSpeedRestriction(21000, 280);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 280);
    setAltitude(9000, 9000);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 240) << "below the transition";
    p.setSpeedRestriction(21000, 230);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 230);
    route().setPredictedSpeed(1, units::Knots(210));
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 210) << "the active waypoint's predicted speed";
    constrain(1, 0, AltitudeRestriction::None, 200);
    EXPECT_EQ(p.descentTargetSpeed(activeRoute()), 200);
    performanceState().setVnavPhase(VnavPhase::Approach);
    route().setPredictedSpeed(1, units::Knots(0));
    constrain(1, 0, AltitudeRestriction::None, 0);
    EXPECT_FLOAT_EQ(p.descentTargetSpeed(activeRoute()), p.referenceSpeeds(220000).vref30 + 15);
}

TEST_F(LevelOffAndSpeedTargetsTest, SchedulesReadTheirInputs) {
    FMSPerformance& p = performance();
    p.setCostIndex(0);
    EXPECT_EQ(p.econClimbSpeed(), 280);
    EXPECT_FLOAT_EQ(p.econClimbMach(0.84f), 0.77f);
    EXPECT_EQ(p.econDescentSpeed(), 250);
    EXPECT_FLOAT_EQ(p.econDescentMach(), 0.7f);
    EXPECT_EQ(p.maxAngleClimbSpeed(), 195 + 70000 * 65.0 / 200000);
    p.setSpeedRestriction(12000, 220);
    EXPECT_EQ(p.restrictedClimbSpeed(11000), 220);
    EXPECT_EQ(p.restrictedClimbSpeed(13000), std::max(p.referenceSpeeds(220000).vref30 + 80.0, 250.0));
    // Before a pass places a top of climb the econ climb Mach stands for the cruise Mach.
    performanceState().setPredictedEconClimbMach(0.83f);
    EXPECT_EQ(p.cruiseMach(activeRoute()), 0.83f);
    topOfClimbAfter(2);
    route().setPredictedMach(3, 0.4f);
    EXPECT_EQ(p.cruiseMach(activeRoute()), 0.83f);
    route().setPredictedMach(3, 0.81f);
    EXPECT_EQ(p.cruiseMach(activeRoute()), 0.81f);
    // On the leg of the top of descent the cruise is that of the last waypoint before it: the waypoints
    // from the point on are the descent's.
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(route(), VerticalPointKind::TopOfDescent) = {
        5, units::NauticalMiles(8)};
    route().setPredictedSpeed(4, units::Knots(290));
    route().setPredictedMach(4, 0.80f);
    route().setPredictedSpeed(5, units::Knots(240));
    route().setPredictedMach(5, 0.7f);
    for (std::uint32_t active : {4u, 5u}) {
        route().setActiveWaypointIndex(active);
        EXPECT_EQ(p.cruiseSpeed(activeRoute()), 290) << active;
        EXPECT_EQ(p.cruiseMach(activeRoute()), 0.80f) << active;
    }
    route().setActiveWaypointIndex(1);
    // The Mach governs where its calibrated airspeed is below the econ speed, in its phases only.
    performanceState().setPredictedEconClimbSpeed(300);
    setAltitude(36000, 36000);
    EXPECT_FALSE(p.climbSpeedIsMach());
    performanceState().setVnavPhase(VnavPhase::ClimbAbove10000);
    EXPECT_TRUE(p.climbSpeedIsMach());
    setAltitude(20000, 20000);
    EXPECT_FALSE(p.climbSpeedIsMach());
}

} // namespace
