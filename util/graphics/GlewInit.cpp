/*
 * Starts GLEW on the current context and also accepts its no-GLX-display answer once the
 * framebuffer functions have loaded.
 */
#include "GlewInit.h"

#include <GL/glew.h>

namespace Sablek {

namespace {
// True only when all ten framebuffer and renderbuffer function pointers are non-null.
bool frameBufferEntryPointsLoaded() {
    return glGenFramebuffers && glDeleteFramebuffers && glBindFramebuffer && glFramebufferTexture2D &&
           glFramebufferRenderbuffer && glCheckFramebufferStatus && glGenRenderbuffers &&
           glDeleteRenderbuffers && glBindRenderbuffer && glRenderbufferStorage;
}
} // namespace

bool initGlew() {
    GLenum result = glewInit();
    if (result == GLEW_OK)
        return true;
    return result == GLEW_ERROR_NO_GLX_DISPLAY && frameBufferEntryPointsLoaded();
}

} // namespace Sablek
