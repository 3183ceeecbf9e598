// The codes of the autoflight modes as the aircraft's displays read them from the published datarefs,
// and the function bits of the simulator's own autopilot that the modes drive.
#pragma once

namespace VorlundQ8 {

enum class RollMode : int {
    None = -1,
    HeadingHold = 0,
    HeadingSelect = 1,
    Lnav = 2,
    Localizer = 3,
    Rollout = 4,
    TakeoffGoAround = 5,
    TrackSelect = 6,
    TrackHold = 7,
    Attitude = 8,
};

enum class PitchMode : int {
    None = -1,
    TakeoffGoAround = 0,
    AltitudeHold = 1,
    VerticalSpeed = 2,
    VnavPath = 3,
    VnavSpeed = 4,
    VnavAltitude = 5,
    Glideslope = 6,
    Flare = 7,
    LevelChangeSpeed = 8,
    FlightPathAngle = 9,
};

enum class AutothrottleMode : int {
    Off = -1,
    Thrust = 0,
    ThrustReference = 1,
    Hold = 2,
    Idle = 3,
    SpeedKnots = 4,
    SpeedMach = 5,
};

enum class AutopilotStatus : int {
    Off = -1,
    FlightDirector = 0,
    Engaged = 1,
    Land3 = 3,
};

// "sim/cockpit/autopilot/autopilot_state": a write toggles every function whose bit it sets.
enum SimulatorAutopilotBit : int {
    AutothrottleBit = 0x1,
    HeadingBit = 0x2,
    WingLevellerBit = 0x4,
    VerticalSpeedBit = 0x10,
    LevelChangeBit = 0x40,
    PitchSyncBit = 0x80,
    NavigationArmedBit = 0x100,
    NavigationEngagedBit = 0x200,
    GlideslopeArmedBit = 0x400,
    GlideslopeEngagedBit = 0x800,
    AltitudeHoldBit = 0x4000,
    TakeoffGoAroundLateralBit = 0x8000,
    TakeoffGoAroundVerticalBit = 0x10000,
};

// "sim/cockpit2/autopilot/flight_director_mode".
enum FlightDirectorMode : int {
    FlightDirectorOff = 0,
    FlightDirectorOnly = 1,
    FlightDirectorAndServos = 2,
};

// Bits of "Orlavex/ap/warn_flags".
enum AutopilotWarning : int {
    AutopilotDisconnectWarning = 0x02,
    AutopilotDisengagedBySwitch = 0x04 | 0x20,
};

} // namespace VorlundQ8
