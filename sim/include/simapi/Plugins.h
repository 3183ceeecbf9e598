// Plugin look-up, messages and aircraft models.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

enum {
    XPLM_MSG_PLANE_CRASHED = 101,
    XPLM_MSG_PLANE_LOADED = 102,
    XPLM_MSG_AIRPORT_LOADED = 103,
};

SIMAPI XPLMPluginID XPLMGetMyID(void);
SIMAPI XPLMPluginID XPLMFindPluginBySignature(const char* signature);
SIMAPI void XPLMSendMessageToPlugin(XPLMPluginID plugin, int message, void* parameter);
// Aircraft 0 is the user's: its file name (e.g. "jet.acf") and its full path (folder and file name).
SIMAPI void XPLMGetNthAircraftModel(int index, char* outFileName, char* outPath);

// The entry points a plugin library exports.
typedef int (*XPluginStart_f)(char* outName, char* outSignature, char* outDescription);
typedef int (*XPluginEnable_f)(void);
typedef void (*XPluginDisable_f)(void);
typedef void (*XPluginStop_f)(void);
typedef void (*XPluginReceiveMessage_f)(XPLMPluginID from, int message, void* parameter);

SIMAPI_END
