/*
 * Derives speed targets from the cost index, weight, flap angle and speed limits by
 * piecewise-linear formulas, and decides whether a Mach or a calibrated airspeed governs. The
 * functions share no state and can be called in any order.
 */
#include "SpeedSchedules.h"

#include "Airspeeds.h"

#include <algorithm>

namespace VorlundQ8 {

namespace {

// True when the calibrated airspeed that machToAirspeeds gives for the Mach at this altitude is
// below speedKt, so the Mach is the lower of the two.
bool machGoverns(float altitudeFt, float mach, double speedKt) {
    float calibratedKt = 0;
    machToAirspeeds(altitudeFt, mach, &calibratedKt);
    return calibratedKt < speedKt;
}

} // namespace

// Integer products, then a floating division.
double econClimbSpeed(int ci) {
    // The bands nearly join: ci 49 gives 297.64 and ci 50 gives 298. A cost index of -1 gives
    // 279.64, and 1000 or more gives 300.
    if (ci <= 49)
        return 280 + (18 * ci) / 50.0;
    if (ci <= 99)
        return 298 + (17 * ci - 850) / 50.0;
    if (ci <= 199)
        return 315 + (8 * ci - 800) / 100.0;
    if (ci <= 999)
        return 323 + (5 * ci - 1000) / 800.0;
    return 300;
}

double econDescentSpeed(int ci) {
    if (ci <= 49)
        return 250 + (23 * ci) / 50.0;
    if (ci <= 99)
        return 273 + (23 * ci - 1150) / 50.0;
    if (ci <= 199)
        return 296 + (9 * ci - 900) / 100.0;
    if (ci <= 999)
        return 305 + (7 * ci - 1400) / 800.0;
    return 280;
}

float econClimbMach(int ci, float cruiseMach) {
    if (ci >= 130)
        return 0.86f;
    if (ci >= 30)
        return std::min(cruiseMach * (1 + 0.06f * (ci - 30) / 100), 0.86f);
    // Below ci 30 the Mach falls under the cruise Mach, e.g. 0.80 at ci 0 gives 0.696, which is
    // raised to 0.77.
    return std::max(cruiseMach * (0.87f + 0.13f * ci / 30), 0.77f);
}

float econDescentMach(int ci) {
    if (ci < 50)
        return 0.700f + ci * 0.017f / 50;
    if (ci < 100)
        return 0.717f + (ci - 50) * 0.016f / 50;
    if (ci < 200)
        return 0.733f + (ci - 100) * 0.034f / 100;
    if (ci < 1000)
        return 0.767f + (ci - 200) * 0.093f / 800;
    return 0.72f;
}

double maxAngleClimbSpeed(double totalWeightKg) {
    // Not clamped: 150000 kg gives 195 kt and 350000 kg gives 260 kt.
    return 195 + (totalWeightKg - 150000) * 65 / 200000;
}

double restrictedClimbSpeed(double altitudeFt, float vref30Kt, const SpeedLimits& limits) {
    double speed = std::max(vref30Kt + 80.0, 250.0);
    if (altitudeFt < limits.transition_alt_ft && speed > limits.transition_kt)
        speed = limits.transition_kt;
    // Applied after the transition, so it can only lower the speed. The default restriction
    // altitude of -1 ft leaves it off at any altitude of zero or more.
    if (altitudeFt < limits.restriction_alt_ft && limits.restriction_kt < speed)
        speed = limits.restriction_kt;
    return speed;
}

double flapLimitedClimbSpeed(double altitudeFt, float vref30Kt, const SpeedLimits& limits,
                             float flapAngleDeg) {
    const double speed = restrictedClimbSpeed(altitudeFt, vref30Kt, limits);
    // Flaps above 5° cap at 225 kt, above 1° at 240 and above 0° at 260. Flaps up keep the
    // restricted speed.
    if (flapAngleDeg > 5)
        return std::min(speed, 225.0);
    if (flapAngleDeg > 1)
        return std::min(speed, 240.0);
    if (flapAngleDeg > 0)
        return std::min(speed, 260.0);
    return speed;
}

bool climbSpeedIsMach(VnavPhase phase, float indicatedAltitudeFt, float climbMach, double climbSpeedKt) {
    return (phase == VnavPhase::ClimbAbove10000 || isCruisePhase(phase)) &&
           machGoverns(indicatedAltitudeFt, climbMach, climbSpeedKt);
}

bool descentSpeedIsMach(VnavPhase phase, float indicatedAltitudeFt, float descentMach,
                        double descentSpeedKt) {
    return isDescentPhase(phase) && machGoverns(indicatedAltitudeFt, descentMach, descentSpeedKt);
}

} // namespace VorlundQ8
