// The headless OpenGL context: EGL on Mesa's surfaceless platform, so that the stand-in draws
// for real on machines without a display (CI runs as root with no X server). Such a context has
// no default frame buffer; the stand-in renders into a screen and a panel frame buffer of its own.
#include "GraphicsContext.h"
#include "State.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

namespace standin::detail {
namespace {

struct FrameBuffer {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

struct GraphicsContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool up = false;
    FrameBuffer screen;
    FrameBuffer panel;
    std::vector<int> textures;
    int violations = 0;
    std::string lastViolation;
};

GraphicsContext& graphics() {
    static GraphicsContext g;
    return g;
}

// Set once the OpenGL driver is loaded, and never cleared: it outlives every destructor.
bool driverLoaded = false;

std::string eglFailure(const char* what) {
    std::ostringstream text;
    text << "stand-in: " << what << " failed (EGL error 0x" << std::hex << eglGetError() << ")";
    return text.str();
}

void releaseFrameBuffer(FrameBuffer& buffer) {
    glDeleteFramebuffers(1, &buffer.framebuffer);
    glDeleteRenderbuffers(1, &buffer.colour);
    glDeleteRenderbuffers(1, &buffer.depth);
    buffer = FrameBuffer();
}

// Leaves the bindings as they were, unless they named the buffer it replaces.
void createFrameBuffer(FrameBuffer& buffer, int width, int height) {
    GLint previousDraw = 0, previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    GLuint replaced = buffer.framebuffer;
    releaseFrameBuffer(buffer);
    buffer.width = width;
    buffer.height = height;
    glGenRenderbuffers(1, &buffer.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &buffer.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &buffer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffer.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("stand-in: cannot make a frame buffer of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    auto keep = [&](GLint previous) {
        return replaced && static_cast<GLuint>(previous) == replaced ? buffer.framebuffer
                                                                     : static_cast<GLuint>(previous);
    };
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keep(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keep(previousRead));
}

// A size no window of a real screen has (none, or more pixels than the widest screen) keeps the fallback.
int windowDataRef(const char* name, int fallback) {
    constexpr int widestScreen = 8192;
    if (!standin::hasDataRef(name))
        return fallback;
    int value = standin::getInt(name);
    return value > 0 && value <= widestScreen ? value : fallback;
}

// The screen follows the window datarefs (checked at the start of each frame); the panel is made once.
FrameBuffer& frameBuffer(DrawTarget target, bool followWindowSize = false) {
    GraphicsContext& g = graphics();
    if (target == DrawTarget::Panel) {
        if (!g.panel.framebuffer)
            createFrameBuffer(g.panel, panelSize, panelSize);
        return g.panel;
    }
    int width = windowDataRef("sim/graphics/view/window_width", 1024);
    int height = windowDataRef("sim/graphics/view/window_height", 768);
    if (!g.screen.framebuffer || (followWindowSize && (g.screen.width != width || g.screen.height != height)))
        createFrameBuffer(g.screen, width, height);
    return g.screen;
}

void recordViolation(const std::string& text) {
    GraphicsContext& g = graphics();
    ++g.violations;
    g.lastViolation = text;
    std::fprintf(stderr, "stand-in: %s\n", text.c_str());
}

void setClientArray(GLenum array, bool enabled) {
    if (enabled)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

void setMatrixDepth(GLenum mode, GLint depth) {
    GLenum query = mode == GL_PROJECTION ? GL_PROJECTION_STACK_DEPTH
                   : mode == GL_TEXTURE  ? GL_TEXTURE_STACK_DEPTH
                                         : GL_MODELVIEW_STACK_DEPTH;
    glMatrixMode(mode);
    GLint current = 0;
    glGetIntegerv(query, &current);
    for (; current > depth; --current)
        glPopMatrix();
    for (; current < depth; ++current)
        glPushMatrix();
}

} // namespace

bool graphicsUp() {
    return graphics().up;
}

void startFrameBuffers() {
    for (DrawTarget target : {DrawTarget::Panel, DrawTarget::Screen}) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer(target, true).framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

TargetInfo targetInfo(DrawTarget target) {
    FrameBuffer& buffer = frameBuffer(target);
    return TargetInfo{buffer.framebuffer, buffer.width, buffer.height};
}

void prepareTarget(DrawTarget target) {
    FrameBuffer& buffer = frameBuffer(target);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    glViewport(0, 0, buffer.width, buffer.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, buffer.width, 0, buffer.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // From version 10000 on the simulator draws with the vertex array enabled and keeps it so.
    setClientArray(GL_VERTEX_ARRAY, state().config.simulatorVersion >= 10000);
    setClientArray(GL_COLOR_ARRAY, false);
    setClientArray(GL_TEXTURE_COORD_ARRAY, false);
}

GlSnapshot takeSnapshot() {
    while (glGetError() != GL_NO_ERROR) {
    }
    GlSnapshot s;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.textureDepth);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    s.colorArray = glIsEnabled(GL_COLOR_ARRAY);
    s.textureCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    return s;
}

void checkAfterCallback(const GlSnapshot& before, const std::string& what) {
    std::vector<std::string> problems;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::ostringstream text;
        text << "OpenGL error 0x" << std::hex << error;
        problems.push_back(text.str());
    }
    GlSnapshot after = takeSnapshot();
    auto differs = [&](bool changed, const char* name) {
        if (changed)
            problems.push_back(std::string(name) + " changed");
    };
    differs(after.drawFramebuffer != before.drawFramebuffer ||
                after.readFramebuffer != before.readFramebuffer,
            "frame-buffer binding");
    differs(after.viewport[0] != before.viewport[0] || after.viewport[1] != before.viewport[1] ||
                after.viewport[2] != before.viewport[2] || after.viewport[3] != before.viewport[3],
            "viewport");
    differs(after.matrixMode != before.matrixMode, "matrix mode");
    differs(after.modelviewDepth != before.modelviewDepth, "model-view stack depth");
    differs(after.projectionDepth != before.projectionDepth, "projection stack depth");
    differs(after.textureDepth != before.textureDepth, "texture stack depth");
    differs(after.vertexArray != before.vertexArray || after.colorArray != before.colorArray ||
                after.textureCoordArray != before.textureCoordArray,
            "client-array state");
    if (problems.empty())
        return;
    std::string text = what + " left:";
    for (const std::string& p : problems)
        text += " " + p + ";";
    recordViolation(text);
    // Repair, so that one faulty callback does not spoil the ones after it.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, before.drawFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, before.readFramebuffer);
    glViewport(before.viewport[0], before.viewport[1], before.viewport[2], before.viewport[3]);
    setMatrixDepth(GL_TEXTURE, before.textureDepth);
    setMatrixDepth(GL_PROJECTION, before.projectionDepth);
    setMatrixDepth(GL_MODELVIEW, before.modelviewDepth);
    glMatrixMode(before.matrixMode);
    setClientArray(GL_VERTEX_ARRAY, before.vertexArray);
    setClientArray(GL_COLOR_ARRAY, before.colorArray);
    setClientArray(GL_TEXTURE_COORD_ARRAY, before.textureCoordArray);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void resetGraphicsState() {
    GraphicsContext& g = graphics();
    g.violations = 0;
    g.lastViolation.clear();
    g.textures.clear();
    if (!g.up)
        return;
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (int unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    for (GLenum capability : {GL_FOG, GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE})
        glDisable(capability);
    glDepthMask(GL_TRUE);
    glAlphaFunc(GL_GREATER, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glUseProgram(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    setMatrixDepth(GL_TEXTURE, 1);
    glLoadIdentity();
    setMatrixDepth(GL_PROJECTION, 1);
    setMatrixDepth(GL_MODELVIEW, 1);
    frameBuffer(DrawTarget::Panel);
    prepareTarget(DrawTarget::Screen);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void recordTextureNumber(int texture) {
    graphics().textures.push_back(texture);
}

} // namespace standin::detail

namespace standin {

using namespace detail;

void initGraphics() {
    GraphicsContext& g = graphics();
    if (g.up) {
        if (eglGetCurrentContext() != g.context &&
            !eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g.context))
            throw std::runtime_error(eglFailure("eglMakeCurrent"));
        return;
    }
    // Software rendering everywhere, so that pictures are the same on every machine.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    g.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (g.display == EGL_NO_DISPLAY)
        throw std::runtime_error(eglFailure("eglGetPlatformDisplay (surfaceless)"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(g.display, &major, &minor))
        throw std::runtime_error(eglFailure("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_API))
        throw std::runtime_error(eglFailure("eglBindAPI"));
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(g.display, configAttributes, &config, 1, &configs) || configs < 1)
        config = nullptr; // EGL_KHR_no_config_context
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        0,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    g.context = eglCreateContext(g.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (g.context == EGL_NO_CONTEXT)
        throw std::runtime_error(eglFailure("eglCreateContext"));
    if (!eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g.context))
        throw std::runtime_error(eglFailure("eglMakeCurrent"));
    g.up = true;
    driverLoaded = true;
    resetGraphicsState();
}

bool graphicsAvailable() {
    return graphicsUp();
}

int graphicsStateViolations() {
    return graphics().violations;
}
std::string lastGraphicsStateViolation() {
    return graphics().lastViolation;
}

std::vector<int> liveTextures() {
    std::vector<int> live;
    if (!graphicsUp())
        return live;
    for (int texture : graphics().textures)
        if (glIsTexture(static_cast<GLuint>(texture)))
            live.push_back(texture);
    return live;
}

} // namespace standin

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
namespace {

// Whether ASAN_OPTIONS turns the interceptor of __tls_get_addr off; its last setting counts, as it
// does for the sanitizer.
bool tlsInterceptorOff() {
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options == nullptr)
        return false;
    const std::string text(options);
    const std::string key = "intercept_tls_get_addr=";
    const char* const separators = ": ,\t";
    bool off = false;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        if (at != 0 && std::strchr(separators, text[at - 1]) == nullptr)
            continue; // the end of a longer name
        const std::size_t from = at + key.size();
        const std::string value = text.substr(from, text.find_first_of(separators, from) - from);
        off = value == "0" || value == "false";
    }
    return off;
}

} // namespace

// clang 14's interceptor of __tls_get_addr takes a dynamic TLS block that lies 16 bytes past a page
// boundary for a block of glibc 2.19's own allocator, and records a range read from the heap's chunk
// header before it; the leak check at exit then crashes scanning that range ("Tracer caught signal
// 11"). Where the OpenGL driver's block lands depends on what the process allocated before (its
// arguments, its paths, the processors it may use): one layout of the heap in 256 puts it there, so
// it strikes a few processes of a run, each every time. Without the interceptor
// (intercept_tls_get_addr=0, as scripts/sanitize.sh runs the tests) those blocks are found through
// glibc's own thread vectors, and every process is leak-checked. Only a process that loaded the
// driver with the interceptor on skips the check at its exit, rather than crash.
extern "C" int __lsan_is_turned_off() {
    return standin::detail::driverLoaded && !tlsInterceptorOff() ? 1 : 0;
}
#endif
#endif
