// Draw callbacks, windows and keyboard focus. (No drawing yet: the OpenGL context comes with
// the graphics part of the stand-in.)
#include "State.h"

#include <algorithm>

namespace standin::detail {

struct DrawCallback {
    XPLMDrawCallback_f callback;
    XPLMDrawingPhase phase;
    int before;
    void* refcon;
    bool removed = false;
};

struct Window {
    XPLMCreateWindow_t params;
    bool live = true;
};

struct DisplayState {
    std::vector<DrawCallback> drawCallbacks;
    std::vector<std::unique_ptr<Window>> windows; // creation order; later windows lie on top
    Window* focus = nullptr;
};

static DisplayState& display() {
    static DisplayState d;
    return d;
}

void resetDisplay() {
    display().drawCallbacks.clear();
    display().windows.clear();
    display().focus = nullptr;
}

void drawFrame() {}

static Window* liveWindow(XPLMWindowID id) {
    for (auto& w : display().windows)
        if (w.get() == id && w->live)
            return w.get();
    return nullptr;
}

} // namespace standin::detail

using namespace standin::detail;

extern "C" {

int XPLMRegisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore, void* refcon) {
    STANDIN_CHECK_THREAD();
    if (!callback)
        return 0;
    display().drawCallbacks.push_back(DrawCallback{callback, phase, wantsBefore, refcon});
    return 1;
}

int XPLMUnregisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore, void* refcon) {
    STANDIN_CHECK_THREAD();
    auto& list = display().drawCallbacks;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->callback == callback && it->phase == phase && it->before == wantsBefore && it->refcon == refcon) {
            list.erase(it);
            return 1;
        }
    return 0;
}

XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* params) {
    STANDIN_CHECK_THREAD();
    if (!params)
        return nullptr;
    auto w = std::make_unique<Window>();
    w->params = *params;
    display().windows.push_back(std::move(w));
    return display().windows.back().get();
}

void XPLMDestroyWindow(XPLMWindowID window) {
    STANDIN_CHECK_THREAD();
    if (Window* w = liveWindow(window)) {
        w->live = false;
        if (display().focus == w)
            display().focus = nullptr;
    }
}

void XPLMGetWindowGeometry(XPLMWindowID window, int* left, int* top, int* right, int* bottom) {
    STANDIN_CHECK_THREAD();
    Window* w = liveWindow(window);
    if (!w)
        return;
    if (left)
        *left = w->params.left;
    if (top)
        *top = w->params.top;
    if (right)
        *right = w->params.right;
    if (bottom)
        *bottom = w->params.bottom;
}

void XPLMSetWindowGeometry(XPLMWindowID window, int left, int top, int right, int bottom) {
    STANDIN_CHECK_THREAD();
    if (Window* w = liveWindow(window)) {
        w->params.left = left;
        w->params.top = top;
        w->params.right = right;
        w->params.bottom = bottom;
    }
}

int XPLMGetWindowIsVisible(XPLMWindowID window) {
    STANDIN_CHECK_THREAD();
    Window* w = liveWindow(window);
    return w && w->params.visible ? 1 : 0;
}

void XPLMSetWindowIsVisible(XPLMWindowID window, int visible) {
    STANDIN_CHECK_THREAD();
    if (Window* w = liveWindow(window))
        w->params.visible = visible;
}

void XPLMGetScreenSize(int* width, int* height) {
    STANDIN_CHECK_THREAD();
    if (width)
        *width = standin::getInt("sim/graphics/view/window_width");
    if (height)
        *height = standin::getInt("sim/graphics/view/window_height");
}

void XPLMTakeKeyboardFocus(XPLMWindowID window) {
    STANDIN_CHECK_THREAD();
    Window* previous = display().focus;
    Window* next = window ? liveWindow(window) : nullptr;
    if (previous == next)
        return;
    display().focus = next;
    if (previous && previous->params.handleKeyFunc)
        previous->params.handleKeyFunc(previous, 0, 0, 0, previous->params.refcon, 1);
}

int XPLMHasKeyboardFocus(XPLMWindowID window) {
    STANDIN_CHECK_THREAD();
    return window && display().focus == window ? 1 : 0;
}

} // extern "C"
