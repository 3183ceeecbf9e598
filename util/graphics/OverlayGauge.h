// OverlayGauge: base of the plugin's instruments. A subclass draws into an off-screen texture
// (frame-buffer object); the base shows that texture on the aircraft's 3D panel and in a movable
// pop-up window whose 50-pixel title strip holds a keyboard-focus square, a drag strip and a
// close square, and routes the pop-up's clicks and keys to the subclass.
#pragma once

#include "simapi/Display.h"
#include "util/DataRef.h"

#include <vector>

namespace Sablek {

class OverlayGauge {
public:
    OverlayGauge(int popupLeft, int popupTop, int popupWidth, int popupHeight, int panelX, int panelY,
                 int gaugeWidth, int gaugeHeight, int popupInsetX, int popupInsetY, int drawPass,
                 bool keyboardCapable, bool drawOnPanel, bool popupVisible, bool alwaysDraw, bool clickToOpen,
                 float panelScale, bool doubleResolution);
    virtual ~OverlayGauge();
    OverlayGauge(const OverlayGauge&) = delete;
    OverlayGauge& operator=(const OverlayGauge&) = delete;

    // Whether the texture must be redrawn this frame.
    virtual bool update();
    // Draws the instrument into the bound frame buffer, (0, 0) at the bottom left.
    virtual void draw(int left, int top, int right, int bottom) = 0;
    // A press or release in the pop-up below its title strip, from the window's bottom-left corner.
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y);
    // A key while the pop-up holds the keyboard focus.
    virtual void keyPress(char key, XPLMKeyFlags flags, char virtualKey) = 0;
    // Texture of an image framing the pop-up (a bezel); 0 for none.
    virtual int frameTexture();
    virtual void drawFrame(int left, int top, int right, int bottom);
    virtual bool transparentBackground();
    virtual bool frameBehindGauge();

    void setPopupVisible(bool visible);
    bool isPopupVisible() const { return popup_visible_; }
    void setGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                          int depthTesting, int depthWriting);
    // left <= x < right and bottom <= y < top.
    static bool isInsideRect(int x, int y, int left, int top, int right, int bottom);
    void drawTexturedQuad(int texture, float left, float top, float right, float bottom, float alpha,
                          bool blend);

    XPLMWindowID popupWindow() const { return popup_window_; }
    int texture() const { return texture_; }
    bool hasKeyboardFocus() const { return has_keyboard_focus_; }

    // Simulator callbacks; the reference is the gauge. No exception leaves them.
    static int drawOnPanel(XPLMDrawingPhase phase, int isBefore, void* reference);
    static float resetPassCount(float sinceLastCall, float sinceLastFlightLoop, int counter, void* reference);
    static void drawPopup(XPLMWindowID window, void* reference);
    static int handlePopupMouse(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* reference);
    static void handlePopupKey(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                               void* reference, int losingFocus);
    static XPLMCursorStatus popupCursor(XPLMWindowID window, int x, int y, void* reference);
    static int handlePanelClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* reference);
    static XPLMCursorStatus panelCursor(XPLMWindowID window, int x, int y, void* reference);

protected:
    XPLMWindowID popup_window_ = nullptr;
    XPLMWindowID panel_click_window_ = nullptr;
    int panel_x_, panel_y_;
    int popup_width_, popup_height_;
    int texture_width_, texture_height_;
    int popup_inset_x_, popup_inset_y_;
    bool popup_visible_;
    bool draw_on_panel_;
    bool always_draw_;
    bool keyboard_capable_;
    bool click_to_open_;
    float panel_scale_;
    bool double_resolution_;
    int gauge_width_, gauge_height_;
    DataRef<int> window_width_;
    DataRef<int> window_height_;
    DataRef<int> view_type_;
    DataRef<float> click_x_;
    DataRef<float> click_y_;
    DataRef<std::vector<float>> brightness_source_;
    float brightness_ = 1.0f;
    int draw_pass_;
    int pass_count_ = 0;
    bool dragging_ = false;
    bool has_keyboard_focus_ = false;
    int texture_ = 0;
    unsigned int depth_buffer_ = 0;
    unsigned int framebuffer_ = 0;
    int simulator_version_ = 0;

private:
    void drawOnPanel();
    void drawPopup();
    void renderTexture();
    int handlePopupMouse(int x, int y, XPLMMouseStatus status);
    void handlePopupKey(char key, XPLMKeyFlags flags, char virtualKey, bool losingFocus);
    int handlePanelClick(XPLMMouseStatus status);
    void createFrameBuffer();
    // Gives back to the simulator and OpenGL whatever this gauge registered or created.
    void releaseAll();

    bool draw_callback_registered_ = false;
    bool flight_loop_registered_ = false;
    // What a press in the drag strip remembered.
    int drag_offset_x_ = 0, drag_offset_y_ = 0;
    int drag_width_ = 0, drag_height_ = 0;
};

} // namespace Sablek
