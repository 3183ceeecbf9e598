/*
 * Draws the IRS's four random errors from a Mersenne Twister started with the caller's seed;
 * timeSeed supplies one from the clock for callers that want each run to differ.
 */
#include "core/systems/InertialErrors.h"

#include <ctime>
#include <random>

namespace VorlundQ8 {

namespace {
constexpr int largestDraw = 32767;
constexpr float fullCircleDegrees = 360.0f;
constexpr float largestErrorNm = 0.5f;
} // namespace

InertialErrors InertialErrors::draw(std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> uniform(0, largestDraw);
    // Each fraction lies in [0, 1] with both ends possible, so a bearing can be exactly 360 and an
    // error exactly 0.5 NM; the four draws come in the order below, so reordering them changes
    // what a seed yields.
    auto fraction = [&] { return static_cast<float>(uniform(generator)) / largestDraw; };
    InertialErrors errors;
    errors.drift_bearing_deg = fraction() * fullCircleDegrees;
    errors.drift_rate_nm_per_hour = fraction() * largestErrorNm;
    errors.radio_error_bearing_deg = fraction() * fullCircleDegrees;
    errors.radio_error_distance_nm = fraction() * largestErrorNm;
    return errors;
}

std::uint32_t InertialErrors::timeSeed() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace VorlundQ8
