// The VNAV speed targets that the autopilot flies and the CLB and DES pages show: the phase's
// schedule speed, lowered by the route's speed constraints and the pilot's speed restriction.
#pragma once

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMSPerformance;

// Knots; 0 in the descent and approach phases. The active route is null while none is active.
double climbTargetSpeed(const FMSPerformance& performance,
                        const Corvane::Navigation::FlightRoute* activeRoute);
// Knots; 0 outside the descent and approach phases.
double descentTargetSpeed(const FMSPerformance& performance,
                          const Corvane::Navigation::FlightRoute* activeRoute);

} // namespace VorlundQ8
