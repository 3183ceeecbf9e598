// Windows, mouse and keyboard routing of the stand-in, as a window manager does it.
#include "simapi/Display.h"
#include "tests/kit/SimTest.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A window that records what reaches it.
struct RecordingWindow {
    // Each log entry starts with this name, so one shared log can show which window received each
    // event.
    std::string name;
    // Points at the fixture's log_, which all windows share, so the order of events across windows
    // is kept.
    std::vector<std::string>* log;
    // Returned from click: 1 takes the press, while 0 passes it on to the next window below, as
    // the second press of the first test shows.
    int takesClicks = 1;
    // Returned from cursorFunction; while it stays xplm_CursorDefault a window lower down picks
    // the cursor instead.
    XPLMCursorStatus cursor = xplm_CursorDefault;
    XPLMWindowID id = nullptr;

    // The reference is the refcon that window() sets to this struct's address, so the struct must
    // outlive its window.
    static RecordingWindow& of(void* reference) { return *static_cast<RecordingWindow*>(reference); }
    // Logs the status as a number followed by x,y; these tests expect 1 for a press, 2 for a drag
    // and 3 for a release, e.g. "above mouse 1 150,150".
    static int click(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* reference) {
        RecordingWindow& w = of(reference);
        w.log->push_back(w.name + " mouse " + std::to_string(status) + " " + std::to_string(x) + "," +
                         std::to_string(y));
        return w.takesClicks;
    }
    // A nonzero losing means focus moved away and no key came; otherwise the entry holds the
    // character, the flags and the virtual key, so 'A', xplm_DownFlag and 0x41 give "A 8 65".
    static void key(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* reference,
                    int losing) {
        RecordingWindow& w = of(reference);
        w.log->push_back(losing ? w.name + " loses focus"
                                : w.name + " key " + std::string(1, key) + " " + std::to_string(flags) + " " +
                                      std::to_string(int(virtualKey)));
    }
    static XPLMCursorStatus cursorFunction(XPLMWindowID, int, int, void* reference) {
        return of(reference).cursor;
    }
};

class WindowDispatchTest : public testkit::SimTest {
protected:
    // Stores the new struct before creating the window, because the refcon must be its final
    // address; bounds are given as left, top, right, bottom with top above bottom.
    RecordingWindow& window(const std::string& name, int left, int top, int right, int bottom,
                            bool visible = true) {
        windows_.push_back(std::make_unique<RecordingWindow>());
        RecordingWindow& w = *windows_.back();
        w.name = name;
        w.log = &log_;
        // Value-initialised so every field not set below starts zeroed.
        XPLMCreateWindow_t params{};
        params.structSize = sizeof(params);
        params.left = left;
        params.top = top;
        params.right = right;
        params.bottom = bottom;
        params.visible = visible;
        params.handleMouseClickFunc = &RecordingWindow::click;
        params.handleKeyFunc = &RecordingWindow::key;
        params.handleCursorFunc = &RecordingWindow::cursorFunction;
        params.refcon = &w;
        w.id = XPLMCreateWindowEx(&params);
        return w;
    }
    // Returns the entries gathered so far and empties the log, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    std::vector<std::string> log_;
    // unique_ptr keeps every RecordingWindow at a fixed address while the vector grows, which the
    // refcon pointers rely on.
    std::vector<std::unique_ptr<RecordingWindow>> windows_;
};

using Log = std::vector<std::string>;

// The two windows overlap on x and y from 100 to 200, so (150,150) lies inside both.
TEST_F(WindowDispatchTest, PressGoesToTheTopmostWindowThatTakesIt) {
    RecordingWindow& below = window("below", 0, 200, 200, 0);
    RecordingWindow& above = window("above", 100, 300, 300, 100);

    EXPECT_TRUE(standin::press(150, 150));
    EXPECT_EQ(takeLog(), (Log{"above mouse 1 150,150"}));
    standin::release(150, 150);
    takeLog();

    // With above declining, one press reaches both windows, top first, and below takes it.
    above.takesClicks = 0;
    EXPECT_TRUE(standin::press(150, 150));
    EXPECT_EQ(takeLog(), (Log{"above mouse 1 150,150", "below mouse 1 150,150"}));
    standin::release(150, 150);
    takeLog();

    below.takesClicks = 0;
    EXPECT_FALSE(standin::press(150, 150)) << "nobody took it: the simulator gets it";
    // Right and top edges lie outside a window.
    EXPECT_FALSE(standin::press(300, 150));
    EXPECT_FALSE(standin::press(250, 300));
}

TEST_F(WindowDispatchTest, DragAndReleaseFollowThePressedWindowAnywhere) {
    window("below", 0, 200, 200, 0);
    window("above", 100, 300, 300, 100);
    // (50,50) lies only inside below, which then owns the drag and release even outside its
    // bounds.
    ASSERT_TRUE(standin::press(50, 50));
    EXPECT_TRUE(standin::drag(250, 250));
    EXPECT_TRUE(standin::release(500, 500));
    EXPECT_EQ(takeLog(), (Log{"below mouse 1 50,50", "below mouse 2 250,250", "below mouse 3 500,500"}));
    // After the release no press is held, so nothing is dispatched and nothing is logged.
    EXPECT_FALSE(standin::drag(10, 10)) << "no press, no drag";
    EXPECT_FALSE(standin::release(10, 10));
    EXPECT_TRUE(log_.empty());
}

