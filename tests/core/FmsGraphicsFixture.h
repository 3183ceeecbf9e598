// An in-process FMS with the stand-in's OpenGL context up, for the gauges drawn from it. A draw
// callback that leaves OpenGL state changed fails the test.
#pragma once

#include "standin/Control.h"
#include "tests/core/FmsFixture.h"
#include "util/graphics/GlewInit.h"

namespace coretest {

class FmsGraphicsTest : public FmsTest {
protected:
    void SetUp() override {
        FmsTest::SetUp();
        standin::initGraphics();
        ASSERT_TRUE(Sablek::initGlew());
    }
    // Derived fixtures delete their gauges first.
    void TearDown() override {
        EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
        FmsTest::TearDown();
    }
};

} // namespace coretest
