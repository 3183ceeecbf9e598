#include "core/systems/BrakeAccumulator.h"

#include <algorithm>

namespace VorlundQ8 {

using Sablek::DataRefCore;

namespace {

constexpr auto ReadWrite = DataRefCore::ReadWrite;
constexpr bool shareIfMissing = true;

constexpr float coldPressure = 1.8f;
constexpr float runningPressure = 2.1f;
// Updates during which the parking brake is held set while the simulation settles.
constexpr int parkingBrakeHoldUpdates = 14;
constexpr float psiPerSupplyUnit = 1000.0f;
// The accumulator follows the supply with a time constant of 2.5 s.
constexpr float chargeRatePerSecond = 0.4f;
constexpr float maximumPressure = 3.5f;
// A brake must move further than this in one update to cost pressure.
constexpr float drainThreshold = 0.1f;
constexpr float drainPerTravelPerSecond = 8.0f;
constexpr float minimumPressure = 0.1f;
constexpr float brakesLostBelow = 0.5f;
constexpr float needleDegreesPerUnit = 180.0f / 3.0f;
constexpr float needleZeroDegrees = 90.0f;

} // namespace

BrakeAccumulator::BrakeAccumulator(PreviousBrakePositions& previousPositions)
    : centre_hydraulic_pressure_("hyd/pressC", ReadWrite, shareIfMissing),
      right_hydraulic_pressure_("hyd/pressR", ReadWrite, shareIfMissing),
      accumulator_pressure_("gear/accum", ReadWrite, shareIfMissing),
      brake_needle_("inst/brake_needle", ReadWrite, shareIfMissing),
      left_brake_("sim/cockpit2/controls/left_brake_ratio", ReadWrite),
      right_brake_("sim/cockpit2/controls/right_brake_ratio", ReadWrite),
      parking_brake_("sim/cockpit2/controls/parking_brake_ratio", ReadWrite),
      previous_positions_(previousPositions) {}

void BrakeAccumulator::init() {
    accumulator_pressure_.set(coldPressure);
    update_count_ = 0;
}

void BrakeAccumulator::startRunning() {
    accumulator_pressure_.set(runningPressure);
    update_count_ = 0;
}

void BrakeAccumulator::update(float elapsedSeconds) {
    // Counting stops after the hold so that the count never overflows.
    if (update_count_ <= parkingBrakeHoldUpdates)
        ++update_count_;
    if (update_count_ <= parkingBrakeHoldUpdates) {
        parking_brake_.set(1.0f);
        return;
    }
    float accumulator = accumulator_pressure_.get();
    brake_needle_.set(accumulator * needleDegreesPerUnit + needleZeroDegrees);
    const float supply =
        std::max(right_hydraulic_pressure_.get(), centre_hydraulic_pressure_.get()) / psiPerSupplyUnit;
    accumulator = accumulator < supply ? charged(accumulator, supply, elapsedSeconds)
                                       : drained(accumulator, elapsedSeconds);
    accumulator_pressure_.set(accumulator);
    if (accumulator < brakesLostBelow) {
        left_brake_.set(0.0f);
        parking_brake_.set(0.0f);
        right_brake_.set(0.0f);
    }
}

float BrakeAccumulator::charged(float accumulator, float supply, float elapsedSeconds) const {
    return std::min(accumulator + (supply - accumulator) * chargeRatePerSecond * elapsedSeconds,
                    maximumPressure);
}

// Only brakes that move further on cost pressure: a release elsewhere in the same update must not
// give pressure back, and no application may raise the pressure to the floor.
float BrakeAccumulator::drained(float accumulator, float elapsedSeconds) {
    PreviousBrakePositions& previous = previous_positions_;
    const float left = left_brake_.get();
    const float right = right_brake_.get();
    const float parking = parking_brake_.get();
    if (!previous.taken)
        previous = {true, left, right, parking};
    const float increases[] = {left - previous.left, right - previous.right, parking - previous.parking};
    previous.left = left;
    previous.right = right;
    previous.parking = parking;
    if (std::none_of(std::begin(increases), std::end(increases), [](float d) { return d > drainThreshold; }))
        return accumulator;
    float travel = 0.0f;
    for (float increase : increases)
        travel += std::max(increase, 0.0f);
    const float afterDrain =
        std::max(accumulator - travel * drainPerTravelPerSecond * elapsedSeconds, minimumPressure);
    return std::min(afterDrain, accumulator);
}

} // namespace VorlundQ8
