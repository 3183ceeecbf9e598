// Debug output, versions, paths and commands.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

SIMAPI void XPLMDebugString(const char* text);
SIMAPI void XPLMGetVersions(int* simulatorVersion, int* interfaceVersion, int* hostId);
// Writes the simulator's folder, ending with the separator (at most 1024 characters and a NUL).
SIMAPI void XPLMGetSystemPath(char* outPath);
SIMAPI const char* XPLMGetDirectorySeparator(void);

typedef void* XPLMCommandRef;
typedef int XPLMCommandPhase;
enum {
    xplm_CommandBegin = 0,
    xplm_CommandContinue = 1,
    xplm_CommandEnd = 2,
};
// Returns 1 to let the command go on to later handlers (and the simulator), 0 to consume it.
typedef int (*XPLMCommandCallback_f)(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

SIMAPI XPLMCommandRef XPLMFindCommand(const char* name);
SIMAPI XPLMCommandRef XPLMCreateCommand(const char* name, const char* description);
SIMAPI void XPLMCommandBegin(XPLMCommandRef command);
SIMAPI void XPLMCommandEnd(XPLMCommandRef command);
SIMAPI void XPLMCommandOnce(XPLMCommandRef command);
SIMAPI void XPLMRegisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int before,
                                       void* refcon);
SIMAPI void XPLMUnregisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int before,
                                         void* refcon);

SIMAPI_END
