// Draw callbacks, windows and keyboard focus.
#pragma once
#include "simapi/Defs.h"

// Scene phases run on the screen. Cockpit phases up to the gauges run on the panel frame buffer,
// drawCallsPerFrame times. The window phase draws on the screen, with the visible windows between
// its before and after callbacks.
SIMAPI_BEGIN

typedef int XPLMDrawingPhase;
enum {
    xplm_Phase_FirstScene = 0,
    xplm_Phase_Terrain = 5,
    xplm_Phase_Airports = 10,
    xplm_Phase_Vectors = 15,
    xplm_Phase_Objects = 20,
    xplm_Phase_Airplanes = 25,
    xplm_Phase_LastScene = 30,
    xplm_Phase_FirstCockpit = 35,
    xplm_Phase_Panel = 40,
    xplm_Phase_Gauges = 45,
    xplm_Phase_Window = 50,
    xplm_Phase_LastCockpit = 55,
};

// Returns 1 to let the simulator draw as usual, 0 to suppress its drawing (before-callbacks only).
typedef int (*XPLMDrawCallback_f)(XPLMDrawingPhase phase, int isBefore, void* refcon);
// A callback is identified by callback, phase, before-or-after and refcon together, so
// unregistering must pass the same four values.
SIMAPI int XPLMRegisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore,
                                    void* refcon);
SIMAPI int XPLMUnregisterDrawCallback(XPLMDrawCallback_f callback, XPLMDrawingPhase phase, int wantsBefore,
                                      void* refcon);

typedef void* XPLMWindowID;
typedef int XPLMMouseStatus;
// Drags and the release go to the window that took the press, even when the mouse has left it.
enum {
    xplm_MouseDown = 1,
    xplm_MouseDrag = 2,
    xplm_MouseUp = 3,
};
typedef int XPLMCursorStatus;
enum {
    xplm_CursorDefault = 0,
    xplm_CursorHidden = 1,
    xplm_CursorArrow = 2,
    xplm_CursorCustom = 3,
};

typedef void (*XPLMDrawWindow_f)(XPLMWindowID window, void* refcon);
// losingFocus is set when the window is told it loses the keyboard focus rather than given a key.
typedef void (*XPLMHandleKey_f)(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                                void* refcon, int losingFocus);
// Returns 1 when the window took the click, 0 to pass it to what lies below.
typedef int (*XPLMHandleMouseClick_f)(XPLMWindowID window, int x, int y, XPLMMouseStatus status,
                                      void* refcon);
typedef XPLMCursorStatus (*XPLMHandleCursor_f)(XPLMWindowID window, int x, int y, void* refcon);
typedef int (*XPLMHandleMouseWheel_f)(XPLMWindowID window, int x, int y, int wheel, int clicks, void* refcon);

// structSize lets the host tell which fields the caller filled in, so it should be set to sizeof
// the struct. The rectangle is in screen pixels.
typedef struct {
    int structSize;
    int left;
    int top;
    int right;
    int bottom;
    int visible;
    XPLMDrawWindow_f drawWindowFunc;
    XPLMHandleMouseClick_f handleMouseClickFunc;
    XPLMHandleKey_f handleKeyFunc;
    XPLMHandleCursor_f handleCursorFunc;
    XPLMHandleMouseWheel_f handleMouseWheelFunc;
    void* refcon;
} XPLMCreateWindow_t;

// Only the window's own callbacks are handed refcon. A press goes to the topmost visible window
// whose click handler returns 1.
SIMAPI XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* params);
SIMAPI void XPLMDestroyWindow(XPLMWindowID window);
SIMAPI void XPLMGetWindowGeometry(XPLMWindowID window, int* left, int* top, int* right, int* bottom);
SIMAPI void XPLMSetWindowGeometry(XPLMWindowID window, int left, int top, int right, int bottom);
SIMAPI int XPLMGetWindowIsVisible(XPLMWindowID window);
SIMAPI void XPLMSetWindowIsVisible(XPLMWindowID window, int visible);
SIMAPI void XPLMGetScreenSize(int* width, int* height);
// A null window gives the focus back to the simulator.
SIMAPI void XPLMTakeKeyboardFocus(XPLMWindowID window);
SIMAPI int XPLMHasKeyboardFocus(XPLMWindowID window);

SIMAPI_END
