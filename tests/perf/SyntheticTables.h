// Performance tables on the shipped key grids whose every field is a closed-form bilinear
// function f = a + b x + c y + d x y of the look-up's two arguments, which bilinear
// interpolation reproduces exactly inside every cell.
#pragma once

#include "perf/PerformanceTables.h"
#include "tools/perfgen/TableGrids.h"

namespace perftest {

struct Bilinear {
    double a, b, c, d;
    double operator()(double x, double y) const { return a + b * x + c * y + d * x * y; }
};

// One function per table and field; x and y are the look-up's arguments in the look-up's own
// units (weights in tonnes for the 1-D tables, 1000 lb for the climb table, flight levels).
struct ClosedForms {
    Bilinear takeoffN1{80, 0.001, 0.1, 1e-5};          // (pressure altitude ft, degC)
    Bilinear climbN1{85, 0.0002, 0.05, 2e-6};          // (altitude ft, degC)
    Bilinear maxContinuousN1{87, 0.0002, 0.06, -3e-6}; // (altitude ft, degC)
    Bilinear adjustment[3] = {{1, 0.001, 0.05, 1e-5}, {2, 0.0012, 0.04, -1e-5}, {3, 0.0008, 0.03, 2e-5}};
    Bilinear v1Mcg{115, -0.001, -0.1, 1e-5}; // (pressure altitude ft, degC)
    Bilinear climb[3] = {{1, 0.05, 0.01, 1e-4}, {500, 20, 5, 0.01}, {5, 0.3, 0.05, 5e-4}}; // (FL, klb)
    Bilinear cruise[4] = {{60, 0.05, 0.0004, 1e-6},                                        // (t, ft)
                          {0.70, 0.0003, 0.000002, 1e-9},
                          {250, 0.1, 0.001, -1e-6},
                          {1000, 12, 0.01, -2e-4}};
    double takeoffSpeed(int field, double tonnes) const {
        return 100 + 10 * field + (0.2 + 0.05 * field) * tonnes;
    }
    double referenceSpeed(int field, double tonnes) const {
        return 110 + 5 * field + (0.3 - 0.02 * field) * tonnes;
    }
    double altitudeLimit(bool maximum, double kilograms) const {
        return (maximum ? 44000 : 42000) - 0.04 * (kilograms - 140000);
    }
};

inline VorlundQ8::PerformanceTables syntheticTables(const ClosedForms& f = ClosedForms()) {
    using namespace VorlundQ8;
    const perfgen::TableGrids grids;
    PerformanceTables tables;
    auto n1 = [](const Bilinear& form, const std::vector<int>& temperatures,
                 const std::vector<int>& altitudes) {
        PerformanceTables::N1Table table;
        for (int t : temperatures)
            for (int a : altitudes)
                table[t][a] = static_cast<float>(form(a, t));
        return table;
    };
    tables.takeoff_n1_ = n1(f.takeoffN1, grids.takeoff_temperatures, grids.takeoff_altitudes);
    tables.climb_n1_ = n1(f.climbN1, grids.climb_temperatures, grids.climb_altitudes);
    tables.max_continuous_n1_ =
        n1(f.maxContinuousN1, grids.max_continuous_temperatures, grids.max_continuous_altitudes);
    for (int w : grids.takeoff_weights)
        tables.takeoff_speeds_[w] = {static_cast<float>(f.takeoffSpeed(0, w)),
                                     static_cast<float>(f.takeoffSpeed(1, w)),
                                     static_cast<float>(f.takeoffSpeed(2, w))};
    for (int p : grids.correction_altitudes) {
        for (int t : grids.correction_temperatures) {
            tables.takeoff_speed_adjustments_[p][t] = {static_cast<float>(f.adjustment[0](p, t)),
                                                       static_cast<float>(f.adjustment[1](p, t)),
                                                       static_cast<float>(f.adjustment[2](p, t))};
            tables.v1_mcg_table_[p][t] = static_cast<float>(f.v1Mcg(p, t));
        }
    }
    for (int w : grids.reference_weights)
        tables.reference_speeds_[w] = {static_cast<float>(f.referenceSpeed(0, w)),
                                       static_cast<float>(f.referenceSpeed(1, w)),
                                       static_cast<float>(f.referenceSpeed(2, w))};
    for (int level : grids.climb_levels)
        for (int k : grids.climb_weights)
            tables.climb_table_[level][k] = {static_cast<float>(f.climb[0](level, k)),
                                             static_cast<float>(f.climb[1](level, k)),
                                             static_cast<float>(f.climb[2](level, k))};
    for (int w : grids.cruise_weights)
        for (int a : grids.cruise_altitudes)
            tables.cruise_table_.set(
                {w, a}, {static_cast<float>(f.cruise[0](w, a)), static_cast<float>(f.cruise[1](w, a)),
                         static_cast<float>(f.cruise[2](w, a)), static_cast<float>(f.cruise[3](w, a))});
    for (int kg : grids.altitude_limit_weights)
        tables.altitude_limits_[kg] = {static_cast<float>(f.altitudeLimit(false, kg)),
                                       static_cast<float>(f.altitudeLimit(true, kg))};
    tables.fillCodeTables();
    return tables;
}

} // namespace perftest
