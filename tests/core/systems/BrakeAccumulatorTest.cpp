// The brake accumulator frame by frame: the aircraft model sets its hydraulic pressures, the pilot
// the brakes, and the accumulator updates as the per-frame flight loop would.
#include "core/systems/BrakeAccumulator.h"
#include "tests/kit/SimTest.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace VorlundQ8;

namespace {

const char* const leftBrake = "sim/cockpit2/controls/left_brake_ratio";
const char* const rightBrake = "sim/cockpit2/controls/right_brake_ratio";
const char* const parkingBrake = "sim/cockpit2/controls/parking_brake_ratio";
constexpr float unchanged = NAN;
// A value the accumulator never writes, to see that the needle was left alone.
constexpr float untouchedNeedle = -1.0f;

// What the pilot does before one update, and its length.
struct Frame {
    float dt, left, right, parking;
};

struct Expected {
    float accumulator, needle, left, right, parking;
};

struct Case {
    const char* name;
    bool running;      // start-running after init
    bool holdFirst;    // run the 14-update parking-brake hold, then release the brakes, before the frames
    float accumulator; // set by the model before the frames (unchanged: as init left it)
    float centrePsi, rightPsi;
    std::vector<Frame> frames;
    Expected expected;
};

std::vector<Frame> repeated(int count, Frame frame) {
    return std::vector<Frame>(count, frame);
}

class BrakeAccumulatorTest : public testkit::SimTest {
protected:
    void TearDown() override {
        accumulator_.reset();
        SimTest::TearDown();
    }
    void pilot(float left, float right, float parking) {
        if (!std::isnan(left))
            standin::setFloat(leftBrake, left);
        if (!std::isnan(right))
            standin::setFloat(rightBrake, right);
        if (!std::isnan(parking))
            standin::setFloat(parkingBrake, parking);
    }
    void run(const Case& c) {
        // The old one goes first, as on an airport load, so that it unshares before the new one shares.
        accumulator_.reset();
        accumulator_ = std::make_unique<BrakeAccumulator>(carried_);
        pilot(0, 0, 0);
        standin::setFloat("inst/brake_needle", untouchedNeedle);
        accumulator_->init();
        if (c.running)
            accumulator_->startRunning();
        if (c.holdFirst) {
            for (int i = 0; i < 14; ++i)
                accumulator_->update(0.1f);
            pilot(0, 0, 0);
        }
        if (!std::isnan(c.accumulator))
            standin::setFloat("gear/accum", c.accumulator);
        standin::setFloat("hyd/pressC", c.centrePsi);
        standin::setFloat("hyd/pressR", c.rightPsi);
        for (const Frame& frame : c.frames) {
            pilot(frame.left, frame.right, frame.parking);
            accumulator_->update(frame.dt);
        }
    }

