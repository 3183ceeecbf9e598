// The engine limiter frame by frame: the simulator sets N1, ground contact and the throttles, the
// performance object publishes the thrust limit, and the limiter updates as the flight loop would.
#include "core/systems/EngineLimiter.h"
#include "tests/kit/SimTest.h"
#include "util/DataRef.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace VorlundQ8;

namespace {

const char* const n1Percent = "sim/cockpit2/engine/indicators/N1_percent";
const char* const levers = "sim/flightmodel/engine/ENGN_thro";
const char* const effective = "sim/flightmodel/engine/ENGN_thro_use";
const char* const throttleOverride = "sim/operation/override/override_throttles";
const char* const onGround = "sim/flightmodel/failures/onground_any";

// Eight engine slots as the simulator has; the limiter drives the first two and holds the third.
std::vector<float> engines(float first, float second, float third = 0.0f) {
    return {first, second, third, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
}

class EngineLimiterTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        thrust_limit_ = std::make_unique<Sablek::DataRef<float>>("Orlavex/fms/thrust_limit_value",
                                                                 Sablek::DataRefCore::ReadWrite, true);
    }
    void TearDown() override {
        limiter_.reset();
        thrust_limit_.reset();
        SimTest::TearDown();
    }
    EngineLimiter& build(int simulatorVersion = 11550) {
        limiter_ = std::make_unique<EngineLimiter>(simulatorVersion, servo_);
        return *limiter_;
    }
    // Engines spooled up with the levers fully forward.
    void spooledUp(float n1First, float n1Second, float effectiveThrottle = 0.8f) {
        standin::setFloatArray(n1Percent, engines(n1First, n1Second));
        standin::setFloatArray(levers, engines(1.0f, 1.0f));
        standin::setFloatArray(effective, engines(effectiveThrottle, effectiveThrottle, 0.5f));
    }
    std::vector<float> effectiveThrottles() const { return standin::getFloatArray(effective); }

    std::unique_ptr<Sablek::DataRef<float>> thrust_limit_;
    // What the plugin's frame carries over from one limiter to the next.
    EngineLimiterServo servo_;
    std::unique_ptr<EngineLimiter> limiter_;
};

