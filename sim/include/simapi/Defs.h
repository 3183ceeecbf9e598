// The plugin interface of the simulator, as the avionics plugin uses it.
// Our own declarations, written from what the plugin expects of its host; the headless
// stand-in in sim/src implements them.
#pragma once

#if defined(__GNUC__)
#define SIMAPI __attribute__((visibility("default")))
#else
#define SIMAPI
#endif

#ifdef __cplusplus
#define SIMAPI_BEGIN extern "C" {
#define SIMAPI_END }
#else
#define SIMAPI_BEGIN
#define SIMAPI_END
#endif

#include <stdint.h>

SIMAPI_BEGIN

typedef int XPLMKeyFlags;
enum {
    xplm_ShiftFlag = 1,
    xplm_OptionAltFlag = 2,
    xplm_ControlFlag = 4,
    xplm_DownFlag = 8,
    xplm_UpFlag = 16,
};

typedef int XPLMPluginID;
#define XPLM_NO_PLUGIN_ID (-1)

SIMAPI_END
