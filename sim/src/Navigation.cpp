// The simulator's own navaid look-up and its FMS entries.
#include "Geodesy.h"
#include "State.h"

#include <cmath>
#include <cstring>

using namespace standin::detail;

namespace {
// A null fragment matches every text, so a caller that gives no name or id filter leaves that
// field unchecked; an empty fragment also matches everything.
bool contains(const std::string& text, const char* fragment) {
    return !fragment || text.find(fragment) != std::string::npos;
}
// Writes at most size bytes and always ends the buffer with a terminator, so a longer text is cut
// to size - 1 characters. A null buffer is skipped, and size must be at least 1.
void copyText(char* out, const std::string& text, size_t size) {
    if (!out)
        return;
    std::strncpy(out, text.c_str(), size);
    out[size - 1] = '\0';
}
// An index counts whenever it lies inside the entry table, whether or not that entry is used. The
// setters below ignore any other index without a sign.
bool validEntry(int index) {
    return index >= 0 && index < static_cast<int>(state().fmsEntries.size());
}
} // namespace

extern "C" {

// The simulator's rule: with a position the nearest match wins (great-circle distance); without one
// the last match in the table does.
XPLMNavRef XPLMFindNavAid(const char* nameFragment, const char* idFragment, float* lat, float* lon,
                          int* frequency, XPLMNavType type) {
    STANDIN_CHECK_THREAD();
    const auto& navaids = state().navaids;
    // Position matters only when both lat and lon are given; one of them alone is the same as
    // none.
    const bool byPosition = lat && lon;
    XPLMNavRef best = XPLM_NAV_NOT_FOUND;
    double bestDistance = 0;
    for (size_t i = 0; i < navaids.size(); ++i) {
        const auto& n = navaids[i];
        // The type argument is a bit mask: a navaid matches when its type shares any bit with it,
        // so several types can be searched together.
        if (!(n.type & type) || !contains(n.name, nameFragment) || !contains(n.id, idFragment))
            continue;
        if (frequency && n.frequency != *frequency)
            continue;
        const double d = byPosition ? distanceNm(*lat, *lon, n.latitude, n.longitude) : 0.0;
        // Without a position d stays 0 and the test never skips, so each later match replaces the
        // earlier one. With a position, >= keeps the first of equal distances: matches at 3 nm and
        // 3 nm leave the first.
        if (best != XPLM_NAV_NOT_FOUND && byPosition && d >= bestDistance)
            continue;
        // The navaid's index in the table serves as its reference, which XPLMGetNavAidInfo and
        // XPLMSetFMSEntryInfo index back into.
        best = static_cast<XPLMNavRef>(i);
        bestDistance = d;
    }
    return best;
}

void XPLMGetNavAidInfo(XPLMNavRef ref, XPLMNavType* outType, float* outLatitude, float* outLongitude,
                       float* outHeight, int* outFrequency, float* outHeading, char* outID, char* outName,
                       char* outReg) {
    STANDIN_CHECK_THREAD();
    const auto& navaids = state().navaids;
    // A reference outside the table sets only outType, to unknown; the other outputs keep whatever
    // the caller put in them.
    if (ref < 0 || ref >= static_cast<int>(navaids.size())) {
        if (outType)
            *outType = xplm_Nav_Unknown;
        return;
    }
    const auto& n = navaids[static_cast<size_t>(ref)];
    if (outType)
        *outType = n.type;
    if (outLatitude)
        *outLatitude = n.latitude;
    if (outLongitude)
        *outLongitude = n.longitude;
    if (outHeight)
        *outHeight = n.height;
    if (outFrequency)
        *outFrequency = n.frequency;
    if (outHeading)
        *outHeading = n.heading;
    // The buffers are taken as 32 and 256 bytes long; a longer id or name is cut to fit.
    copyText(outID, n.id, 32);
    copyText(outName, n.name, 256);
    if (outReg)
        *outReg = n.region.empty() ? '\0' : n.region[0];
}

int XPLMCountFMSEntries(void) {
    STANDIN_CHECK_THREAD();
    // Only used entries are counted, so a table with unused slots reports fewer than its size,
    // while indices elsewhere still run over every slot.
    int count = 0;
    for (const auto& e : state().fmsEntries)
        count += e.used ? 1 : 0;
    return count;
}

int XPLMGetDisplayedFMSEntry(void) {
    STANDIN_CHECK_THREAD();
    return state().displayedFmsEntry;
}

int XPLMGetDestinationFMSEntry(void) {
    STANDIN_CHECK_THREAD();
    return state().destinationFmsEntry;
}

void XPLMSetDisplayedFMSEntry(int index) {
    STANDIN_CHECK_THREAD();
    if (validEntry(index))
        state().displayedFmsEntry = index;
}

void XPLMSetDestinationFMSEntry(int index) {
    STANDIN_CHECK_THREAD();
    if (validEntry(index))
        state().destinationFmsEntry = index;
}

void XPLMGetFMSEntryInfo(int index, XPLMNavType* outType, char* outID, XPLMNavRef* outRef, int* outAltitude,
                         float* outLat, float* outLon) {
    STANDIN_CHECK_THREAD();
    if (!validEntry(index))
        return;
    const auto& e = state().fmsEntries[static_cast<size_t>(index)];
    // An unused entry reports an unknown type but still writes its other fields; a cleared entry
    // holds an empty id, ref -1 and zeros.
    if (outType)
        *outType = e.used ? e.type : xplm_Nav_Unknown;
    copyText(outID, e.id, 32);
    if (outRef)
        *outRef = e.ref;
    if (outAltitude)
        *outAltitude = e.altitude;
    if (outLat)
        *outLat = e.latitude;
    if (outLon)
        *outLon = e.longitude;
}

void XPLMSetFMSEntryInfo(int index, XPLMNavRef ref, int altitude) {
    STANDIN_CHECK_THREAD();
    // The entry copies the navaid's type, id and position as they are now, so later changes to the
    // table do not reach it.
    if (!validEntry(index) || ref < 0 || ref >= static_cast<int>(state().navaids.size()))
        return;
    const auto& n = state().navaids[static_cast<size_t>(ref)];
    state().fmsEntries[static_cast<size_t>(index)] =
        standin::FmsEntry{true, n.type, n.id, ref, altitude, n.latitude, n.longitude};
}

void XPLMSetFMSEntryLatLon(int index, float lat, float lon, int altitude) {
    STANDIN_CHECK_THREAD();
    if (validEntry(index))
        state().fmsEntries[static_cast<size_t>(index)] =
            standin::FmsEntry{true, xplm_Nav_LatLon, "", -1, altitude, lat, lon};
}

void XPLMClearFMSEntry(int index) {
    STANDIN_CHECK_THREAD();
    if (validEntry(index))
        state().fmsEntries[static_cast<size_t>(index)] = standin::FmsEntry{false, 0, "", -1, 0, 0.0f, 0.0f};
}

} // extern "C"

namespace standin {

// Returns the new record's index, the same kind of reference XPLMFindNavAid returns.
int addNavaid(const NavaidRecord& record) {
    state().navaids.push_back(record);
    return static_cast<int>(state().navaids.size()) - 1;
}

// An invalid index yields the same value a cleared entry holds.
FmsEntry fmsEntry(int index) {
    return validEntry(index) ? state().fmsEntries[static_cast<size_t>(index)]
                             : FmsEntry{false, 0, "", -1, 0, 0, 0};
}
int displayedFmsEntry() {
    return state().displayedFmsEntry;
}
size_t navaidCount() {
    return state().navaids.size();
}
int destinationFmsEntry() {
    return state().destinationFmsEntry;
}

} // namespace standin
