// FMSPerformance: the performance model. It owns the performance tables and, from the routes and
// the aircraft's state, computes the VNAV phase, V-speeds, thrust limits and route predictions.
#pragma once

#include "core/SysBase.h"
#include "perf/PerformanceTables.h"
#include "perf/ThrustLimitModes.h"

namespace VorlundQ8 {

class FMS;

enum class VnavPhase : int {
    Takeoff = 0,
    Climb = 1,
    ClimbAbove10000 = 2,
    Cruise = 3,
    CruiseClimb = 4,
    Descent = 5,
    Approach = 6,
};

class FMSPerformance : public SysBase {
public:
    // Reads the performance tables; a missing or damaged table leaves as an exception that is not a
    // std::runtime_error, which the plugin frame reports as a performance-file error.
    FMSPerformance(FMS* fms, int simulatorVersion);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;
    // Clears the flight's inputs and state, then init again.
    void reset();
    // A route is active, it has an origin and a destination, and the crew entered what predictions need.
    bool predictionsAvailable() const;

    FMS* fms_;
    int simulator_version_;
    PerformanceTables tables_;
    // Publishes the thrust-limit N1 that the engine limiter reads.
    ThrustLimitModes thrust_limit_modes_;
    VnavPhase vnav_phase_ = VnavPhase::Takeoff;
};

} // namespace VorlundQ8
