// The key grids that the plugin's look-ups reach, one list per table.
#pragma once

#include <vector>

namespace perfgen {

inline std::vector<int> steps(int from, int to, int step) {
    std::vector<int> keys;
    for (int key = from; key <= to; key += step)
        keys.push_back(key);
    return keys;
}

inline std::vector<int> joined(std::vector<int> first, const std::vector<int>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct TableGrids {
    // N1 tables: outer temperature (degC), inner pressure altitude (ft).
    std::vector<int> takeoff_temperatures = joined(steps(-50, 0, 10), steps(5, 60, 5));
    std::vector<int> takeoff_altitudes = steps(-2000, 10000, 1000);
    std::vector<int> climb_temperatures = joined(steps(-40, 20, 5), steps(30, 60, 10));
    std::vector<int> climb_altitudes = joined(steps(0, 40000, 5000), {43000});
    std::vector<int> max_continuous_temperatures = steps(-40, 20, 5);
    std::vector<int> max_continuous_altitudes = joined({0}, steps(27000, 43000, 2000));
    // Take-off speeds (t), their corrections and V1(MCG): outer altitude (ft), inner degC.
    std::vector<int> takeoff_weights = steps(140, 360, 20);
    std::vector<int> correction_altitudes = {-2000, 0, 1000, 2000, 3000};
    std::vector<int> correction_temperatures = {-40, 20, 30, 40, 50};
    std::vector<int> reference_weights = steps(160, 360, 20);
    // Climb: outer flight level, inner weight (1000 lb).
    std::vector<int> climb_levels = joined({100, 180}, steps(210, 430, 20));
    std::vector<int> climb_weights = joined(steps(320, 620, 60), {660});
    // Cruise: weights (t); altitudes from 25000 on the odd thousands up to each weight's ceiling.
    std::vector<int> cruise_weights = steps(160, 360, 20);
    std::vector<int> cruise_altitudes = steps(25000, 43000, 2000);
    // Optimum and maximum altitude (kg).
    std::vector<int> altitude_limit_weights = steps(140000, 300000, 10000);
};

} // namespace perfgen
