// One frame of the VNAV: the maximum operating speed, the phase steps with the thrust reduction and
// the copilot barometer, the thrust-limit N1 of the climb, continuous and cruise modes, the flap
// manoeuvre and minimum speeds, and in descent the required vertical speed and the deviation from
// the predicted path. FMSPerformance::update runs the steps in this order around the predictions.
#pragma once

#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

class VnavFrame {
public:
    VnavFrame(FMSPerformance& performance, const FMSPerformance::FrameInputs& inputs)
        : performance_(performance), inputs_(inputs) {}

    void publishMaximumOperatingSpeed();
    // Several transitions may happen in one frame, each step seeing the phase the step before left.
    void stepPhases();
    // A look-up out of its table sets the performance warning bit and keeps the published N1.
    void updateThrustLimitN1();
    void updateFlapSpeeds();
    // V1, VR, V2 go once airborne with the flaps up or a landing speed chosen; the minimum speeds
    // follow the flaps in the air.
    void updateAirborneSpeeds();
    void updateDescentValues();

private:
    void stepCruiseClimb(float indicatedAltitude);
    void enterDescentNearTopOfDescent();

    FMSPerformance& performance_;
    const FMSPerformance::FrameInputs& inputs_;
};

} // namespace VorlundQ8
