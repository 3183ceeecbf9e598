// VnavPhase: the phase of flight the vertical navigation is in, with the groups of phases that the
// pages, the autopilot and the speed schedules tell apart. "Orlavex/fms/vnav_phase" publishes the
// numbers below.
#pragma once

namespace VorlundQ8 {

enum class VnavPhase : int {
    Takeoff = 0,
    Climb = 1,
    ClimbAbove10000 = 2,
    Cruise = 3,
    CruiseClimb = 4, // in cruise below the cruise altitude: climbing to it
    Descent = 5,
    Approach = 6,
};

// The phases of CLB: the take-off and the climb below and above 10000 ft.
constexpr bool isClimbPhase(VnavPhase phase) {
    return phase == VnavPhase::Takeoff || phase == VnavPhase::Climb || phase == VnavPhase::ClimbAbove10000;
}

// The climb once past the acceleration height.
constexpr bool isClimbAfterTakeoff(VnavPhase phase) {
    return phase == VnavPhase::Climb || phase == VnavPhase::ClimbAbove10000;
}

// The phases that climb to the cruise altitude: the climb once past the acceleration height, and the
// cruise climb to a cruise altitude raised in cruise.
constexpr bool isClimbToCruiseAltitude(VnavPhase phase) {
    return isClimbAfterTakeoff(phase) || phase == VnavPhase::CruiseClimb;
}

// The phases of CRZ.
constexpr bool isCruisePhase(VnavPhase phase) {
    return phase == VnavPhase::Cruise || phase == VnavPhase::CruiseClimb;
}

// The phases of DES: the descent and the approach.
constexpr bool isDescentPhase(VnavPhase phase) {
    return phase == VnavPhase::Descent || phase == VnavPhase::Approach;
}

} // namespace VorlundQ8
