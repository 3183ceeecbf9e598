// Draw callbacks, windows, keyboard focus and the routing of mouse and keys, as the simulator's
// window manager does it; and the frame: the draw phases in the simulator's order.
#include "GraphicsContext.h"
#include "State.h"

#include <algorithm>

namespace standin::detail {

// One registration of a draw callback; `removed` marks it dead without erasing it, so that a loop
// walking the list by index keeps valid indices.
struct DrawCallback {
    XPLMDrawCallback_f callback;
    XPLMDrawingPhase phase;
    // Kept as 0 or 1, so any nonzero wantsBefore matches the 1 and 0 passes of runPhase and the
    // comparison in XPLMUnregisterDrawCallback.
    int before;
    void* refcon;
    // Set by XPLMUnregisterDrawCallback; the entry is erased by compactDrawCallbacks, at once
    // outside a frame or at the end of drawFrame.
    bool removed = false;
};

// A copy of the creation parameters; geometry and visibility are edited in place, and `live` turns
// false on destroy.
struct Window {
    XPLMCreateWindow_t params;
    bool live = true;
};

struct DisplayState {
    std::vector<DrawCallback> drawCallbacks;
    // Creation order, later windows on top. Destroyed windows stay allocated until reset, so
    // that a stale handle finds a dead window instead of freed memory.
    std::vector<std::unique_ptr<Window>> windows;
    // Changed only by XPLMTakeKeyboardFocus and cleared when its window is destroyed; typeKey
    // delivers keys to it.
    Window* focus = nullptr;
    Window* pressed = nullptr; // the window that took the mouse press, until the release
    // True for the length of drawFrame; while it is set, unregistering only marks an entry.
    bool drawing = false;
    // Texts recorded by XPLMDrawString since the start of the last drawFrame.
    std::vector<DrawnString> strings;
};

static DisplayState& display() {
    static DisplayState d;
    return d;
}

// Clears callbacks, windows, focus, drag and texts, then resets the graphics state through
// resetGraphicsState.
void resetDisplay() {
    display().drawCallbacks.clear();
    display().windows.clear();
    display().focus = nullptr;
    display().pressed = nullptr;
    display().strings.clear();
    resetGraphicsState();
}

void recordDrawnString(const DrawnString& text) {
    display().strings.push_back(text);
}

// A linear search comparing the handle with each window's address; a destroyed window gives null,
// so every call on its handle does nothing.
static Window* liveWindow(XPLMWindowID id) {
    for (auto& w : display().windows)
        if (w.get() == id && w->live)
            return w.get();
    return nullptr;
}

// Half-open rectangle: left and bottom are inside, right and top are not. With left 0, right 100,
// bottom 0, top 50, the point (99, 49) hits while (100, 10) and (10, 50) miss.
static bool contains(const Window& w, int x, int y) {
    return w.params.left <= x && x < w.params.right && w.params.bottom <= y && y < w.params.top;
}

namespace {

void compactDrawCallbacks() {
    auto& list = display().drawCallbacks;
    list.erase(std::remove_if(list.begin(), list.end(), [](const DrawCallback& c) { return c.removed; }),
               list.end());
}

std::string describe(XPLMDrawingPhase phase, int before) {
    return "draw callback of phase " + std::to_string(phase) + (before ? " (before)" : " (after)");
}

// Draws in creation order, so later windows paint over earlier ones; each call gets a freshly
// prepared screen target and is checked for leftover OpenGL state.
void drawWindows() {
    auto& windows = display().windows;
    // Windows created while drawing are drawn from the next frame on.
    const size_t count = windows.size();
    for (size_t i = 0; i < count; ++i) {
        Window* w = windows[i].get();
        if (!w->live || !w->params.visible || !w->params.drawWindowFunc)
            continue;
        prepareTarget(DrawTarget::Screen);
        GlSnapshot before = takeSnapshot();
        w->params.drawWindowFunc(w, w->params.refcon);
        checkAfterCallback(before, "window draw callback");
    }
}

// The before callbacks, the simulator's own drawing (unless a before callback declined it),
// the after callbacks.
void runPhase(XPLMDrawingPhase phase, DrawTarget target) {
    // One before callback that returns 0 is enough; here it only suppresses drawWindows, the one
    // drawing the simulator itself does.
    bool simulatorDraws = true;
    // The before pass (1) runs first, then the windows of the window phase, then the after pass
    // (0).
    for (int before : {1, 0}) {
        if (!before && simulatorDraws && phase == xplm_Phase_Window)
            drawWindows();
        // A callback registered during this pass lies past `count` and is skipped; later passes of
        // the same frame read the size again and run it.
        const size_t count = display().drawCallbacks.size();
        for (size_t i = 0; i < count; ++i) {
            // Copied, not referenced: a callback that registers another may reallocate the vector.
            DrawCallback callback = display().drawCallbacks[i];
            // An entry unregistered earlier in this frame is still in the vector, and is skipped
            // here.
            if (callback.removed || callback.phase != phase || callback.before != before)
                continue;
            prepareTarget(target);
            GlSnapshot snapshot = takeSnapshot();
            int result = callback.callback(phase, before, callback.refcon);
            checkAfterCallback(snapshot, describe(phase, before));
            if (before && result == 0)
                simulatorDraws = false;
        }
    }
}

} // namespace

// Texts are cleared first, even when graphics are down, so drawnStrings never returns an earlier
// frame's texts after a frame.
void drawFrame() {
    DisplayState& d = display();
    d.strings.clear();
    // Without a context no draw callback or window runs at all.
    if (!graphicsUp())
        return;
    d.drawing = true;
    startFrameBuffers();
    for (XPLMDrawingPhase phase = xplm_Phase_FirstScene; phase <= xplm_Phase_LastScene; phase += 5)
        runPhase(phase, DrawTarget::Screen);
    // The simulator renders its panel several times a frame (3D cockpit, 2D panel ...).
    for (int pass = 0; pass < state().drawCallsPerFrame; ++pass)
        for (XPLMDrawingPhase phase : {xplm_Phase_FirstCockpit, xplm_Phase_Panel, xplm_Phase_Gauges})
            runPhase(phase, DrawTarget::Panel);
    runPhase(xplm_Phase_Window, DrawTarget::Screen);
    runPhase(xplm_Phase_LastCockpit, DrawTarget::Screen);
    // Leaves the screen frame buffer bound with its projection set once the last callback has run.
    prepareTarget(DrawTarget::Screen);
    d.drawing = false;
    // Compaction waits until here because runPhase iterates by index.
    compactDrawCallbacks();
}

} // namespace standin::detail

