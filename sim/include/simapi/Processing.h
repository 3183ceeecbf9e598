// Flight loops.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

// Returns the next interval: positive = seconds, negative = flight loops, 0 = stop.
typedef float (*XPLMFlightLoop_f)(float elapsedSinceLastCall, float elapsedTimeSinceLastFlightLoop,
                                  int counter, void* refcon);

// The interval follows the callback's return rule: positive seconds, negative flight loops, 0
// unscheduled.
SIMAPI void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f callback, float interval, void* refcon);
SIMAPI void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f callback, void* refcon);
// relativeToNow counts the interval from this call instead of from the loop's last run.
SIMAPI void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f callback, float interval, int relativeToNow,
                                              void* refcon);
SIMAPI float XPLMGetElapsedTime(void);
SIMAPI int XPLMGetCycleNumber(void);

SIMAPI_END
