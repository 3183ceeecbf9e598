// BrakeAccumulator: the hydraulic brake accumulator. It charges from the centre or right hydraulic
// system, is drained by brake applications, drives the accumulator pressure needle, holds the
// parking brake set while the simulation settles, and takes the brakes away when it is nearly empty.
#pragma once

#include "core/CarriedOverState.h"
#include "core/SysBase.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class BrakeAccumulator : public SysBase {
public:
    // Binds the datarefs; the aircraft's hydraulic and gauge values are created when missing. The drain
    // measures brake travel from `previousPositions`, which outlives the accumulator.
    explicit BrakeAccumulator(PreviousBrakePositions& previousPositions);

    // A cold aircraft: 1.8 thousand psi, and the parking-brake hold starts again.
    void init() override;
    void update(float elapsedSeconds) override;
    // Engines running: 2.1 thousand psi, and the parking-brake hold starts again.
    void startRunning() override;

    Sablek::DataRef<float> centre_hydraulic_pressure_;
    Sablek::DataRef<float> right_hydraulic_pressure_;
    // Thousands of psi.
    Sablek::DataRef<float> accumulator_pressure_;
    // Degrees.
    Sablek::DataRef<float> brake_needle_;
    Sablek::DataRef<float> left_brake_;
    Sablek::DataRef<float> right_brake_;
    Sablek::DataRef<float> parking_brake_;
    int update_count_ = 0;

private:
    float charged(float accumulator, float supply, float elapsedSeconds) const;
    float drained(float accumulator, float elapsedSeconds);

    PreviousBrakePositions& previous_positions_;
};

} // namespace VorlundQ8
