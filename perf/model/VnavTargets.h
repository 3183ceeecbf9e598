// VnavTargets: what the autopilot and the autothrottle fly of the VNAV, read when they need it: the
// phase and whether predictions stand behind it, the level-off altitudes, the speed targets and a
// speed the crew selected instead, the descent's required vertical speed, and the thrust limit. The
// performance object implements it; the autopilot reads nothing else of it.
#pragma once

#include "perf/ThrustLimitModes.h"
#include "perf/VnavPhase.h"

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

// A speed the crew selected in place of the VNAV speed, at most one at a time: on the CLB, CRZ or DES
// page, or in the MCP speed window opened in VNAV.
struct SpeedIntervention {
    bool cduSpeedSelected = false;
    bool mcpSpeedWindowOpen = false;
    float selectedMach = 0; // above 0 while a Mach number is selected
    int selectedSpeedKt = 0;
};

class VnavTargets {
public:
    // The questions about the route flown take the active route, null while none is active.
    virtual VnavPhase vnavPhase() const = 0;
    // Predictions available and the last pass did not fail.
    virtual bool predictionsValid(const Corvane::Navigation::FlightRoute* activeRoute) const = 0;
    virtual double cruiseAltitudeFt() const = 0;
    // The level-off altitudes from the active route's constraints (feet).
    virtual double climbTargetAltitude(const Corvane::Navigation::FlightRoute* activeRoute) const = 0;
    virtual double descentTargetAltitude(const Corvane::Navigation::FlightRoute* activeRoute) const = 0;
    // The VNAV speed targets (knots; 0 outside their phases).
    virtual double climbTargetSpeed(const Corvane::Navigation::FlightRoute* activeRoute) const = 0;
    virtual double descentTargetSpeed(const Corvane::Navigation::FlightRoute* activeRoute) const = 0;
    // The econ speed is flown as a Mach number: the last prediction pass's econ Mach.
    virtual bool climbSpeedIsMach() const = 0;
    virtual bool descentSpeedIsMach() const = 0;
    virtual float predictedEconClimbMach() const = 0;
    virtual float predictedEconDescentMach() const = 0;
    virtual SpeedIntervention speedIntervention() const = 0;
    // In the descent, the rate (ft/min) that meets the active waypoint's predicted altitude.
    virtual double requiredVerticalSpeedFpm() const = 0;
    // The thrust-limit mode and its N1 (%) as published.
    virtual ThrustLimitModes::Mode thrustLimitMode() const = 0;
    virtual float thrustLimitN1Pct() const = 0;

protected:
    ~VnavTargets() = default;
};

} // namespace VorlundQ8
