// The simulator's navaid look-up and its FMS entries.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

typedef int XPLMNavType;
enum {
    xplm_Nav_Unknown = 0,
    xplm_Nav_Airport = 1,
    xplm_Nav_NDB = 2,
    xplm_Nav_VOR = 4,
    xplm_Nav_ILS = 8,
    xplm_Nav_Localizer = 16,
    xplm_Nav_GlideSlope = 32,
    xplm_Nav_OuterMarker = 64,
    xplm_Nav_MiddleMarker = 128,
    xplm_Nav_InnerMarker = 256,
    xplm_Nav_Fix = 512,
    xplm_Nav_DME = 1024,
    xplm_Nav_LatLon = 2048,
};
typedef int XPLMNavRef;
#define XPLM_NAV_NOT_FOUND (-1)

// Finds the navaid of the given types matching the fragments (null = any) nearest to lat/lon
// (null = anywhere), or with the frequency (null = any).
SIMAPI XPLMNavRef XPLMFindNavAid(const char* nameFragment, const char* idFragment, float* lat, float* lon,
                                 int* frequency, XPLMNavType type);
SIMAPI void XPLMGetNavAidInfo(XPLMNavRef ref, XPLMNavType* outType, float* outLatitude, float* outLongitude,
                              float* outHeight, int* outFrequency, float* outHeading, char* outID,
                              char* outName, char* outReg);

SIMAPI int XPLMCountFMSEntries(void);
SIMAPI int XPLMGetDisplayedFMSEntry(void);
SIMAPI int XPLMGetDestinationFMSEntry(void);
SIMAPI void XPLMSetDisplayedFMSEntry(int index);
SIMAPI void XPLMSetDestinationFMSEntry(int index);
SIMAPI void XPLMGetFMSEntryInfo(int index, XPLMNavType* outType, char* outID, XPLMNavRef* outRef,
                                int* outAltitude, float* outLat, float* outLon);
SIMAPI void XPLMSetFMSEntryInfo(int index, XPLMNavRef ref, int altitude);
SIMAPI void XPLMSetFMSEntryLatLon(int index, float lat, float lon, int altitude);
SIMAPI void XPLMClearFMSEntry(int index);

SIMAPI_END