TEST_F(WindowDispatchTest, HiddenAndDestroyedWindowsLetClicksThrough) {
    RecordingWindow& below = window("below", 0, 200, 200, 0);
    // Same rectangle as below but created hidden, so it is not hit until made visible.
    RecordingWindow& above = window("above", 0, 200, 200, 0, false);
    EXPECT_TRUE(standin::click(10, 10));
    EXPECT_EQ(takeLog(), (Log{"below mouse 1 10,10", "below mouse 3 10,10"}));

    XPLMSetWindowIsVisible(above.id, 1);
    EXPECT_TRUE(standin::click(10, 10));
    EXPECT_EQ(takeLog(), (Log{"above mouse 1 10,10", "above mouse 3 10,10"}));

    XPLMDestroyWindow(above.id);
    EXPECT_TRUE(standin::click(10, 10));
    EXPECT_EQ(takeLog(), (Log{"below mouse 1 10,10", "below mouse 3 10,10"}));
    ASSERT_EQ(standin::liveWindows().size(), 1u);
    EXPECT_EQ(standin::liveWindows()[0].id, below.id);

    // A stale handle is harmless.
    int left = -1;
    // Null out-parameters are accepted, and a destroyed handle leaves left at its old value.
    XPLMGetWindowGeometry(above.id, &left, nullptr, nullptr, nullptr);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(XPLMGetWindowIsVisible(above.id), 0);
}

TEST_F(WindowDispatchTest, WindowDestroyedWhilePressedGetsNoRelease) {
    RecordingWindow& w = window("w", 0, 100, 100, 0);
    ASSERT_TRUE(standin::press(10, 10));
    XPLMDestroyWindow(w.id);
    // The press owner is gone, so the drag and release reach no window and return false.
    EXPECT_FALSE(standin::drag(20, 20));
    EXPECT_FALSE(standin::release(20, 20));
    EXPECT_EQ(takeLog(), (Log{"w mouse 1 10,10"}));
}

TEST_F(WindowDispatchTest, KeysGoToTheFocusedWindowAndTheLoserIsTold) {
    RecordingWindow& first = window("first", 0, 100, 100, 0);
    RecordingWindow& second = window("second", 200, 100, 300, 0);
    // With no window focused, typeKey returns false so the simulator would handle the key.
    EXPECT_FALSE(standin::typeKey('A', xplm_DownFlag, 0x41)) << "no focus: the simulator gets the key";

    XPLMTakeKeyboardFocus(first.id);
    EXPECT_EQ(XPLMHasKeyboardFocus(first.id), 1);
    EXPECT_TRUE(standin::typeKey('A', xplm_DownFlag, 0x41));
    // pressKey sends a down and then an up event: with shift these carry flags 9 (down plus shift)
    // and 17 (up plus shift).
    EXPECT_TRUE(standin::pressKey('b', 0x42, xplm_ShiftFlag));
    EXPECT_EQ(takeLog(), (Log{"first key A 8 65", "first key b 9 66", "first key b 17 66"}));

    XPLMTakeKeyboardFocus(second.id);
    EXPECT_EQ(takeLog(), (Log{"first loses focus"}));
    EXPECT_EQ(standin::keyboardFocus(), second.id);
    // Taking focus again while already holding it sends no loss notice.
    XPLMTakeKeyboardFocus(second.id);
    EXPECT_TRUE(log_.empty()) << "taking the focus one holds already changes nothing";

    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_EQ(takeLog(), (Log{"second loses focus"}));
    EXPECT_EQ(standin::keyboardFocus(), nullptr);

    XPLMTakeKeyboardFocus(first.id);
    XPLMDestroyWindow(first.id);
    // Destroying the focused window clears the focus, so the next key goes unhandled.
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    EXPECT_FALSE(standin::typeKey('A', xplm_DownFlag, 0x41));
}

TEST_F(WindowDispatchTest, CursorComesFromTheTopmostWindowThatChoosesOne) {
    RecordingWindow& below = window("below", 0, 200, 200, 0);
    RecordingWindow& above = window("above", 0, 200, 200, 0);
    below.cursor = xplm_CursorArrow;
    EXPECT_EQ(standin::cursorAt(10, 10), xplm_CursorArrow);
    above.cursor = xplm_CursorHidden;
    EXPECT_EQ(standin::cursorAt(10, 10), xplm_CursorHidden);
    // Outside every window the cursor falls back to the default.
    EXPECT_EQ(standin::cursorAt(500, 500), xplm_CursorDefault);
}

TEST_F(WindowDispatchTest, GeometryAndVisibilityAreKept) {
    RecordingWindow& w = window("w", 10, 200, 110, 20, false);
    XPLMSetWindowGeometry(w.id, 30, 400, 130, 220);
    XPLMSetWindowIsVisible(w.id, 1);
    int left, top, right, bottom;
    XPLMGetWindowGeometry(w.id, &left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{30, 400, 130, 220}));
    ASSERT_EQ(standin::liveWindows().size(), 1u);
    EXPECT_TRUE(standin::liveWindows()[0].visible);
    int width = 0, height = 0;
    XPLMGetScreenSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(WindowDispatchTest, ResetForgetsWindowsAndFocus) {
    RecordingWindow& w = window("w", 0, 100, 100, 0);
    XPLMTakeKeyboardFocus(w.id);
    ASSERT_TRUE(standin::press(10, 10));
    // Reset drops the windows, the focus and the held press, so neither release nor click finds
    // anything to reach.
    standin::reset(aircraft_.config());
    EXPECT_TRUE(standin::liveWindows().empty());
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    EXPECT_FALSE(standin::release(10, 10));
    EXPECT_FALSE(standin::click(10, 10));
}

} // namespace
