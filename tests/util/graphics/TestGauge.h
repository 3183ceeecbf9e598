// An overlay gauge for tests: draws what the test asks, records what reaches it and shows its
// inner state.
#pragma once

#include "util/graphics/OverlayGauge.h"

#include <functional>
#include <string>
#include <vector>

namespace testutil {

// Fields are passed to the OverlayGauge constructor in declaration order. The defaults describe
// the CDU pop-up: 450 by 730, with a 360 by 288 gauge inset 45 pixels.
struct GaugeArguments {
    int popupLeft = 0, popupTop = 720, popupWidth = 450, popupHeight = 730;
    int panelX = 1530, panelY = 1988;
    int gaugeWidth = 360, gaugeHeight = 288;
    int popupInsetX = 45, popupInsetY = 45;
    int drawPass = -1;
    bool keyboardCapable = true, drawOnPanel = true, popupVisible = true, alwaysDraw = true,
         clickToOpen = false;
    float panelScale = 1.25f;
    bool doubleResolution = false;
};

class TestGauge : public Sablek::OverlayGauge {
public:
    // The CDU gauge's arguments unless told otherwise.
    explicit TestGauge(const GaugeArguments& a = GaugeArguments())
        : OverlayGauge(a.popupLeft, a.popupTop, a.popupWidth, a.popupHeight, a.panelX, a.panelY, a.gaugeWidth,
                       a.gaugeHeight, a.popupInsetX, a.popupInsetY, a.drawPass, a.keyboardCapable,
                       a.drawOnPanel, a.popupVisible, a.alwaysDraw, a.clickToOpen, a.panelScale,
                       a.doubleResolution) {}

    // Tests set wantsUpdate to false to control what update reports.
    bool update() override { return wantsUpdate; }
    // Each call bumps the counter and replaces drawArguments with {left, top, right, bottom}. With
    // no onDraw set, nothing is drawn.
    void draw(int left, int top, int right, int bottom) override {
        ++drawCalls;
        drawArguments = {left, top, right, bottom};
        if (onDraw)
            onDraw(left, top, right, bottom);
    }
    // Mouse and key events share one list in arrival order. For example, mouseDown(12, 34) records
    // "down 12,34".
    void mouseDown(int x, int y) override {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void mouseUp(int x, int y) override {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    // For example, key 'A' with flags 0 and virtual key 65 records "key A 0 65".
    void keyPress(char key, XPLMKeyFlags flags, char virtualKey) override {
        events.push_back("key " + std::string(1, key) + " " + std::to_string(flags) + " " +
                         std::to_string(int(virtualKey)));
    }
    // These three return the public fields below, so a test configures the frame by plain
    // assignment before drawing.
    int frameTexture() override { return frame; }
    bool transparentBackground() override { return transparent; }
    bool frameBehindGauge() override { return frameBehind; }

    // Read-only views of the base gauge's internal state, for assertions.
    int textureWidth() const { return texture_width_; }
    int textureHeight() const { return texture_height_; }
    unsigned int framebuffer() const { return framebuffer_; }
    unsigned int depthBuffer() const { return depth_buffer_; }
    XPLMWindowID panelClickWindow() const { return panel_click_window_; }
    float brightness() const { return brightness_; }
    bool dragging() const { return dragging_; }

    std::function<void(int, int, int, int)> onDraw;
    bool wantsUpdate = true;
    bool transparent = false;
    bool frameBehind = false;
    int frame = 0;
    int drawCalls = 0;
    std::vector<int> drawArguments;
    std::vector<std::string> events;
};

} // namespace testutil
