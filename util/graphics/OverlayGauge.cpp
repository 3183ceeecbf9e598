/*
 * Renders a gauge into an offscreen texture and shows that texture twice: as a quad on the 3D
 * panel during the gauge drawing phase, and in a draggable pop-up window. The constructor
 * registers a panel draw callback, a flight-loop callback, the pop-up and a full-screen click
 * window, then builds the framebuffer; releaseAll undoes all of it for both the destructor and a
 * failed constructor. Each static callback recovers the object from its reference pointer and
 * forwards to a member through guarded. The pop-up's draw callback re-renders the texture every
 * frame, shown or not, and resetPassCount clears pass_count_ each flight loop so drawOnPanel can
 * pick one gauge-phase pass.
 */
#include "OverlayGauge.h"

#include "simapi/Graphics.h"
#include "simapi/Processing.h"
#include "simapi/Utilities.h"
#include "util/Log.h"

#include <GL/glew.h>

#include <exception>
#include <stdexcept>

namespace Sablek {

namespace {

// The pop-up's top strip is 50 pixels high; its leftmost and rightmost 50-pixel squares toggle the
// keyboard and close the pop-up, and the rest of the strip drags it.
constexpr int titleStripHeight = 50;
constexpr int squareSize = 50;
constexpr int viewType3dCockpit = 1026;

// No exception may travel from a callback into the simulator.
template <typename Action> auto guarded(const char* callback, Action action, decltype(action()) fallback) {
    // Returns the action's own result when it completes; any exception is logged with the
    // callback's name and the fallback, of the same type, is returned.
    try {
        return action();
    } catch (const std::exception& e) {
        LogMessage() << logError << "OverlayGauge " << callback << ": " << e.what() << logEnd;
    } catch (...) {
        LogMessage() << logError << "OverlayGauge " << callback << ": unknown exception" << logEnd;
    }
    return fallback;
}

// Every callback's reference is the this pointer given at registration.
OverlayGauge* gaugeOf(void* reference) {
    return static_cast<OverlayGauge*>(reference);
}

} // namespace

// The texture starts at gauge size and doubles with doubleResolution while the shown quads keep
// gauge size: a 200 by 100 gauge renders into a 400 by 200 texture.
OverlayGauge::OverlayGauge(int popupLeft, int popupTop, int popupWidth, int popupHeight, int panelX,
                           int panelY, int gaugeWidth, int gaugeHeight, int popupInsetX, int popupInsetY,
                           int drawPass, bool keyboardCapable, bool drawOnPanel, bool popupVisible,
                           bool alwaysDraw, bool clickToOpen, float panelScale, bool doubleResolution)
    : panel_x_(panelX), panel_y_(panelY), popup_width_(popupWidth), popup_height_(popupHeight),
      texture_width_(gaugeWidth), texture_height_(gaugeHeight), popup_inset_x_(popupInsetX),
      popup_inset_y_(popupInsetY), popup_visible_(popupVisible), draw_on_panel_(drawOnPanel),
      always_draw_(alwaysDraw), keyboard_capable_(keyboardCapable), click_to_open_(clickToOpen),
      panel_scale_(panelScale), double_resolution_(doubleResolution), gauge_width_(gaugeWidth),
      gauge_height_(gaugeHeight), window_width_("sim/graphics/view/window_width"),
      window_height_("sim/graphics/view/window_height"), view_type_("sim/graphics/view/view_type"),
      click_x_("sim/graphics/view/click_3d_x_pixels"), click_y_("sim/graphics/view/click_3d_y_pixels"),
      brightness_source_("sim/cockpit2/switches/instrument_brightness_ratio"), draw_pass_(drawPass) {
    int hostId = 0, interfaceVersion = 0;
    XPLMGetVersions(&simulator_version_, &interfaceVersion, &hostId);
    if (double_resolution_) {
        texture_width_ *= 2;
        texture_height_ *= 2;
    }
    // A failure part-way must leave nothing registered with the simulator nor allocated in OpenGL.
    try {
        XPLMRegisterDrawCallback(&OverlayGauge::drawOnPanel, xplm_Phase_Gauges, 0, this);
        draw_callback_registered_ = true;
        // A negative interval counts flight loops, so -1.0 calls resetPassCount on the next loop;
        // it returns -1.0 to be called on every loop.
        XPLMRegisterFlightLoopCallback(&OverlayGauge::resetPassCount, -1.0f, this);
        flight_loop_registered_ = true;

        XPLMCreateWindow_t popup{};
        popup.structSize = sizeof(popup);
        popup.left = popupLeft;
        popup.top = popupTop;
        popup.right = popupLeft + popupWidth;
        popup.bottom = popupTop - popupHeight;
        popup.visible = popupVisible ? 1 : 0;
        popup.drawWindowFunc = &OverlayGauge::drawPopup;
        popup.handleMouseClickFunc = &OverlayGauge::handlePopupMouse;
        popup.handleKeyFunc = &OverlayGauge::handlePopupKey;
        popup.handleCursorFunc = &OverlayGauge::popupCursor;
        popup.refcon = this;
        popup_window_ = XPLMCreateWindowEx(&popup);

        XPLMCreateWindow_t panel{};
        panel.structSize = sizeof(panel);
        panel.left = 0;
        // The click window spans the whole screen as sized at construction and has no draw
        // function.
        panel.top = window_height_.get();
        panel.right = window_width_.get();
        panel.bottom = 0;
        panel.visible = 1;
        panel.handleMouseClickFunc = &OverlayGauge::handlePanelClick;
        panel.handleCursorFunc = &OverlayGauge::panelCursor;
        panel.refcon = this;
        panel_click_window_ = XPLMCreateWindowEx(&panel);

        createFrameBuffer();
    } catch (...) {
        // releaseAll checks every flag and handle, so it undoes only the steps that completed; the
        // destructor does not run once the constructor throws.
        releaseAll();
        throw;
    }
}

void OverlayGauge::createFrameBuffer() {
    XPLMGenerateTextureNumbers(&texture_, 1);
    XPLMBindTexture2d(texture_, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data allocates the texture without filling it; renderTexture clears it before each
    // draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture_width_, texture_height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);

    // Both bindings are saved and restored so the simulator's own renderbuffer and framebuffer
    // stay bound after this call.
    GLint previousRenderbuffer = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenRenderbuffers(1, &depth_buffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, texture_width_, texture_height_);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture_),
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_buffer_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The previous framebuffer is bound again before the status check can throw; objects created
    // so far stay in the members for releaseAll.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("No possible FBO, sorry");
}

// Each handle and flag is reset after release, so a second call does nothing more.
void OverlayGauge::releaseAll() {
    if (draw_callback_registered_)
        XPLMUnregisterDrawCallback(&OverlayGauge::drawOnPanel, xplm_Phase_Gauges, 0, this);
    draw_callback_registered_ = false;
    // Destroying the pop-up also takes the keyboard focus from it.
    if (popup_window_)
        XPLMDestroyWindow(popup_window_);
    popup_window_ = nullptr;
    has_keyboard_focus_ = false;
    if (panel_click_window_)
        XPLMDestroyWindow(panel_click_window_);
    panel_click_window_ = nullptr;
    if (flight_loop_registered_)
        XPLMUnregisterFlightLoopCallback(&OverlayGauge::resetPassCount, this);
    flight_loop_registered_ = false;
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    if (depth_buffer_)
        glDeleteRenderbuffers(1, &depth_buffer_);
    depth_buffer_ = 0;
    if (texture_) {
        GLuint name = static_cast<GLuint>(texture_);
        glDeleteTextures(1, &name);
    }
    texture_ = 0;
}

OverlayGauge::~OverlayGauge() {
    releaseAll();
}

// Subclass defaults: update true re-renders every frame, frame texture 0 means no frame, and the
// background is opaque with the frame over the gauge.
bool OverlayGauge::update() {
    return true;
}
void OverlayGauge::mouseUp(int, int) {}
int OverlayGauge::frameTexture() {
    return 0;
}
bool OverlayGauge::transparentBackground() {
    return false;
}
bool OverlayGauge::frameBehindGauge() {
    return false;
}

void OverlayGauge::drawFrame(int left, int top, int right, int bottom) {
    int frame = frameTexture();
    if (frame > 0)
        drawTexturedQuad(frame, float(left), float(top), float(right), float(bottom), 1.0f, true);
}

void OverlayGauge::setPopupVisible(bool visible) {
    popup_visible_ = visible;
    if (!visible) {
        XPLMTakeKeyboardFocus(nullptr);
        has_keyboard_focus_ = false;
    }
}

void OverlayGauge::setGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting,
                                    int alphaBlending, int depthTesting, int depthWriting) {
    XPLMSetGraphicsState(fog, textureUnits, lighting, alphaTesting, alphaBlending, depthTesting,
                         depthWriting);
}

