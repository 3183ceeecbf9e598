// CarriedOverState: what outlives the objects that an airport load rebuilds. The airport-loaded
// message deletes and creates again the FMS and the systems; these counts and positions go on where
// the old objects stopped. The plugin's frame owns one and hands each object its part.
#pragma once

#include <array>

namespace VorlundQ8 {

// The brake positions at the brake accumulator's previous drain step.
struct PreviousBrakePositions {
    bool taken = false;
    float left = 0.0f;
    float right = 0.0f;
    float parking = 0.0f;
};

// The engine limiter's servo.
struct EngineLimiterServo {
    // Simulator N1 target, percent.
    float limit_n1 = 104.5f;
    // Commanded effective throttle of engines 1 and 2.
    std::array<float, 2> servo_throttles = {1.0f, 1.0f};
};

struct CarriedOverState {
    // Seconds toward the four-second tick of the FMS update.
    float fms_tick_seconds = 0.0f;
    // Seconds toward the radios' four-second cycle.
    float radio_cycle_seconds = 0.0f;
    // Frames the IRS has spent off with power available.
    int irs_off_with_power_frames = 0;
    // Phases of the MCP knob command in progress, one count for all eight commands.
    int knob_repeat_count = 0;
    PreviousBrakePositions previous_brake_positions;
    EngineLimiterServo engine_limiter_servo;
};

} // namespace VorlundQ8