using namespace standin::detail;

extern "C" {

int XPLMRegisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore,
                             void* refcon) {
    STANDIN_CHECK_THREAD();
    if (!callback)
        return 0;
    // Duplicates are not refused: the same tuple registered twice runs twice and needs two
    // unregistrations.
    display().drawCallbacks.push_back(DrawCallback{callback, phase, wantsBefore ? 1 : 0, refcon});
    return 1;
}

// Marks only the first live entry that matches all four values, and reports 1 if one was found.
int XPLMUnregisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore,
                               void* refcon) {
    STANDIN_CHECK_THREAD();
    for (DrawCallback& c : display().drawCallbacks)
        if (!c.removed && c.callback == callback && c.phase == phase && c.before == (wantsBefore ? 1 : 0) &&
            c.refcon == refcon) {
            c.removed = true;
            if (!display().drawing)
                compactDrawCallbacks();
            return 1;
        }
    return 0;
}

// The parameters are copied, so the caller's struct may go away; the handle is the Window's
// address.
XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* params) {
    STANDIN_CHECK_THREAD();
    if (!params)
        return nullptr;
    auto w = std::make_unique<Window>();
    w->params = *params;
    display().windows.push_back(std::move(w));
    return display().windows.back().get();
}

// The window stays allocated; clearing focus and the pressed window keeps keys and drags from
// reaching it, and it gets no focus-loss key call.
void XPLMDestroyWindow(XPLMWindowID window) {
    STANDIN_CHECK_THREAD();
    if (Window* w = liveWindow(window)) {
        w->live = false;
        if (display().focus == w)
            display().focus = nullptr;
        if (display().pressed == w)
            display().pressed = nullptr;
    }
}