// Half-open, y upward: left and bottom edges are inside, right and top are not, so (0,0) lies in
// left 0, top 10, right 10, bottom 0 but (10,5) does not.
bool OverlayGauge::isInsideRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x < right && bottom <= y && y < top;
}

void OverlayGauge::drawTexturedQuad(int texture, float left, float top, float right, float bottom,
                                    float alpha, bool blend) {
    XPLMSetGraphicsState(0, 1, 0, 0, blend ? 1 : 0, 0, 0);
    XPLMBindTexture2d(texture, 0);
    const GLfloat vertices[] = {left, top, right, top, right, bottom, left, bottom};
    // The quad's top takes texture row t=1, matching renderTexture's y-up projection, so the gauge
    // is not drawn upside down.
    const GLfloat textureCoordinates[] = {0, 1, 1, 1, 1, 0, 0, 0};
    // Every vertex is white with alpha set to the brightness, so with blending 0.5 shows the gauge
    // half transparent.
    const GLfloat colours[] = {1, 1, 1, alpha, 1, 1, 1, alpha, 1, 1, 1, alpha, 1, 1, 1, alpha};
    // From version 10000 on the simulator keeps the vertex array enabled itself.
    const bool switchVertexArray = simulator_version_ < 10000;
    if (switchVertexArray)
        glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, textureCoordinates);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (switchVertexArray)
        glDisableClientState(GL_VERTEX_ARRAY);
}

