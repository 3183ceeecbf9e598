#include "perf/model/VnavSpeedTargets.h"

#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/model/LevelOffSearches.h"

#include <algorithm>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double takeoffSpeedAboveV2Kt = 15;
constexpr double approachSpeedAboveVref30Kt = 15;
constexpr double descentSpeedBelowTransitionKt = 240;

// Before the first prediction pass there is no econ speed yet: the schedule of the cost index gives it.
double econClimbSpeedNow(const FMSPerformance& p) {
    return p.predictedEconClimbSpeedKt() > 0 ? p.predictedEconClimbSpeedKt() : p.econClimbSpeed();
}
double econDescentSpeedNow(const FMSPerformance& p) {
    return p.predictedEconDescentSpeedKt() > 0 ? p.predictedEconDescentSpeedKt() : p.econDescentSpeed();
}

// V2 + 15; without an entered V2 the table's V2 for the weight, or no target at all.
double takeoffTargetSpeed(const FMSPerformance& p) {
    const float v2 = p.v2Kt();
    if (v2 > 0)
        return v2 + takeoffSpeedAboveV2Kt;
    try {
        return p.takeoffSpeeds(p.grossWeight()).v2 + takeoffSpeedAboveV2Kt;
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

} // namespace

double climbTargetSpeed(const FMSPerformance& p, const FlightRoute* route) {
    double speed = 0;
    switch (p.vnavPhase()) {
    case VnavPhase::Takeoff:
        speed = takeoffTargetSpeed(p);
        break;
    case VnavPhase::Climb:
    case VnavPhase::ClimbAbove10000:
    case VnavPhase::Cruise:
    case VnavPhase::CruiseClimb: {
        const double indicatedAltitude = p.pilotAltitudeFt();
        if (indicatedAltitude < p.speedLimits().transition_alt_ft + 100)
            speed = p.flapLimitedClimbSpeed(indicatedAltitude);
        else if (isCruisePhase(p.vnavPhase()))
            speed = p.cruiseSpeed(route) > 0 ? p.cruiseSpeed(route) : econClimbSpeedNow(p);
        else
            speed = econClimbSpeedNow(p);
        break;
    }
    default:
        return 0;
    }
    if (route == nullptr)
        return speed;
    // Only the constraints up to the top of climb are the climb's: a descent's is met in the descent, which
    // slows for it before its fix. Before a pass has placed the top of climb, the climb's own are ahead.
    const double ahead = firstClimbSpeedConstraint(*route);
    if (ahead > 0)
        speed = std::min(speed, ahead);
    const std::uint32_t climbIndex = route->verticalPoint(VerticalPointKind::TopOfClimb).index;
    const Waypoint* active = route->activeWaypoint();
    const bool activeInClimb =
        climbIndex != 0 ? route->activeWaypointIndex() <= climbIndex : isClimbPhase(p.vnavPhase());
    if (active != nullptr && activeInClimb && speedConstraintKt(*active) > 0)
        speed = std::min(speed, speedConstraintKt(*active));
    return speed;
}

double descentTargetSpeed(const FMSPerformance& p, const FlightRoute* route) {
    double speed = 0;
    const double indicatedAltitude = p.pilotAltitudeFt();
    if (p.vnavPhase() == VnavPhase::Approach) {
        speed = p.referenceSpeedsNow().vref30 + approachSpeedAboveVref30Kt;
    } else if (p.vnavPhase() == VnavPhase::Descent) {
        const SpeedLimits limits = p.speedLimits();
        const bool belowTransition = indicatedAltitude < limits.transition_alt_ft;
        speed = belowTransition
                    ? std::min(p.flapLimitedClimbSpeed(indicatedAltitude), descentSpeedBelowTransitionKt)
                    : econDescentSpeedNow(p);
        if (indicatedAltitude < limits.restriction_alt_ft && limits.restriction_kt > 100)
            speed = std::min({speed, limits.restriction_kt,
                              belowTransition ? descentSpeedBelowTransitionKt : econDescentSpeedNow(p)});
    } else {
        return 0;
    }
    const Waypoint* active = route != nullptr ? route->activeWaypoint() : nullptr;
    if (active == nullptr)
        return speed;
    const double constraint = speedConstraintKt(*active);
    double limit = constraint > 0 ? constraint : speed;
    // A waypoint the predictions have not reached has no speed to lower the target with.
    const double predicted = active->estimated().speed_kts_.m_rep;
    if (predicted > 0 && predicted < limit)
        limit = predicted;
    return std::min(speed, limit);
}

} // namespace VorlundQ8
