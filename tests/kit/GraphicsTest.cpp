#include "GraphicsTest.h"

#include "util/graphics/GlewInit.h"

#include <cstdlib>
#include <sstream>

namespace testkit {

void GraphicsTest::SetUp() {
    SimTest::SetUp();
    standin::initGraphics();
    ASSERT_TRUE(Sablek::initGlew());
}

void GraphicsTest::TearDown() {
    EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
    SimTest::TearDown();
}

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
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text(actual) << ", expected "
                                         << text(expected) << " within " << tolerance;
}

std::string savePicture(const std::string& name, const standin::Picture& picture) {
    std::string path = std::string(ORLAVEX_BINARY_DIR) + "/test-pictures/" + name + ".png";
    EXPECT_TRUE(standin::writePng(path, picture)) << path;
    return path;
}

} // namespace testkit