void OverlayGauge::drawOnPanel() {
    // The pass is counted only in this view or with always_draw_, and before the draw_on_panel_
    // check, so the count does not depend on that flag.
    if (view_type_.get() != viewType3dCockpit && !always_draw_)
        return;
    ++pass_count_;
    if (!draw_on_panel_)
        return;
    // draw_pass_ -1 draws on every gauge-phase pass; otherwise only on that pass since the last
    // flight loop, e.g. 2 draws on the second call only.
    if (draw_pass_ != -1 && pass_count_ != draw_pass_)
        return;
    drawTexturedQuad(texture_, float(panel_x_), float(panel_y_), panel_x_ + gauge_width_ * panel_scale_,
                     panel_y_ - gauge_height_ * panel_scale_, brightness_, true);
}

// Draws through the virtual draw into the framebuffer at one unit per texture pixel, then restores
// the previous binding, viewport and both matrices.
void OverlayGauge::renderTexture() {
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, texture_width_, texture_height_);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, texture_width_, 0, texture_height_, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // A transparent background is cleared to alpha 0, so blending in drawTexturedQuad lets the
    // panel show through.
    glClearColor(0, 0, 0, transparentBackground() ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool vertexArrayOff = simulator_version_ > 10000;
    if (vertexArrayOff)
        glDisableClientState(GL_VERTEX_ARRAY);
    // The matrices, viewport and binding go back even when the subclass throws.
    std::exception_ptr failure;
    try {
        // Left, top, right, bottom in texture pixels: with double resolution the subclass draws at
        // twice the gauge size.
        draw(0, texture_height_, texture_width_, 0);
    } catch (...) {
        failure = std::current_exception();
    }
    if (vertexArrayOff)
        glEnableClientState(GL_VERTEX_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (failure)
        std::rethrow_exception(failure);
}

void OverlayGauge::drawPopup() {
    // Read once per pop-up frame and used by both the pop-up quad and the panel quad.
    brightness_ = brightness_source_.at(0);
    // Rendered on every frame that asks for it, shown or not: the panel shows the same texture.
    // A failing render keeps the last texture; the pop-up is still shown, to be moved or closed.
    guarded(
        "drawPopup",
        [&] {
            if (update())
                renderTexture();
            return true;
        },
        false);
    if (!popup_visible_)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Fetched every frame because dragging moves the window.
    XPLMGetWindowGeometry(popup_window_, &left, &top, &right, &bottom);
    if (frameBehindGauge())
        drawFrame(left, top, right, bottom);
    const int gaugeLeft = left + popup_inset_x_;
    const int gaugeTop = top - popup_inset_y_;
    // The quad keeps gauge size, so a doubled texture is shown scaled down; blending is needed
    // only when something should show through.
    drawTexturedQuad(texture_, float(gaugeLeft), float(gaugeTop), float(gaugeLeft + gauge_width_),
                     float(gaugeTop - gauge_height_), brightness_,
                     frameBehindGauge() || transparentBackground());
    if (!frameBehindGauge())
        drawFrame(left, top, right, bottom);
    if (has_keyboard_focus_) {
        float orange[3] = {1.0f, 0.5f, 0.0f};
        char text[] = "K";
        XPLMDrawString(orange, left + 20, top - 25, text, nullptr, xplmFont_Basic);
    }
}

int OverlayGauge::handlePopupMouse(int x, int y, XPLMMouseStatus status) {
    if (!popup_visible_) {
        // A drag cut short by hiding the pop-up must still end, or the next body press would move it.
        if (status == xplm_MouseUp)
            dragging_ = false;
        return 0;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    XPLMGetWindowGeometry(popup_window_, &left, &top, &right, &bottom);
    const int localX = x - left, localY = y - bottom;
    const bool inBody = isInsideRect(x, y, left, top - titleStripHeight, right, bottom);
    switch (status) {
    case xplm_MouseDown:
        // Strip presses are tested before the body: the left square toggles focus only when
        // keyboard_capable_, the middle starts a drag, the right square hides the pop-up.
        if (keyboard_capable_ && isInsideRect(x, y, left, top, left + squareSize, top - titleStripHeight)) {
            if (has_keyboard_focus_) {
                XPLMTakeKeyboardFocus(nullptr);
                has_keyboard_focus_ = false;
            } else {
                XPLMTakeKeyboardFocus(popup_window_);
                has_keyboard_focus_ = true;
            }
        } else if (isInsideRect(x, y, left + squareSize, top, right - squareSize, top - titleStripHeight)) {
            // The offset from the top-left corner and the window size are kept so the drag moves
            // the window without resizing it.
            drag_offset_x_ = x - left;
            drag_offset_y_ = top - y;
            drag_width_ = right - left;
            drag_height_ = top - bottom;
            dragging_ = true;
        } else if (isInsideRect(x, y, right - squareSize, top, right, top - titleStripHeight)) {
            XPLMTakeKeyboardFocus(nullptr);
            has_keyboard_focus_ = false;
            popup_visible_ = false;
        } else if (inBody) {
            mouseDown(localX, localY);
        }
        break;
    case xplm_MouseDrag:
        if (dragging_) {
            // A press 30 pixels right of and 10 below the top-left corner keeps those distances:
            // dragging to (300, 400) gives left 270 and top 410.
            const int newLeft = x - drag_offset_x_;
            const int newTop = y + drag_offset_y_;
            XPLMSetWindowGeometry(popup_window_, newLeft, newTop, newLeft + drag_width_,
                                  newTop - drag_height_);
        }
        break;
    case xplm_MouseUp:
        // Every release ends a drag; only releases in the body reach mouseUp, and drags never
        // reach the subclass.
        dragging_ = false;
        if (inBody)
            mouseUp(localX, localY);
        break;
    default:
        break;
    }
    // Returning 1 claims every event on a visible pop-up, whether or not it hit a control.
    return 1;
}

void OverlayGauge::handlePopupKey(char key, XPLMKeyFlags flags, char virtualKey, bool losingFocus) {
    // Losing the focus only clears the flag; no key goes to keyPress.
    if (losingFocus)
        has_keyboard_focus_ = false;
    else
        keyPress(key, flags, virtualKey);
}

int OverlayGauge::handlePanelClick(XPLMMouseStatus status) {
    // Only a press, with click-to-open on, the gauge drawn on the panel and on every pass, can
    // toggle the pop-up.
    if (!click_to_open_ || draw_pass_ != -1 || !draw_on_panel_ || status != xplm_MouseDown)
        return 0;
    // The position comes from the 3D click datarefs; the window coordinates this callback receives
    // are ignored.
    const int x = static_cast<int>(click_x_.get());
    const int y = static_cast<int>(click_y_.get());
    if (!isInsideRect(x, y, panel_x_, panel_y_, panel_x_ + texture_width_, panel_y_ - texture_height_))
        return 0;
    // Hiding gives the keyboard back: a hidden pop-up must not keep taking the keys.
    setPopupVisible(!popup_visible_);
    // Returning 1 claims the click; every other path returns 0 so the simulator handles it.
    return 1;
}

int OverlayGauge::drawOnPanel(XPLMDrawingPhase, int, void* reference) {
    // Fallback 1 matches what a completed draw returns.
    return guarded(
        "drawOnPanel",
        [&] {
            gaugeOf(reference)->drawOnPanel();
            return 1;
        },
        1);
}

float OverlayGauge::resetPassCount(float, float, int, void* reference) {
    // Starts each flight loop's count again, so drawOnPanel numbers passes from 1.
    gaugeOf(reference)->pass_count_ = 0;
    return -1.0f;
}

void OverlayGauge::drawPopup(XPLMWindowID, void* reference) {
    guarded(
        "drawPopup",
        [&] {
            gaugeOf(reference)->drawPopup();
            return true;
        },
        false);
}

int OverlayGauge::handlePopupMouse(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* reference) {
    // Fallback 1 claims the event as a completed handler does.
    return guarded(
        "handlePopupMouse", [&] { return gaugeOf(reference)->handlePopupMouse(x, y, status); }, 1);
}

void OverlayGauge::handlePopupKey(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey,
                                  void* reference, int losingFocus) {
    guarded(
        "handlePopupKey",
        [&] {
            gaugeOf(reference)->handlePopupKey(key, flags, virtualKey, losingFocus != 0);
            return true;
        },
        false);
}

XPLMCursorStatus OverlayGauge::popupCursor(XPLMWindowID, int, int, void* reference) {
    // A visible pop-up shows the arrow cursor; a hidden one leaves the default.
    return gaugeOf(reference)->popup_visible_ ? xplm_CursorArrow : xplm_CursorDefault;
}

int OverlayGauge::handlePanelClick(XPLMWindowID, int, int, XPLMMouseStatus status, void* reference) {
    // Fallback 0 lets the click pass to the simulator.
    return guarded(
        "handlePanelClick", [&] { return gaugeOf(reference)->handlePanelClick(status); }, 0);
}

XPLMCursorStatus OverlayGauge::panelCursor(XPLMWindowID, int, int, void*) {
    // The full-screen click window never changes the cursor.
    return xplm_CursorDefault;
}

} // namespace Sablek
