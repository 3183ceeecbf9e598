// Speed schedules of the performance computer that need no route: econ speeds and Machs from
// the cost index, the maximum-angle climb speed, the restricted and flap-limited climb speeds,
// and whether a Mach or a calibrated airspeed governs.
#pragma once

#include "perf/VnavPhase.h"

namespace VorlundQ8 {

// Calibrated airspeeds in knots. A cost index of -1 (none) follows the first band.
double econClimbSpeed(int costIndex);
double econDescentSpeed(int costIndex);
float econClimbMach(int costIndex, float cruiseMach);
float econDescentMach(int costIndex);

double maxAngleClimbSpeed(double totalWeightKg);

// The speed transition and the pilot's speed restriction: each speed applies below its
// altitude; a restriction of -1 / -1 means none.
struct SpeedLimits {
    double transition_alt_ft = 10000;
    double transition_kt = 250;
    double restriction_alt_ft = -1;
    double restriction_kt = -1;
};

// VREF30 + 80 kt, at least 250, then limited by the transition and the restriction.
double restrictedClimbSpeed(double altitudeFt, float vref30Kt, const SpeedLimits& limits);
// The restricted climb speed, further limited by the flap placard.
double flapLimitedClimbSpeed(double altitudeFt, float vref30Kt, const SpeedLimits& limits,
                             float flapAngleDeg);

// True in VNAV phases 2 to 4 (climb) or 5 and 6 (descent) when the econ Mach gives a lower
// calibrated airspeed than the econ speed at the indicated altitude.
bool climbSpeedIsMach(VnavPhase phase, float indicatedAltitudeFt, float climbMach, double climbSpeedKt);
bool descentSpeedIsMach(VnavPhase phase, float indicatedAltitudeFt, float descentMach, double descentSpeedKt);

} // namespace VorlundQ8