// Knots, points between them, and the end lines carried on beyond the table, in single precision.
TEST_F(EngineLimiterTest, ConversionTables) {
    const struct {
        int version;
        float fmsN1, simulatorN1;
    } cases[] = {
        {9700, 0, 0},        {9700, 5, 9.5f},     {9700, 27, 51.25f},  {9700, 60, 72.82f},
        {9700, 68, 77.43f},  {9700, 90, 92},      {9700, 100, 98.85f}, {9700, 110.5f, 100},
        {9700, 120, 110},    {9700, 95, 95.425f}, {9700, 2.5f, 4.75f}, {9700, -10, -19},
        {9700, 129.5f, 120}, {9701, 0, 0},        {9701, 27, 25.78f},  {9701, 60, 48.24f},
        {9701, 80, 68.76f},  {9701, 90, 82.66f},  {9701, 100, 97.43f}, {9701, 110.5f, 100},
        {9701, 120, 110},    {9701, 70, 58.5f},   {9701, 129.5f, 120}, {11550, 100, 97.43f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EngineLimiter::simulatorN1(c.fmsN1, EngineLimiter::conversionTable(c.version)),
                    c.simulatorN1, 2e-4)
            << c.version << " " << c.fmsN1;
    EXPECT_TRUE(std::isnan(EngineLimiter::simulatorN1(NAN, EngineLimiter::conversionTable(9701))));
}

// The target sits 0.05 above the converted limit.
TEST_F(EngineLimiterTest, ThrustLimitOf100GivesTheTargetOfEachEngineModel) {
    for (const auto& [version, target] : {std::pair<int, float>{9700, 98.90f}, {9701, 97.48f}}) {
        servo_ = {}; // each engine model is a plugin of its own
        build(version);
        spooledUp(90, 90);
        thrust_limit_->set(100);
        limiter_->update(0.1f);
        EXPECT_NEAR(servo_.limit_n1, target, 1e-4) << version;
    }
}

TEST_F(EngineLimiterTest, OverrideNeedsTheLeverForwardAndTheEngineSpooledUp) {
    const struct {
        int version;
        float lever, n1;
        int engaged;
    } cases[] = {
        {9700, 0.54f, 100, 0}, {9700, 0.55f, 78, 1}, {9700, 0.55f, 77.9f, 0}, {9700, 1.0f, 60, 0},
        {9701, 0.54f, 100, 0}, {9701, 0.55f, 60, 1}, {9701, 0.55f, 59.9f, 0}, {11550, 1.0f, 60, 1},
    };
    for (const auto& c : cases) {
        build(c.version);
        standin::setInt(onGround, 1);
        standin::setFloatArray(levers, engines(c.lever, 1.0f));
        standin::setFloatArray(n1Percent, engines(c.n1, 100));
        standin::setInt(throttleOverride, 1 - c.engaged);
        limiter_->update(0.1f);
        EXPECT_EQ(standin::getInt(throttleOverride), c.engaged) << c.version << " " << c.lever << " " << c.n1;
    }
}

TEST_F(EngineLimiterTest, DestroyingTheLimiterHandsTheThrottlesBack) {
    build();
    spooledUp(90, 90);
    limiter_->update(0.1f);
    ASSERT_EQ(standin::getInt(throttleOverride), 1);
    limiter_.reset();
    EXPECT_EQ(standin::getInt(throttleOverride), 0);
}

// One frame per row: the limit published, the N1 of both engines, and the effective throttle that
// results (both engines alike). The levers are fully forward.
TEST_F(EngineLimiterTest, ServoTakesBackCreepsAndRestartsOnlyOnARisingTarget) {
    build(9701);
    spooledUp(90, 90, 0.8f);
    const struct {
        const char* step;
        float limit, n1, throttle;
    } frames[] = {
        // 90 converts to 82.66, target 82.71; 7.29 % over takes back 0.003645 from 0.8.
        {"first limit, lower than the start target", 90, 90, 0.796355f},
        {"steady limit, well under it: creep", 90, 80, 0.796555f},
        {"steady limit, within 0.2 of it: hold", 90, 82.6f, 0.796555f},
        // 95 converts to 90.045: the target rises, the servos restart from full.
        {"rising limit", 95, 80, 1.0f},
        {"over the new target", 95, 95, 1.0f - 4.905f * 0.0005f},
        // 85 converts to 75.71, target 75.76: no restart, the excess is taken back.
        {"falling limit", 85, 80, 1.0f - 4.905f * 0.0005f - 4.24f * 0.0005f},
    };
    for (const auto& f : frames) {
        thrust_limit_->set(f.limit);
        std::vector<float> n1 = engines(f.n1, f.n1);
        standin::setFloatArray(n1Percent, n1);
        limiter_->update(0.1f);
        const std::vector<float> throttles = effectiveThrottles();
        EXPECT_NEAR(throttles[0], f.throttle, 2e-5) << f.step;
        EXPECT_NEAR(throttles[1], f.throttle, 2e-5) << f.step;
        EXPECT_EQ(throttles[2], 0.0f) << f.step;
        EXPECT_EQ(throttles[3], 0.4f) << f.step;
    }
}

// Without a published limit the target is 104.5 and the servos restart from full on every update.
TEST_F(EngineLimiterTest, WithoutALimitTheServosRestartEveryUpdate) {
    build();
    spooledUp(100, 100, 0.8f);
    thrust_limit_->set(90);
    limiter_->update(0.1f);
    ASSERT_LT(effectiveThrottles()[0], 0.8f);
    for (float none : {0.0f, -999.0f}) {
        thrust_limit_->set(none);
        limiter_->update(0.1f);
        EXPECT_EQ(servo_.limit_n1, 104.5f);
        EXPECT_EQ(effectiveThrottles()[0], 1.0f) << none;
        EXPECT_EQ(effectiveThrottles()[1], 1.0f) << none;
    }
}

// A limit that is not a number leaves the target and the servos as they were; the next number
// takes over again.
TEST_F(EngineLimiterTest, NotANumberLimitKeepsThePreviousTarget) {
    build(9701);
    spooledUp(80, 80, 0.8f);
    thrust_limit_->set(90);
    limiter_->update(0.1f);
    const EngineLimiterServo before = servo_;
    thrust_limit_->set(NAN);
    standin::setFloatArray(n1Percent, engines(82.6f, 82.6f));
    limiter_->update(0.1f);
    EXPECT_EQ(servo_.limit_n1, before.limit_n1);
    EXPECT_EQ(servo_.servo_throttles, before.servo_throttles);
    thrust_limit_->set(100);
    limiter_->update(0.1f);
    EXPECT_NEAR(servo_.limit_n1, 97.48f, 1e-4);
}

// The effective throttle never exceeds the lever and never goes below 0.
TEST_F(EngineLimiterTest, EffectiveThrottleStaysBetweenZeroAndTheLever) {
    build();
    standin::setInt(onGround, 1);
    thrust_limit_->set(0);
    standin::setFloatArray(n1Percent, engines(80, 80));
    standin::setFloatArray(levers, engines(0.6f, 0.7f));
    limiter_->update(0.1f);
    EXPECT_EQ(effectiveThrottles()[0], 0.6f);
    EXPECT_EQ(effectiveThrottles()[1], 0.7f);
    thrust_limit_->set(90);
    standin::setFloatArray(n1Percent, engines(150, 150));
    standin::setFloatArray(effective, engines(0.01f, 0.01f));
    limiter_->update(0.1f);
    EXPECT_EQ(effectiveThrottles()[0], 0.0f);
    EXPECT_EQ(effectiveThrottles()[1], 0.0f);
}

TEST_F(EngineLimiterTest, InTheAirTheLeversStayAtFlightIdle) {
    build();
    standin::setFloatArray(n1Percent, engines(20, 20));
    const struct {
        int onGround;
        std::vector<float> before, after;
    } cases[] = {
        {0, engines(0.1f, 0.5f, 0.7f), engines(0.26f, 0.5f, 0.0f)},
        {0, engines(0.3f, 0.0f, 0.0f), engines(0.3f, 0.26f, 0.0f)},
        {1, engines(0.1f, 0.0f, 0.7f), engines(0.1f, 0.0f, 0.7f)},
    };
    for (const auto& c : cases) {
        standin::setInt(onGround, c.onGround);
        standin::setFloatArray(levers, c.before);
        limiter_->update(0.1f);
        EXPECT_EQ(standin::getFloatArray(levers), c.after) << "on ground " << c.onGround;
        EXPECT_EQ(standin::getInt(throttleOverride), 0);
    }
}

TEST_F(EngineLimiterTest, InitAndStartRunningPullTheFirstThreeLeversToIdle) {
    build();
    for (void (EngineLimiter::*operation)() : {&EngineLimiter::init, &EngineLimiter::startRunning}) {
        standin::setFloatArray(levers, engines(0.5f, 0.6f, 0.7f));
        (limiter_.get()->*operation)();
        EXPECT_EQ(standin::getFloatArray(levers), engines(0, 0, 0));
    }
}

} // namespace
