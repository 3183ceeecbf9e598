// PerformanceTestState: puts a performance object in a state that a flight would have reached, for the
// tests that start from there: a VNAV phase, a failed prediction pass, what a pass leaves behind (the
// econ speeds, the crossovers, the step climb, the fuel at take-off), the descent's required rate and
// path deviation; and its tables, changed or damaged. The crew's entries go through the object's own writes
// instead. The performance object names this class its friend; only the tests define it.
#pragma once

#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

class PerformanceTestState {
public:
    explicit PerformanceTestState(FMSPerformance& performance) : performance_(performance) {}

    void setVnavPhase(VnavPhase phase) { performance_.vnav_phase_ = phase; }
    void setPredictionPassFailed(bool failed) { performance_.predictions_invalid_ = failed; }
    void setTakeoffFuel(double fuelKg) { performance_.prediction_fuel_kg_ = fuelKg; }
    void setPredictedEconClimbSpeed(double speedKt) { performance_.econ_climb_speed_kt_ = speedKt; }
    void setPredictedEconClimbMach(float mach) { performance_.econ_climb_mach_ = mach; }
    void setPredictedEconDescentSpeed(double speedKt) { performance_.econ_descent_speed_kt_ = speedKt; }
    void setPredictedEconDescentMach(float mach) { performance_.econ_descent_mach_ = mach; }
    void setClimbCrossoverAltitude(double altitudeFt) { performance_.climb_crossover_alt_ft_ = altitudeFt; }
    void setDescentCrossoverAltitude(double altitudeFt) {
        performance_.descent_crossover_alt_ft_ = altitudeFt;
    }
    void setStepClimb(double distanceNm, double etaH) {
        performance_.step_distance_nm_ = distanceNm;
        performance_.step_eta_h_ = etaH;
    }
    void setRequiredVerticalSpeed(double fpm) { performance_.required_vs_fpm_ = fpm; }
    void setVerticalTrackError(double feet) { performance_.vertical_track_error_ft_ = feet; }
    // The tables, for tests that change or damage them.
    PerformanceTables& tables() { return performance_; }

private:
    FMSPerformance& performance_;
};

} // namespace VorlundQ8
