/*
 * Fills each file table by sampling the aircraft model at the keys listed in TableGrids, which are
 * the same keys the checks walk. Every table is replaced or cleared before it is filled, so
 * reusing a PerformanceTables leaves no stale keys. The cruise table differs in shape. Each weight
 * gets a contiguous run of altitudes from 25000 ft that stops at the first altitude above the
 * model's maximum altitude or the first one the model cannot fly.
 */
#include "TableGenerator.h"

#include "TableGrids.h"

namespace perfgen {

namespace {

// Kilograms in 1000 lb. For example, 440 klb becomes about 199581 kg.
constexpr double kilogramsPerThousandPounds = 1000 / 2.2046223;

// The outer key is temperature and the inner key is altitude. `rating` is called as (altitude,
// temperature) and its result narrowed to float.
template <class Rating>
VorlundQ8::PerformanceTables::N1Table n1Table(const std::vector<int>& temperatures,
                                              const std::vector<int>& altitudes, Rating rating) {
    VorlundQ8::PerformanceTables::N1Table table;
    for (int temperature : temperatures)
        for (int altitude : altitudes)
            table[temperature][altitude] = static_cast<float>(rating(altitude, temperature));
    return table;
}

} // namespace

void generateTables(const AircraftModel& model, VorlundQ8::PerformanceTables& tables) {
    const TableGrids grids;
    tables.takeoff_n1_ = n1Table(grids.takeoff_temperatures, grids.takeoff_altitudes,
                                 [&](int a, int t) { return model.takeoffN1(a, t); });
    tables.climb_n1_ = n1Table(grids.climb_temperatures, grids.climb_altitudes,
                               [&](int a, int t) { return model.climbN1(a, t); });
    tables.max_continuous_n1_ = n1Table(grids.max_continuous_temperatures, grids.max_continuous_altitudes,
                                        [&](int a, int t) { return model.maxContinuousN1(a, t); });

    tables.takeoff_speeds_.clear();
    // Keys are tonnes, but the model takes kilograms.
    for (int tonnes : grids.takeoff_weights)
        tables.takeoff_speeds_[tonnes] = model.takeoffSpeeds(tonnes * 1000.0);

    tables.takeoff_speed_adjustments_.clear();
    tables.v1_mcg_table_.clear();
    for (int altitude : grids.correction_altitudes) {
        for (int temperature : grids.correction_temperatures) {
            tables.takeoff_speed_adjustments_[altitude][temperature] =
                model.takeoffSpeedAdjustment(altitude, temperature);
            tables.v1_mcg_table_[altitude][temperature] =
                static_cast<float>(model.v1Mcg(altitude, temperature));
        }
    }

    tables.reference_speeds_.clear();
    for (int tonnes : grids.reference_weights)
        tables.reference_speeds_[tonnes] = model.referenceSpeeds(tonnes * 1000.0);

    tables.climb_table_.clear();
    for (int level : grids.climb_levels)
        for (int kiloPounds : grids.climb_weights)
            tables.climb_table_[level][kiloPounds] =
                model.climbTo(level, kiloPounds * kilogramsPerThousandPounds);

    // Each weight's entries run from 25000 ft up to the last altitude it can hold, and no higher
    // than its maximum altitude, so that the cruise look-up refuses where the limits do.
    tables.cruise_table_.clear();
    for (int tonnes : grids.cruise_weights) {
        const double maximumAltitude = model.maximumAltitudeFt(tonnes * 1000.0);
        for (int altitude : grids.cruise_altitudes) {
            // Uses break rather than continue so that the entries stay contiguous, which the
            // cruise checks require.
            if (altitude > maximumAltitude)
                break;
            const auto cruise = model.longRangeCruise(tonnes * 1000.0, altitude);
            // An empty result means the model has no cruise at this altitude, and no higher
            // altitude is tried.
            if (!cruise)
                break;
            tables.cruise_table_.set({tonnes, altitude}, *cruise);
        }
    }

    tables.altitude_limits_.clear();
    // These keys are already kilograms and go to the model unchanged. They are stored as (optimum,
    // maximum).
    for (int kilograms : grids.altitude_limit_weights)
        tables.altitude_limits_[kilograms] = {static_cast<float>(model.optimumAltitudeFt(kilograms)),
                                              static_cast<float>(model.maximumAltitudeFt(kilograms))};
}

} // namespace perfgen