    // What the plugin's frame carries over from one accumulator to the next.
    PreviousBrakePositions carried_;
    std::unique_ptr<BrakeAccumulator> accumulator_;
};

TEST_F(BrakeAccumulatorTest, FrameSequences) {
    const Frame still{0.1f, unchanged, unchanged, unchanged};
    // clang-format off
    const Case cases[] = {
        // The hold writes the parking brake and nothing else, whatever the pilot and the hydraulics do.
        {"hold after init", false, false, unchanged, 3000, 3000, repeated(14, {0.1f, 0.7f, 0.7f, 0.0f}),
         {1.8f, untouchedNeedle, 0.7f, 0.7f, 1.0f}},
        {"hold after start-running", true, false, unchanged, 0, 0, repeated(14, {0.1f, 0, 0, 0}),
         {2.1f, untouchedNeedle, 0, 0, 1.0f}},
        {"update 15 ends the hold", false, false, unchanged, 0, 0, repeated(15, {0.1f, 0, 0, 0}),
         {1.8f, 198.0f, 0, 0, 0}},
        // 1.8 + (3.0 - 1.8) x 0.4 x 0.1; the needle shows the pressure before the update.
        {"charging from the centre system", false, true, 1.8f, 3000, 0, {still},
         {1.848f, 198.0f, 0, 0, 0}},
        {"charging from the right system", false, true, 1.8f, 1000, 3000, {still},
         {1.848f, 198.0f, 0, 0, 0}},
        {"charging stops at 3.5", false, true, 3.4f, 9000, 0, {{1.0f, unchanged, unchanged, unchanged}},
         {3.5f, 294.0f, 0, 0, 0}},
        {"needle at 0", false, true, 0.0f, 0, 0, {still}, {0.0f, 90.0f, 0, 0, 0}},
        {"needle at 3.0", false, true, 3.0f, 3000, 0, {still}, {3.0f, 270.0f, 0, 0, 0}},
        // The first drain step takes the brake positions; the next one measures from them.
        {"pressing drains", false, true, 2.0f, 0, 0, {still, {0.1f, 0.5f, unchanged, unchanged}},
         {1.6f, 210.0f, 0.5f, 0, 0}},
        {"all three brakes drain", false, true, 2.0f, 0, 0, {still, {0.1f, 0.5f, 0.5f, 0.5f}},
         {0.8f, 210.0f, 0.5f, 0.5f, 0.5f}},
        {"a move of exactly 0.1 is free", false, true, 2.0f, 0, 0, {still, {0.1f, 0.1f, 0.1f, 0.1f}},
         {2.0f, 210.0f, 0.1f, 0.1f, 0.1f}},
        {"positions found at the first drain step are free", false, true, 2.0f, 0, 0,
         {{0.1f, 1, 1, 1}},
         {2.0f, 210.0f, 1, 1, 1}},
        {"releasing is free", false, true, 2.0f, 0, 0, {{0.1f, 1, 1, 1}, {0.1f, 0, 0, 0}},
         {2.0f, 210.0f, 0, 0, 0}},
        // Releasing the right brake while pressing the left costs only the left's travel.
        {"press and release together", false, true, 2.0f, 0, 0, {{0.1f, 0, 0.8f, 0}, {0.1f, 0.5f, 0, 0}},
         {1.6f, 210.0f, 0.5f, 0, 0}},
        {"a release never lifts the pressure past 3.5", false, true, 3.45f, 0, 0,
         {{0.01f, 0, 1, 0}, {0.01f, 0.2f, 0, 0}}, {3.434f, 297.0f, 0.2f, 0, 0}},
        {"draining stops at 0.1", false, true, 0.6f, 0, 0, {still, {1.0f, 1, 1, unchanged}},
         {0.1f, 126.0f, 0, 0, 0}},
        {"an application never raises the pressure", false, true, 0.05f, 0, 0,
         {still, {1.0f, 1, 1, unchanged}},
         {0.05f, 93.0f, 0, 0, 0}},
        // Below 0.5 the pilot cannot keep any brake set.
        {"brakes lost below 0.5", false, true, 0.4f, 0, 0, {{0.1f, 1, 1, 1}, {0.1f, 1, 1, 1}},
         {0.4f, 114.0f, 0, 0, 0}},
        {"brakes kept at 0.5", false, true, 0.5f, 0, 0, {{0.1f, 1, 1, 1}}, {0.5f, 120.0f, 1, 1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        carried_ = {}; // each case is a plugin of its own
        run(c);
        const Expected& e = c.expected;
        EXPECT_NEAR(standin::getFloat("gear/accum"), e.accumulator, 1e-5) << c.name;
        EXPECT_NEAR(standin::getFloat("inst/brake_needle"), e.needle, 1e-3) << c.name;
        EXPECT_EQ(standin::getFloat(leftBrake), e.left) << c.name;
        EXPECT_EQ(standin::getFloat(rightBrake), e.right) << c.name;
        EXPECT_EQ(standin::getFloat(parkingBrake), e.parking) << c.name;
    }
}

// The positions of the last drain step outlive the accumulator: a rebuilt one (after an airport
// load) charges the travel since then.
TEST_F(BrakeAccumulatorTest, ARebuiltAccumulatorMeasuresFromItsPredecessor) {
    run({"first", false, true, 2.0f, 0, 0, {{0.1f, 0.2f, 0, 0}}, {}});
    run({"rebuilt", false, true, 2.0f, 0, 0, {}, {}});
    standin::setFloat(leftBrake, 0.7f);
    accumulator_->update(0.1f);
    EXPECT_NEAR(standin::getFloat("gear/accum"), 2.0f - 0.5f * 8 * 0.1f, 1e-5);
}

} // namespace