// For a dead window the output values are left untouched.
void XPLMGetWindowGeometry(XPLMWindowID window, int* left, int* top, int* right, int* bottom) {
    STANDIN_CHECK_THREAD();
    if (Window* w = liveWindow(window))
        copyRectangle(w->params.left, w->params.top, w->params.right, w->params.bottom, left, top, right,
                      bottom);
}

// Stored as given; contains uses these values for every later hit test.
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

// A null or dead handle removes the focus. Only the window losing focus is told, by a key call
// with key, flags and virtual key 0 and last argument 1; the window gaining it gets no call.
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
    // A destroyed window never matches, since destroying it clears the focus.
    return window && display().focus == window ? 1 : 0;
}

} // extern "C"

namespace standin {

std::vector<DrawnString> drawnStrings() {
    return display().strings;
}

std::vector<WindowInfo> liveWindows() {
    std::vector<WindowInfo> list;
    for (auto& w : display().windows)
        if (w->live)
            list.push_back(WindowInfo{w.get(), w->params.left, w->params.top, w->params.right,
                                      w->params.bottom, w->params.visible != 0, display().focus == w.get(),
                                      w->params.drawWindowFunc != nullptr});
    return list;
}

// Entries marked removed but not yet compacted are not counted.
size_t drawCallbackCount() {
    return static_cast<size_t>(std::count_if(display().drawCallbacks.begin(), display().drawCallbacks.end(),
                                             [](const DrawCallback& c) { return !c.removed; }));
}

void* keyboardFocus() {
    return display().focus;
}

// Tries windows from the top down; a window whose click function returns 0 passes the press to the
// windows below. The press first ends any earlier drag, and the window is remembered only if it
// survived its own callback.
bool press(int x, int y) {
    auto& windows = display().windows;
    display().pressed = nullptr;
    for (size_t i = windows.size(); i-- > 0;) {
        Window* w = windows[i].get();
        if (!w->live || !w->params.visible || !w->params.handleMouseClickFunc || !contains(*w, x, y))
            continue;
        if (w->params.handleMouseClickFunc(w, x, y, xplm_MouseDown, w->params.refcon)) {
            if (w->live)
                display().pressed = w;
            return true;
        }
    }
    return false;
}

// The drag goes to the pressed window wherever the point lies, even outside its rectangle.
bool drag(int x, int y) {
    Window* w = display().pressed;
    if (!w || !w->live)
        return false;
    w->params.handleMouseClickFunc(w, x, y, xplm_MouseDrag, w->params.refcon);
    return true;
}

// The drag ends before the callback runs, so a press from inside the callback starts a new one.
bool release(int x, int y) {
    Window* w = display().pressed;
    display().pressed = nullptr;
    if (!w || !w->live)
        return false;
    w->params.handleMouseClickFunc(w, x, y, xplm_MouseUp, w->params.refcon);
    return true;
}

// The release goes to whichever window took the press; its result is ignored.
bool click(int x, int y) {
    if (!press(x, y))
        return false;
    release(x, y);
    return true;
}

// Example: a top window returning the default over a lower window returning another cursor yields
// the lower one.
int cursorAt(int x, int y) {
    auto& windows = display().windows;
    // A window that asks for the default cursor leaves the choice to what lies below it.
    for (size_t i = windows.size(); i-- > 0;) {
        Window* w = windows[i].get();
        if (!w->live || !w->params.visible || !w->params.handleCursorFunc || !contains(*w, x, y))
            continue;
        int cursor = w->params.handleCursorFunc(w, x, y, w->params.refcon);
        if (cursor != xplm_CursorDefault)
            return cursor;
    }
    return xplm_CursorDefault;
}

// The last argument 0 marks a key event, where XPLMTakeKeyboardFocus passes 1 for a focus loss.
bool typeKey(char key, int flags, char virtualKey) {
    Window* w = display().focus;
    if (!w || !w->live || !w->params.handleKeyFunc)
        return false;
    w->params.handleKeyFunc(w, key, flags, virtualKey, w->params.refcon, 0);
    return true;
}

// The up event is sent even if the down was not delivered, and goes to whatever window holds the
// focus after the down callback; the result reflects only the down.
bool pressKey(char key, char virtualKey, int modifiers) {
    bool delivered = typeKey(key, modifiers | xplm_DownFlag, virtualKey);
    typeKey(key, modifiers | xplm_UpFlag, virtualKey);
    return delivered;
}

} // namespace standin
