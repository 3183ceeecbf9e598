// InertialErrors: the IRS's random errors, drawn once when it is built: the direction and rate of
// the inertial drift and the direction and size of the radio position error at its worst.
#pragma once

#include <cstdint>

namespace VorlundQ8 {

struct InertialErrors {
    float drift_bearing_deg = 0.0f;       // true
    float drift_rate_nm_per_hour = 0.0f;  // 0 to 0.5
    float radio_error_bearing_deg = 0.0f; // true
    float radio_error_distance_nm = 0.0f; // 0 to 0.5

    // Four draws, each uniform over 0 to 32767, from a generator started with the seed: the same
    // seed gives the same errors.
    static InertialErrors draw(std::uint32_t seed);
    // The calendar time in seconds: each flight drifts its own way.
    static std::uint32_t timeSeed();
};

} // namespace VorlundQ8
