/*
 * Tests FMSPerformance through the shared performance fixture. Starting it publishes a fixed set
 * of start values, and reset returns the flight's entries to them while keeping the tables, the
 * simulator version and the datarefs. A take-off N1 look-up outside its table at start keeps the
 * previous N1 and sets the performance warning flag. Other tests cover when predictions are
 * available, which airport altitudes, transition values, cruise altitude and VNAV phase are
 * published, and small operations such as long-range cruise, landing flap, stab trim limits and
 * weights. Results are read back through the published datarefs and the model's accessors.
 */
#include "tests/perf/model/PerformanceFixture.h"

using namespace VorlundQ8;

namespace {

// An empty subclass, used only to give these tests their own fixture name.
class FMSPerformanceTest : public perftest::PerformanceTest {};

TEST_F(FMSPerformanceTest, InitPublishesTheStartValuesAndResetClearsTheFlight) {
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", 12000);
    standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", 10);
    // The 9700 passed here comes back from simulatorVersion and must survive reset.
    start(9700);
    FMSPerformance& p = performance();
    struct Published {
        const char* name;
        float value;
    };
    // -1 and -999 mark values not yet entered or computed, while vmo, vmin and vminmaneuver start
    // at fixed speeds.
    const Published floats[] = {
        {"assumed_temperature_degc", -999},
        {"land_alt", -999},
        {"trans_alt", 18000},
        {"trans_level", 18000},
        {"accel_height", 1000},
        {"thrust_red_height", 1000},
        {"v1", -1},
        {"vr", -1},
        {"v2", -1},
        {"va", -1},
        {"vf1", -1},
        {"vf5", -1},
        {"vf15", -1},
        {"vf20", -1},
        {"vf25", -1},
        {"vf30", -1},
        {"vref", -1},
        {"vmo", 330},
        {"vmin", 109},
        {"vminmaneuver", 115},
    };
    // The same lambda runs before and after reset, so reset is held to exactly the start state.
    auto expectStartValues = [&] {
        for (const auto& f : floats)
            EXPECT_EQ(published(f.name), f.value) << f.name;
        // At start, take-off (1) is the active mode and climb (7) is armed.
        EXPECT_EQ(publishedInt("thrust_limit_mode"), 1);
        EXPECT_EQ(publishedInt("thrust_limit_mode_arm"), 7);
        EXPECT_EQ(publishedInt("landing_flap"), -1);
        // The take-off N1 of the pressure altitude, read no higher than 9900 ft.
        EXPECT_FLOAT_EQ(published("thrust_limit_value"), clampN1(p.takeoffN1(9900, 10)));
        EXPECT_EQ(p.vnavPhase(), VnavPhase::Takeoff);
        EXPECT_EQ(p.speedLimits().transition_alt_ft, 10000);
        EXPECT_EQ(p.speedLimits().transition_kt, 250);
        EXPECT_EQ(p.speedLimits().restriction_alt_ft, -1);
        EXPECT_EQ(p.speedLimits().restriction_kt, -1);
    };
    expectStartValues();
    EXPECT_EQ(p.cruiseAltitudeFt(), -1);
    EXPECT_EQ(p.costIndex(), -1);
    EXPECT_EQ(p.climbCrossoverAltitudeFt(), -1);
    EXPECT_EQ(p.predictedEconClimbSpeedKt(), 0);
    EXPECT_EQ(p.simulatorVersion(), 9700);

    p.setCruiseAltitude(35000);
    p.setCostIndex(80);
    p.setReserves(4000);
    // The helper sets internal state that has no public setter, so reset is shown to clear those
    // fields too.
    PerformanceTestState state(p);
    state.setTakeoffFuel(30000);
    state.setPredictedEconClimbSpeed(310);
    state.setPredictedEconDescentMach(0.78f);
    state.setClimbCrossoverAltitude(31000);
    state.setPredictionPassFailed(true);
    state.setVnavPhase(VnavPhase::Descent);
    p.selectCduSpeed(250);
    p.setSpeedRestriction(8000, 240);
    p.setLandingFlap(30, 140);
    p.setThrustLimitMode(ThrustLimitModes::Mode::MaxContinuous);
    // A direct dataref write that bypasses the model; reset must still publish v2 as -1.
    standin::setFloat("Orlavex/fms/v2", 150);
    p.reset();
    expectStartValues();
    EXPECT_EQ(p.cruiseAltitudeFt(), -1);
    EXPECT_EQ(p.costIndex(), -1);
    EXPECT_EQ(p.reservesKg(), -1);
    EXPECT_EQ(p.takeoffFuelKg(), -1);
    EXPECT_EQ(p.predictedEconClimbSpeedKt(), 0);
    EXPECT_EQ(p.predictedEconDescentMach(), 0);
    EXPECT_EQ(p.climbCrossoverAltitudeFt(), -1);
    EXPECT_FALSE(p.predictionPassFailed() || p.speedIntervention().cduSpeedSelected);
    EXPECT_EQ(p.landingVrefKt(), -1);
    // Tables, version and datarefs stay.
    EXPECT_EQ(p.simulatorVersion(), 9700);
    // The descent profile's 10 entries stay after reset, showing the tables are not cleared.
    EXPECT_EQ(state.tables().descent_profile_.size(), 10u);
    EXPECT_NO_THROW(p.cruiseData(33000, 220000));
}

// The aircraft's own tables: a 220-t twin cruising low burns about what it burns at its lowest table
// level, some 4 t an hour per engine, not twice that.
TEST_F(FMSPerformanceTest, LowCruiseFuelFlowIsAnEnginesAtThatWeight) {
    start();
    const FMSPerformance& p = performance();
    for (const double altitudeFt : {5000.0, 12000.0, 16000.0}) {
        // The bounds of 3000 to 6000 kg/h sit around one engine's burn at 220 t, excluding a
        // doubled figure.
        const float fuelFlow = p.cruiseData(altitudeFt, 220000).fuel_flow_kg_h;
        EXPECT_GT(fuelFlow, 3000.0f) << altitudeFt;
        EXPECT_LT(fuelFlow, 6000.0f) << altitudeFt;
    }
}

// A start in the cold at altitude is outside the take-off table: the N1 stays, the warning shows.
TEST_F(FMSPerformanceTest, TakeoffN1OutsideItsTableAtStartKeepsTheN1AndWarns) {
    // Only built, not started, so the N1 and the conditions can be set before init runs.
    build();
    standin::setFloat("Orlavex/fms/thrust_limit_value", 87.5f);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", 35000);
    standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", -56);
    ASSERT_NO_THROW(fms_->init());
    EXPECT_EQ(published("thrust_limit_value"), 87.5f);
    EXPECT_EQ(publishedInt("thrust_limit_mode"), 1);
    // Only the WarnPerformanceFailed bit is checked, so other warning bits may also be set.
    EXPECT_NE(publishedInt("warn_flags") & WarnPerformanceFailed, 0);
}

TEST_F(FMSPerformanceTest, PredictionsAvailableTruthTable) {
    start();
    FMSPerformance& p = performance();
    // Before a route is activated, predictions are unavailable even with nothing else checked.
    EXPECT_FALSE(p.predictionsAvailable(activeRoute()));
    activateRoute({100, 100});
    struct Case {
        const char* name;
        double cruise;
        int costIndex;
        double reserves;
        bool available;
    };
    // The cost index must be above 0: 0 and -1 fail while 1 passes. Reserves of 1 kg are enough,
    // while -1 counts as not entered.
    const Case cases[] = {
        {"everything entered", 35000, 100, 5000, true}, {"no cruise altitude", -1, 100, 5000, false},
        {"cost index 0", 35000, 0, 5000, false},        {"no cost index", 35000, -1, 5000, false},
        {"no reserves", 35000, 100, -1, false},         {"cost index 1", 35000, 1, 1, true},
    };
    for (const auto& c : cases) {
        p.setCruiseAltitude(c.cruise);
        p.setCostIndex(c.costIndex);
        p.setReserves(c.reserves);
        EXPECT_EQ(p.predictionsAvailable(activeRoute()), c.available) << c.name;
    }
    p.setCruiseAltitude(35000);
    p.setCostIndex(100);
    p.setReserves(5000);
    activate(RouteSlot::Route2);
    EXPECT_FALSE(p.predictionsAvailable(activeRoute())) << "RTE 2 is empty";
    activate(RouteSlot::Route1);
    // Deleting the destination waypoint alone is enough to make predictions unavailable.
    route().deleteWaypoint(static_cast<int>(route().destinationIndex()));
    EXPECT_FALSE(p.predictionsAvailable(activeRoute())) << "no destination";
}

TEST_F(FMSPerformanceTest, RouteAltitudesFollowTheAirportsThePhaseAndPredictionsGate) {
    start();
    // 123 is a marker: a frame without a route must leave crz_alt untouched.
    standin::setInt("Orlavex/fms/crz_alt", 123);
    frames(1);
    EXPECT_EQ(published("land_alt"), -999);
    EXPECT_EQ(publishedInt("crz_alt"), 123) << "without a route only the landing altitude is written";

    Corvane::Navigation::Airport origin = airport("ORIG", startLatitude, startLongitude, 433);
    origin.transition_alt_ft_ = units::Feet(5000);
    origin.transition_level_ft_ = units::Feet(6000);
    Corvane::Navigation::Airport destination = airport("DEST", startLatitude, startLongitude, 1200);
    destination.transition_alt_ft_ = units::Feet(7000);
    destination.transition_level_ft_ = units::Feet(0);
    // Origin and destination share one position, so only their elevations and transition values
    // tell them apart in the outputs.
    activateRoute(origin, {200, 200}, destination);
    frames(1);
    EXPECT_EQ(published("land_alt"), 433);
    EXPECT_EQ(published("trans_alt"), 5000);
    EXPECT_EQ(published("trans_level"), 7000) << "the destination's: no transition level, its altitude";
    // Without a cost index predictions are unavailable, so crz_alt and vnav_phase publish -999.
    EXPECT_EQ(publishedInt("crz_alt"), -999) << "cost index not entered";
    EXPECT_EQ(publishedInt("vnav_phase"), -999);

    enterPerfInit(12000);
    // The landing altitude follows the phase: the origin's 433 ft in take-off, the destination's
    // 1200 ft in cruise.
    performanceState().setVnavPhase(VnavPhase::Cruise);
    standin::setFloat("Orlavex/ap/alt_act", 12000);
    setAltitude(12000, 11000);
    frames(1);
    EXPECT_EQ(published("land_alt"), 1200);
    EXPECT_EQ(published("trans_alt"), 5000) << "the origin's transition altitude in every phase";
    EXPECT_EQ(published("trans_level"), 7000) << "the destination's in every phase";
    EXPECT_EQ(publishedInt("crz_alt"), 12000);
    // The published number for the cruise phase is 3.
    EXPECT_EQ(publishedInt("vnav_phase"), 3);

    // A failed prediction pass hides crz_alt and vnav_phase again, as a missing cost index does.
    performanceState().setPredictionPassFailed(true);
    frames(1);
    EXPECT_EQ(publishedInt("crz_alt"), -999);
    EXPECT_EQ(publishedInt("vnav_phase"), -999);
}

TEST_F(FMSPerformanceTest, SmallOperations) {
    start();
    FMSPerformance& p = performance();
    p.setCostIndex(80);
    // Long-range cruise sets the cost index to 1 and keeps 80 aside, and toggling again restores
    // 80 and resets the kept value to 0.
    p.toggleLongRangeCruise();
    EXPECT_EQ(p.costIndex(), 1);
    EXPECT_EQ(p.costIndexKeptForEcon(), 80);
    EXPECT_TRUE(p.longRangeCruiseSelected());
    p.toggleLongRangeCruise();
    EXPECT_EQ(p.costIndex(), 80);
    EXPECT_EQ(p.costIndexKeptForEcon(), 0);
    EXPECT_FALSE(p.longRangeCruiseSelected());

    p.setLandingFlap(25, 141.5f);
    EXPECT_EQ(publishedInt("landing_flap"), 25);
    EXPECT_EQ(published("vref"), 141.5f);
    EXPECT_EQ(p.landingVrefKt(), 141.5f);

    // An input of 5.5 publishes limits of 4.0 down and 8.0 up.
    p.setStabTrimLimits(5.5f);
    EXPECT_EQ(published("stab_limit_down"), 4.0f);
    EXPECT_EQ(published("stab_limit_up"), 8.0f);

    p.descendNow();
    EXPECT_EQ(p.vnavPhase(), VnavPhase::Descent);

    // Weights: on the ground the entered take-off weight when there is one.
    standin::setFloat("sim/flightmodel/weight/m_total", 200000);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 50000);
    EXPECT_EQ(p.zeroFuelWeight(), 150000);
    EXPECT_EQ(p.grossWeight(), 200000);
    p.setTakeoffGrossWeight(210000);
    EXPECT_EQ(p.grossWeight(), 210000);
    setAirborne(true);
    performanceState().setTakeoffFuel(45000);
    // Airborne, 195000 equals the 150000 kg zero-fuel weight plus the 45000 kg take-off fuel, so
    // the entered take-off weight no longer applies.
    EXPECT_EQ(p.grossWeight(), 195000);
}

} // namespace
