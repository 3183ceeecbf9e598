// The stand-in's OpenGL side: the headless context, its screen and panel frame buffers and the
// check that draw callbacks leave OpenGL as they found it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "standin/Control.h"

#include <string>

namespace standin::detail {

bool graphicsUp();

enum class DrawTarget { Screen, Panel };

// Resizes the screen frame buffer to the window datarefs when they changed and clears both.
void startFrameBuffers();
// Binds the target's frame buffer with a viewport over it, an orthographic projection in its
// pixels, an identity model-view matrix and the client-array state the simulator version keeps.
void prepareTarget(DrawTarget target);
struct TargetInfo {
    GLuint framebuffer;
    int width;
    int height;
};
TargetInfo targetInfo(DrawTarget target);

// What a callback must give back as it found it.
struct GlSnapshot {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint matrixMode = 0;
    GLint modelviewDepth = 0;
    GLint projectionDepth = 0;
    GLint textureDepth = 0;
    GLboolean vertexArray = GL_FALSE;
    GLboolean colorArray = GL_FALSE;
    GLboolean textureCoordArray = GL_FALSE;
};
GlSnapshot takeSnapshot();
// Compares with the snapshot taken before the callback `what`; records and repairs differences.
void checkAfterCallback(const GlSnapshot& before, const std::string& what);

void resetGraphicsState();
void recordTextureNumber(int texture);
void recordDrawnString(const DrawnString& text);

} // namespace standin::detail
