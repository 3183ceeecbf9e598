// Datarefs: find, type query, read and write, sharing and accessors.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

typedef void* XPLMDataRef;
typedef int XPLMDataTypeID;
enum {
    xplmType_Unknown = 0,
    xplmType_Int = 1,
    xplmType_Float = 2,
    xplmType_Double = 4,
    xplmType_FloatArray = 8,
    xplmType_IntArray = 16,
    xplmType_Data = 32,
};

SIMAPI XPLMDataRef XPLMFindDataRef(const char* name);
SIMAPI int XPLMCanWriteDataRef(XPLMDataRef ref);
SIMAPI int XPLMIsDataRefGood(XPLMDataRef ref);
SIMAPI XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef ref);

SIMAPI int XPLMGetDatai(XPLMDataRef ref);
SIMAPI void XPLMSetDatai(XPLMDataRef ref, int value);
SIMAPI float XPLMGetDataf(XPLMDataRef ref);
SIMAPI void XPLMSetDataf(XPLMDataRef ref, float value);
SIMAPI double XPLMGetDatad(XPLMDataRef ref);
SIMAPI void XPLMSetDatad(XPLMDataRef ref, double value);
// Array and byte reads: with a null destination they return the current element (byte) count;
// otherwise they copy at most `max` elements from `offset` on and return how many were copied.
SIMAPI int XPLMGetDatavi(XPLMDataRef ref, int* values, int offset, int max);
SIMAPI void XPLMSetDatavi(XPLMDataRef ref, int* values, int offset, int count);
SIMAPI int XPLMGetDatavf(XPLMDataRef ref, float* values, int offset, int max);
SIMAPI void XPLMSetDatavf(XPLMDataRef ref, float* values, int offset, int count);
SIMAPI int XPLMGetDatab(XPLMDataRef ref, void* value, int offset, int maxBytes);
SIMAPI void XPLMSetDatab(XPLMDataRef ref, void* value, int offset, int length);

typedef int (*XPLMGetDatai_f)(void* refcon);
typedef void (*XPLMSetDatai_f)(void* refcon, int value);
typedef float (*XPLMGetDataf_f)(void* refcon);
typedef void (*XPLMSetDataf_f)(void* refcon, float value);
typedef double (*XPLMGetDatad_f)(void* refcon);
typedef void (*XPLMSetDatad_f)(void* refcon, double value);
typedef int (*XPLMGetDatavi_f)(void* refcon, int* values, int offset, int max);
typedef void (*XPLMSetDatavi_f)(void* refcon, int* values, int offset, int count);
typedef int (*XPLMGetDatavf_f)(void* refcon, float* values, int offset, int max);
typedef void (*XPLMSetDatavf_f)(void* refcon, float* values, int offset, int count);
typedef int (*XPLMGetDatab_f)(void* refcon, void* value, int offset, int maxLength);
typedef void (*XPLMSetDatab_f)(void* refcon, void* value, int offset, int length);

SIMAPI XPLMDataRef XPLMRegisterDataAccessor(const char* name, XPLMDataTypeID types, int isWritable,
                                            XPLMGetDatai_f readInt, XPLMSetDatai_f writeInt,
                                            XPLMGetDataf_f readFloat, XPLMSetDataf_f writeFloat,
                                            XPLMGetDatad_f readDouble, XPLMSetDatad_f writeDouble,
                                            XPLMGetDatavi_f readIntArray, XPLMSetDatavi_f writeIntArray,
                                            XPLMGetDatavf_f readFloatArray, XPLMSetDatavf_f writeFloatArray,
                                            XPLMGetDatab_f readData, XPLMSetDatab_f writeData,
                                            void* readRefcon, void* writeRefcon);
SIMAPI void XPLMUnregisterDataAccessor(XPLMDataRef ref);

typedef void (*XPLMDataChanged_f)(void* refcon);
// Creates the dataref when nobody has it (returns 1), accepts it when it exists with the same
// type (returns 1, one more sharer), refuses a type conflict (returns 0).
SIMAPI int XPLMShareData(const char* name, XPLMDataTypeID type, XPLMDataChanged_f notify, void* refcon);
// One sharer less; the dataref goes when the last sharer leaves.
SIMAPI int XPLMUnshareData(const char* name, XPLMDataTypeID type, XPLMDataChanged_f notify, void* refcon);

SIMAPI_END
