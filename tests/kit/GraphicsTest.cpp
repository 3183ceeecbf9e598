/*
 * Provides the drawing fixture and the pixel probes that tests use on a picture. The fixture
 * brings up the simulator test, then graphics, then GLEW, and at teardown it checks for OpenGL
 * state left changed before the simulator test ends. Each probe walks a box as half-open ranges,
 * left to right and bottom to top, and reads pixels through `Picture::at`. `differs` is the shared
 * colour comparison behind the near and same checks.
 */
#include "GraphicsTest.h"

#include "util/graphics/GlewInit.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace testkit {

void GraphicsTest::SetUp() {
    // SimTest is set up first; graphics and GLEW come after it, and the ASSERT ends SetUp if GLEW
    // cannot be loaded.
    SimTest::SetUp();
    standin::initGraphics();
    ASSERT_TRUE(Sablek::initGlew());
}

void GraphicsTest::TearDown() {
    // Checked before SimTest's teardown, while the graphics state is still in place.
    EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
    SimTest::TearDown();
}

// All four channels count, alpha included, and the tolerance is inclusive: a channel exactly
// `tolerance` away still matches.
bool differs(const Rgba& pixel, const Rgba& colour, int tolerance) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(int(pixel[i]) - int(colour[i])) > tolerance)
            return true;
    return false;
}

::testing::AssertionResult pixelNear(const standin::Picture& picture, int x, int y, const Rgba& expected,
                                     int tolerance) {
    Rgba actual = picture.at(x, y);
    if (!differs(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    auto text = [](const Rgba& c) {
        std::ostringstream s;
        s << "(" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ", " << int(c[3]) << ")";
        return s.str();
    };
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text(actual)
                                         << ", expected " << text(expected) << " within " << tolerance;
}

// A box whose bottom is not below its top counts 0.
int inkCount(const standin::Picture& picture, const PixelBox& box) {
    int count = 0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += picture.at(x, y)[3] > 0;
    return count;
}

int countNear(const standin::Picture& picture, const PixelBox& box, const Rgba& colour, int tolerance) {
    int count = 0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += !differs(picture.at(x, y), colour, tolerance);
    return count;
}

Rgba strongestPixel(const standin::Picture& picture, const PixelBox& box) {
    // Starting at alpha 0 with a strict comparison keeps the first of equally opaque pixels; a
    // fully transparent box returns all zeros.
    Rgba strongest{0, 0, 0, 0};
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (picture.at(x, y)[3] > strongest[3])
                strongest = picture.at(x, y);
    return strongest;
}

PixelBox inkBounds(const standin::Picture& picture, const PixelBox& within) {
    // Starts inverted so that the first inked pixel sets all four edges. A single inked pixel at
    // (5, 7) gives left 5, bottom 7, right 6, top 8.
    PixelBox bounds{within.right, within.top, 0, 0};
    for (int y = within.bottom; y < within.top; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (picture.at(x, y)[3] > 0) {
                bounds.left = std::min(bounds.left, x);
                bounds.bottom = std::min(bounds.bottom, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.top = std::max(bounds.top, y + 1);
            }
    return bounds;
}

::testing::AssertionResult sameInBox(const standin::Picture& actual, const standin::Picture& expected,
                                     const PixelBox& box, int tolerance) {
    int different = 0;
    int firstX = 0, firstY = 0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (differs(actual.at(x, y), expected.at(x, y), tolerance) && different++ == 0)
                firstX = x, firstY = y;
    if (different == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << different << " pixels differ in (" << box.left << ", " << box.bottom << ")-(" << box.right
           << ", " << box.top << "), the first at (" << firstX << ", " << firstY << ")";
}

std::string savePicture(const std::string& name, const standin::Picture& picture) {
    // Uses the build-folder macro the build defines. A failed write only fails the expectation,
    // and the path is still returned.
    std::string path = std::string(ORLAVEX_BINARY_DIR) + "/test-pictures/" + name + ".png";
    EXPECT_TRUE(standin::writePng(path, picture)) << path;
    return path;
}

} // namespace testkit
