// Fixture and helpers for tests that draw: the stand-in's OpenGL context, pixel probes and
// pictures written under the build folder for a person to look at.
#pragma once

#include "SimTest.h"

#include <array>
#include <cstdint>
#include <string>

namespace testkit {

// A SimTest with the headless OpenGL context current and GLEW loaded. A draw callback that
// leaves OpenGL state changed fails the test.
class GraphicsTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

using Rgba = std::array<std::uint8_t, 4>;

// Passes when every channel of the pixel at (x, y) (y up) is within `tolerance` of `expected`.
::testing::AssertionResult pixelNear(const standin::Picture& picture, int x, int y, const Rgba& expected,
                                     int tolerance = 2);
// Whether the pixel differs from `colour` in any channel by more than `tolerance`.
bool differs(const Rgba& pixel, const Rgba& colour, int tolerance = 8);

// Writes the picture as <build folder>/test-pictures/<name>.png and returns that path.
std::string savePicture(const std::string& name, const standin::Picture& picture);

} // namespace testkit
