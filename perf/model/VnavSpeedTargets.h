// The VNAV speed targets that the autopilot flies and the CLB and DES pages show: the phase's
// schedule speed, lowered by the route's speed constraints and the pilot's speed restriction.
#pragma once

namespace VorlundQ8 {

class FMSPerformance;

// Knots; 0 in the descent and approach phases.
double climbTargetSpeed(const FMSPerformance& performance);
// Knots; 0 outside the descent and approach phases.
double descentTargetSpeed(const FMSPerformance& performance);

} // namespace VorlundQ8
