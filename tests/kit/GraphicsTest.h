// Fixture and helpers for tests that draw: the stand-in's OpenGL context, pixel probes and
// pictures written under the build folder for a person to look at.
#pragma once

#include "PictureCanvas.h"
#include "SimTest.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A SimTest with the headless OpenGL context current and GLEW loaded. A draw callback that
// leaves OpenGL state changed fails the test.
class GraphicsTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Passes when every channel of the pixel at (x, y) (y up) is within `tolerance` of `expected`.
::testing::AssertionResult pixelNear(const standin::Picture& picture, int x, int y, const Rgba& expected,
                                     int tolerance = 2);
// Whether the pixel differs from `colour` in any channel by more than `tolerance`.
bool differs(const Rgba& pixel, const Rgba& colour, int tolerance = 8);

// Pixels of the box with any ink (alpha above 0).
int inkCount(const standin::Picture& picture, const PixelBox& box);
// Pixels of the box within `tolerance` of `colour` in every channel.
int countNear(const standin::Picture& picture, const PixelBox& box, const Rgba& colour, int tolerance = 8);
// The most opaque pixel of the box (the first of them, rows from the bottom): the full colour of a
// line or a glyph whose edges are blended.
Rgba strongestPixel(const standin::Picture& picture, const PixelBox& box);

// The smallest box holding every pixel with ink inside `within`; right and top are 0 when there is none.
PixelBox inkBounds(const standin::Picture& picture, const PixelBox& within);
// Whether two pictures hold the same pixels in the box (every channel within `tolerance`).
::testing::AssertionResult sameInBox(const standin::Picture& actual, const standin::Picture& expected,
                                     const PixelBox& box, int tolerance = 0);

// Writes the picture as <build folder>/test-pictures/<name>.png and returns that path.
std::string savePicture(const std::string& name, const standin::Picture& picture);

} // namespace testkit
