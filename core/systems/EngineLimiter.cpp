#include "core/systems/EngineLimiter.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using Sablek::DataRefCore;

namespace {

constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;

constexpr int lastVersionOfOldEngineModel = 9700;
constexpr int engineCount = 2;
// Levers 0 to 2 are the ones the limiter writes: engines 1 and 2, and a third held at idle.
constexpr size_t leversWritten = 3;
constexpr float flightIdleLever = 0.26f;
constexpr float overrideFromLever = 0.55f;
constexpr float overrideFromN1OldModel = 78.0f;
constexpr float overrideFromN1 = 60.0f;
constexpr float targetMarginN1 = 0.05f;
constexpr float targetWithoutLimitN1 = 104.5f;
constexpr float takeBackPerPercentOver = 0.0005f;
constexpr float creepBelowTargetN1 = 0.2f;
constexpr float creepPerUpdate = 0.0002f;

const EngineLimiter::ConversionTable oldEngineModel = {0.0f,   5.0f,   27.0f,  60.0f,  68.0f,  90.0f,
                                                       100.0f, 110.5f, 120.0f, 0.0f,   9.5f,   51.25f,
                                                       72.82f, 77.43f, 92.0f,  98.85f, 100.0f, 110.0f};
const EngineLimiter::ConversionTable engineModel = {0.0f,   5.0f,   27.0f,  60.0f,  80.0f,  90.0f,
                                                    100.0f, 110.5f, 120.0f, 0.0f,   9.5f,   25.78f,
                                                    48.24f, 68.76f, 82.66f, 97.43f, 100.0f, 110.0f};

// Room for the elements the limiter writes, whatever length the simulator reports.
std::vector<float> withWrittenElements(std::vector<float> values) {
    if (values.size() < leversWritten)
        values.resize(leversWritten, 0.0f);
    return values;
}

} // namespace

EngineLimiter::EngineLimiter(int simulatorVersion, EngineLimiterServo& servo)
    : n1_("sim/cockpit2/engine/indicators/N1_percent", ReadOnly),
      throttle_levers_("sim/flightmodel/engine/ENGN_thro", ReadWrite),
      effective_throttles_("sim/flightmodel/engine/ENGN_thro_use", ReadWrite),
      throttle_override_("sim/operation/override/override_throttles", ReadWrite),
      on_ground_("sim/flightmodel/failures/onground_any", ReadOnly),
      thrust_limit_("Orlavex/fms/thrust_limit_value", ReadOnly), simulator_version_(simulatorVersion),
      servo_(servo) {}

EngineLimiter::~EngineLimiter() {
    throttle_override_.set(0);
}

void EngineLimiter::init() {
    std::vector<float> levers = withWrittenElements(throttle_levers_.get());
    std::fill(levers.begin(), levers.begin() + leversWritten, 0.0f);
    throttle_levers_.set(levers);
}

void EngineLimiter::startRunning() {
    init();
}

const EngineLimiter::ConversionTable& EngineLimiter::conversionTable(int simulatorVersion) {
    return simulatorVersion <= lastVersionOfOldEngineModel ? oldEngineModel : engineModel;
}

// The line through the knot pair around the input; the pair is clamped to the table so that no
// input reads outside it.
float EngineLimiter::simulatorN1(float fmsN1, const ConversionTable& table) {
    const float* x = table.data();
    const float* y = table.data() + knotCount;
    int i = 0;
    while (i < knotCount && x[i] <= fmsN1)
        ++i;
    i = std::clamp(i, 1, knotCount - 1);
    const float slope = (y[i - 1] - y[i]) / (x[i - 1] - x[i]);
    return fmsN1 * slope + (y[i] - x[i] * slope);
}

void EngineLimiter::update(float) {
    std::vector<float> levers = withWrittenElements(throttle_levers_.get());
    holdFlightIdleInTheAir(levers);
    if (!engineSpooledUp(levers, n1_.at(0))) {
        throttle_override_.set(0);
        return;
    }
    throttle_override_.set(1);
    updateTarget();
    std::vector<float> effective = withWrittenElements(effective_throttles_.get());
    for (int engine = 0; engine < engineCount; ++engine)
        servoEngine(engine, levers, effective);
    const auto& servo = servo_.servo_throttles;
    for (int engine = 0; engine < engineCount; ++engine)
        effective[engine] = std::max(std::min(servo[engine], levers[engine]), 0.0f);
    effective[2] = 0.0f;
    effective_throttles_.set(effective);
}

void EngineLimiter::holdFlightIdleInTheAir(std::vector<float>& levers) {
    if (on_ground_.get() != 0)
        return;
    levers[0] = std::max(levers[0], flightIdleLever);
    levers[1] = std::max(levers[1], flightIdleLever);
    levers[2] = 0.0f;
    throttle_levers_.set(levers);
}

bool EngineLimiter::engineSpooledUp(const std::vector<float>& levers, float engine1N1) const {
    const float fromN1 =
        simulator_version_ <= lastVersionOfOldEngineModel ? overrideFromN1OldModel : overrideFromN1;
    return !(levers[0] < overrideFromLever || engine1N1 < fromN1);
}

// A new, higher target gives the engines full lever once; no published limit keeps them there.
// A limit that is not a number keeps the target as it was, so that the servo state, which outlives
// the limiter, never becomes NaN.
void EngineLimiter::updateTarget() {
    EngineLimiterServo& servo = servo_;
    const float limit = thrust_limit_.get();
    if (std::isnan(limit))
        return;
    if (limit > 0.0f) {
        const float target = simulatorN1(limit, conversionTable(simulator_version_));
        if (target > servo.limit_n1)
            servo.servo_throttles = {1.0f, 1.0f};
        servo.limit_n1 = target + targetMarginN1;
    } else {
        servo.servo_throttles = {1.0f, 1.0f};
        servo.limit_n1 = targetWithoutLimitN1;
    }
}

// Over the target the throttle is taken back from what the engine has now, in proportion to the
// excess; well under it the throttle creeps up, never past the lever. Per update, no time step.
void EngineLimiter::servoEngine(int engine, const std::vector<float>& levers,
                                const std::vector<float>& effective) {
    EngineLimiterServo& state = servo_;
    float& servo = state.servo_throttles[engine];
    const float n1 = n1_.at(engine);
    if (n1 > state.limit_n1)
        servo = effective[engine] - (n1 - state.limit_n1) * takeBackPerPercentOver;
    if (n1 < state.limit_n1 - creepBelowTargetN1 && levers[engine] > servo)
        servo += creepPerUpdate;
}

} // namespace VorlundQ8
