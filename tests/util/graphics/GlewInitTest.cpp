// GLEW on the stand-in's headless context, which does not come from GLX.
#include "util/graphics/GlewInit.h"
#include "tests/kit/GraphicsTest.h"

#include <GL/glew.h>

namespace {

TEST(GlewInitTest, NoGlxDisplayCountsAsSuccessOnceTheFrameBufferCallsAreLoaded) {
    standin::initGraphics();
    // What GLEW itself says here: it loaded OpenGL but found no X display for its GLX part.
    const GLenum result = glewInit();
    EXPECT_TRUE(result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY) << result;
    EXPECT_TRUE(Sablek::initGlew());
    EXPECT_NE(glGenFramebuffers, nullptr);
    EXPECT_NE(glCheckFramebufferStatus, nullptr);
    EXPECT_NE(glRenderbufferStorage, nullptr);
}

} // namespace
