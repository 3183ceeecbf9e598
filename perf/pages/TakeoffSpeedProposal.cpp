/*
 * Computes the proposed V1, VR and V2. It starts from the table speeds for the gross weight, then
 * adds a flap correction for flap 5 or 20, an altitude and temperature adjustment, and a V1
 * correction for headwind and slope. It then raises the speeds to the V1(MCG) limit of the
 * selected thrust rating. Any invalid_argument thrown by a table look-up, or a limit too far above
 * V1, sets all three speeds to -1 and posts "V SPEEDS UNAVAILABLE".
 */
#include "perf/pages/TakeoffSpeedProposal.h"

#include "cdu/PageManager.h"
#include "perf/model/FMSPerformance.h"

#include <stdexcept>

namespace VorlundQ8 {

using Mode = ThrustLimitModes::Mode;

namespace {

// The V1(MCG) limit may raise V1 by this much at the most; beyond it there are no speeds.
constexpr float largestV1RaiseKt = 15.0f;

// The speeds are added member by member, so corrections can be summed into the speeds.
VSPEEDS operator+(const VSPEEDS& a, const VSPEEDS& b) {
    return {a.v1 + b.v1, a.vr + b.vr, a.v2 + b.v2};
}

} // namespace

void TakeoffSpeedProposal::propose(FMSPerformance& performance, Corvane::CDU::PageManager& screen) {
    // Below flap 5 nothing changes: the earlier proposal and any published speeds stay as they
    // were.
    if (performance.takeoffFlap() < 5)
        return;
    // Published speeds are deleted before the new proposal is made, so the crew must select again.
    if (performance.v1Kt() > 0) {
        performance.deleteTakeoffSpeeds();
        screen.postMessage("TAKEOFF SPEEDS DELETED");
    }
    VSPEEDS speeds;
    float mcg = 0;
    try {
        const double weight = performance.grossWeight();
        const double pressureAltitude = performance.pressureAltitudeFt();
        const double temperature = performance.leadingEdgeTemperatureC();
        speeds = performance.takeoffSpeeds(weight);
        // Only flap 5 and flap 20 get a flap correction; any other flap from 5 up gets none.
        if (performance.takeoffFlap() == 5)
            speeds = speeds + performance.flapSpeedCorrection(false, weight);
        else if (performance.takeoffFlap() == 20)
            speeds = speeds + performance.flapSpeedCorrection(true, weight);
        speeds = speeds + performance.takeoffSpeedAdjustment(pressureAltitude, temperature);
        speeds.v1 += static_cast<float>(
            takeoffV1Correction(weight, performance.runwayHeadwindKt(), performance.runwaySlopePct()));
        mcg = performance.v1Mcg(pressureAltitude, temperature);
    } catch (const std::invalid_argument&) {
        // Speeds half computed (without their corrections) must never be offered for selection.
        v1Kt = vrKt = v2Kt = -1;
        screen.postMessage("V SPEEDS UNAVAILABLE");
        return;
    }
    const Mode mode = performance.thrustLimitMode();
    // The reduced ratings scale the V1(MCG) limit. With mcg 110, TO 1 gives 95.7 and TO 2 gives
    // 77.0; any other mode keeps 110.
    const float limit = mode == Mode::Takeoff1 || mode == Mode::DeratedTakeoff1   ? mcg * 0.87f
                        : mode == Mode::Takeoff2 || mode == Mode::DeratedTakeoff2 ? mcg * 0.7f
                                                                                  : mcg;
    // The limit is stored even when the check below rejects the speeds.
    performance.setV1McgLimit(limit);
    // For example, V1 100 with limit 116 exceeds 100 + 15, so no speeds are proposed.
    if (limit > speeds.v1 + largestV1RaiseKt) {
        v1Kt = vrKt = v2Kt = -1;
        screen.postMessage("V SPEEDS UNAVAILABLE");
        return;
    }
    // Raising VR moves V2 by the same amount, so the VR-to-V2 gap is kept. For example, V1 100, VR
    // 102, V2 110 with limit 108 gives 108, 108, 116.
    if (speeds.v1 < limit)
        speeds.v1 = limit;
    if (speeds.vr < limit) {
        speeds.v2 += limit - speeds.vr;
        speeds.vr = limit;
    }
    // This keeps VR from falling below V1, again shifting V2 with it.
    if (speeds.vr < speeds.v1) {
        speeds.v2 += speeds.v1 - speeds.vr;
        speeds.vr = speeds.v1;
    }
    v1Kt = speeds.v1;
    vrKt = speeds.vr;
    v2Kt = speeds.v2;
}

} // namespace VorlundQ8
