// Dataref registry of the stand-in: the simulator's and the aircraft's datarefs, shared
// datarefs with their sharer counts, and accessor datarefs.
#include "State.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace standin::detail {

// Name lookup that hides dead records. An unregistered accessor or an unshared dataref stays in
// the map but reads as absent, so its name can be created again.
DataRefEntry* findEntry(const std::string& name) {
    auto& s = state();
    auto it = s.datarefsByName.find(name);
    if (it == s.datarefsByName.end() || !it->second->live)
        return nullptr;
    return it->second;
}

// Records live in datarefStorage as unique_ptrs and are never freed, so every handle once returned
// stays a valid pointer. A revived record is reset to its defaults before the new name, type,
// writability and length are set.
DataRefEntry* createEntry(const std::string& name, int types, bool writable, int length) {
    auto& s = state();
    auto it = s.datarefsByName.find(name);
    DataRefEntry* entry;
    if (it != s.datarefsByName.end()) {
        // Revive the old record so that stale handles keep pointing at something harmless.
        entry = it->second;
        *entry = DataRefEntry();
    } else {
        // Heap allocation keeps each record's address fixed while the storage vector grows.
        s.datarefStorage.push_back(std::make_unique<DataRefEntry>());
        entry = s.datarefStorage.back().get();
        s.datarefsByName[name] = entry;
    }
    entry->name = name;
    entry->types = types;
    entry->writable = writable;
    entry->length = length;
    // Each storage kind that the type bits name is zero-filled to length, and one record can carry
    // several of them. Accessors and shared datarefs pass length 0.
    if (types & xplmType_IntArray)
        entry->ints.assign(length, 0);
    if (types & xplmType_FloatArray)
        entry->floats.assign(length, 0.0f);
    if (types & xplmType_Data)
        entry->bytes.assign(length, '\0');
    return entry;
}

// Registry file: one dataref a line, whitespace separated:
//   name types(rw|ro) length default [toggle | alias=<name>]
// toggle: an int whose plugin writes toggle the bits they set, answered when the next frame begins
// (the simulator's autopilot state); alias: reads and writes go to the named dataref (the throttle
// ratio is the engines' throttle).
// Lines starting with '#' and blank lines are skipped. Array defaults fill every element;
// a byte dataref's default is its text ("-" for none).
void loadDataRefRegistry(const std::string& path) {
    // Any failure to open the file, or a malformed line, throws, so a half-read registry is never
    // used silently.
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("stand-in: cannot open dataref registry " + path);
    std::string line;
    std::vector<std::pair<DataRefEntry*, std::string>> aliases;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string name, access, defaultText, behaviour;
        int types = 0, length = 0;
        // Five fields are required. The sixth, the behaviour, is optional, and a failed read
        // leaves it empty.
        if (!(fields >> name >> types >> access >> length >> defaultText))
            throw std::runtime_error("stand-in: bad registry line " + std::to_string(lineNumber) + " in " +
                                     path);
        fields >> behaviour;
        // Any access text other than exactly rw makes the dataref read-only.
        DataRefEntry* e = createEntry(name, types, access == "rw", length);
        // Marks the dataref as the simulator's own. Only such datarefs get plugin-read tracking
        // and appear in simulatorDataRefUse.
        e->fromRegistry = true;
        if (types & xplmType_Data) {
            if (defaultText != "-")
                e->bytes.replace(0, std::min<size_t>(defaultText.size(), e->bytes.size()), defaultText);
        } else {
            // Unparsable text leaves 0. The same number seeds the scalar and every array element;
            // int elements are truncated toward zero, so 2.7 gives 2.
            double value = 0;
            std::istringstream number(defaultText);
            number.imbue(std::locale::classic());
            number >> value;
            e->scalar = value;
            std::fill(e->ints.begin(), e->ints.end(), static_cast<int>(value));
            std::fill(e->floats.begin(), e->floats.end(), static_cast<float>(value));
        }
        // Any other behaviour word is ignored.
        if (behaviour == "toggle")
            e->toggleBits = true;
        else if (behaviour.rfind("alias=", 0) == 0)
            aliases.emplace_back(e, behaviour.substr(6));
    }
    // Aliases resolve only after the whole file is read, so a line may name a target defined
    // further down. An unknown target throws.
    for (auto& [entry, target] : aliases) {
        DataRefEntry* t = findEntry(target);
        if (!t)
            throw std::runtime_error("stand-in: alias of " + entry->name + " names unknown " + target);
        entry->alias = t;
    }
}

// In the order written: dropping one function and switching on another (the HNAV arm bit, then
// heading) must not be answered the other way round.
void answerToggleWrites() {
    // Dead records and records with nothing queued are skipped. Records are visited in storage
    // order, and each record's writes are answered in the order they were queued.
    for (auto& entry : state().datarefStorage) {
        if (!entry->live || entry->pendingToggleWrites.empty())
            continue;
        // The queue is taken out and the pending bits are cleared before any write is answered. A
        // handler that writes the dataref again therefore queues a fresh write for the next frame
        // instead of growing the list being walked.
        const std::vector<int> writes = std::move(entry->pendingToggleWrites);
        entry->pendingToggleWrites.clear();
        entry->pendingToggles = 0;
        for (const int bits : writes) {
            if (entry->intWriteHandler) {
                std::function<void(int)> handler = entry->intWriteHandler; // may replace itself
                handler(bits);
            } else {
                // Without a handler, the written bits flip in the stored value: 0x6 ^ 0x2 leaves
                // 0x4.
                entry->scalar = static_cast<double>(static_cast<int>(entry->scalar) ^ bits);
            }
        }
    }
}

namespace {

// Follows alias links, possibly several in a chain, to the record that holds the value. Liveness
// is checked on the named record only.
DataRefEntry* resolve(XPLMDataRef ref) {
    auto* e = static_cast<DataRefEntry*>(ref);
    if (!e || !e->live)
        return nullptr;
    while (e->alias)
        e = e->alias;
    return e;
}

void storeScalar(DataRefEntry* e, double value) {
    e->scalar = value;
}

// A null output answers the length, as the XPLM array getters do. Otherwise it copies at most max
// elements from offset and returns the count: size 5, offset 3 and max 10 copy 2.
template <typename T> int readArray(const std::vector<T>& source, T* out, int offset, int max) {
    if (!out)
        return static_cast<int>(source.size());
    if (offset < 0 || max <= 0 || offset >= static_cast<int>(source.size()))
        return 0;
    int n = std::min(max, static_cast<int>(source.size()) - offset);
    std::copy(source.begin() + offset, source.begin() + offset + n, out);
    return n;
}

// Writes past the end are dropped instead of growing the array: size 5, offset 3 and count 4 store
// 2, and an offset at or past the end stores nothing.
template <typename T> void writeArray(std::vector<T>& target, const T* in, int offset, int count) {
    if (!in || offset < 0 || count <= 0)
        return;
    int n = std::min(count, static_cast<int>(target.size()) - offset);
    for (int i = 0; i < n; ++i)
        target[offset + i] = in[i];
}

// A plugin read of the dataref behind `ref` (its alias's value when it has one): the first value read
// is kept, so that a later read that differs shows the value moved while the plugin watched it.
void recordPluginRead(XPLMDataRef ref) {
    // The flags go on the named handle, while the values compared come from the alias target.
    // Accessor-backed and non-registry datarefs are not tracked, and once a change has been seen
    // nothing more is compared.
    auto* named = static_cast<DataRefEntry*>(ref);
    const DataRefEntry* value = resolve(ref);
    if (!value || !named->fromRegistry || named->readChanged || value->accessor)
        return;
    named->readByPlugin = true;
    if (!named->firstReadKept) {
        named->firstReadKept = true;
        named->firstReadScalar = value->scalar;
        named->firstReadInts = value->ints;
        named->firstReadFloats = value->floats;
        named->firstReadBytes = value->bytes;
        return;
    }
    // All four storage kinds are compared, so a change in any of them counts, whatever the
    // dataref's type.
    named->readChanged = named->firstReadScalar != value->scalar || named->firstReadInts != value->ints ||
                         named->firstReadFloats != value->floats || named->firstReadBytes != value->bytes;
}

// Marks the handle the plugin used, not its alias target.
void recordPluginWrite(XPLMDataRef ref) {
    if (auto* named = static_cast<DataRefEntry*>(ref); named && named->live)
        named->writtenByPlugin = true;
}

// Reads without recording, for the control interface: the simulator looking at its own values.
int readInt(DataRefEntry* e) {
    // A type the dataref lacks reads as 0, and so does an accessor without the matching getter.
    if (!e || !(e->types & xplmType_Int))
        return 0;
    if (e->accessor)
        return e->readInt ? e->readInt(e->readRefcon) : 0;
    return static_cast<int>(e->scalar);
}

float readFloat(DataRefEntry* e) {
    if (!e || !(e->types & xplmType_Float))
        return 0.0f;
    if (e->accessor)
        return e->readFloat ? e->readFloat(e->readRefcon) : 0.0f;
    return static_cast<float>(e->scalar);
}

double readDouble(DataRefEntry* e) {
    if (!e || !(e->types & xplmType_Double))
        return 0.0;
    if (e->accessor)
        return e->readDouble ? e->readDouble(e->readRefcon) : 0.0;
    return e->scalar;
}

int readInts(DataRefEntry* e, int* values, int offset, int max) {
    if (!e || !(e->types & xplmType_IntArray))
        return 0;
    if (e->accessor)
        return e->readIntArray ? e->readIntArray(e->readRefcon, values, offset, max) : 0;
    return readArray(e->ints, values, offset, max);
}

int readFloats(DataRefEntry* e, float* values, int offset, int max) {
    if (!e || !(e->types & xplmType_FloatArray))
        return 0;
    if (e->accessor)
        return e->readFloatArray ? e->readFloatArray(e->readRefcon, values, offset, max) : 0;
    return readArray(e->floats, values, offset, max);
}

int readBytes(DataRefEntry* e, void* value, int offset, int maxBytes) {
    if (!e || !(e->types & xplmType_Data))
        return 0;
    if (e->accessor)
        return e->readData ? e->readData(e->readRefcon, value, offset, maxBytes) : 0;
    // As with arrays, a null buffer asks for the size.
    if (!value)
        return static_cast<int>(e->bytes.size());
    if (offset < 0 || maxBytes <= 0 || offset >= static_cast<int>(e->bytes.size()))
        return 0;
    int n = std::min(maxBytes, static_cast<int>(e->bytes.size()) - offset);
    std::memcpy(value, e->bytes.data() + offset, static_cast<size_t>(n));
    return n;
}

} // namespace

// changedBySimulator is set only on datarefs the plugin has looked up, so it flags values that
// moved under a plugin that may hold a handle.
void markWrittenBySimulator(DataRefEntry* entry, bool changed) {
    if (!entry)
        return;
    entry->writtenBySimulator = true;
    if (changed && entry->lookedUp)
        entry->changedBySimulator = true;
}

} // namespace standin::detail

using namespace standin::detail;

extern "C" {

// A failed lookup is remembered by name for missingDataRefLookups. A found one is marked looked
// up, which later gates changedBySimulator.
XPLMDataRef XPLMFindDataRef(const char* name) {
    STANDIN_CHECK_THREAD();
    if (!name)
        return nullptr;
    DataRefEntry* e = findEntry(name);
    if (e)
        e->lookedUp = true;
    else
        state().missingLookups.insert(name);
    return e;
}

// Checks the handle itself, while the setters check writability on the resolved alias target.
int XPLMCanWriteDataRef(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    auto* e = static_cast<DataRefEntry*>(ref);
    return e && e->live && e->writable ? 1 : 0;
}

int XPLMIsDataRefGood(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    auto* e = static_cast<DataRefEntry*>(ref);
    return e && e->live ? 1 : 0;
}

XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    auto* e = static_cast<DataRefEntry*>(ref);
    return e && e->live ? e->types : xplmType_Unknown;
}

int XPLMGetDatai(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readInt(resolve(ref));
}

// Writes go to the resolved alias target and are dropped silently when it lacks the int type or is
// read-only. The write is recorded only after it passes these checks.
void XPLMSetDatai(XPLMDataRef ref, int value) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    if (!e || !(e->types & xplmType_Int) || !e->writable)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeInt)
            e->writeInt(e->writeRefcon, value);
        return;
    }
    if (e->toggleBits) {
        // The simulator answers on its next frame, in the order written; a bit written twice in one
        // frame toggles once.
        if (const int fresh = value & ~e->pendingToggles) {
            e->pendingToggles |= fresh;
            e->pendingToggleWrites.push_back(fresh);
        }
        return;
    }
    // A handler takes the whole value, and nothing is stored by this call.
    if (e->intWriteHandler) {
        // A copy: the handler may replace itself.
        std::function<void(int)> handler = e->intWriteHandler;
        handler(value);
        return;
    }
    storeScalar(e, value);
}

float XPLMGetDataf(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readFloat(resolve(ref));
}

// Same path as the int setter, without the toggle or handler behaviour.
void XPLMSetDataf(XPLMDataRef ref, float value) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    if (!e || !(e->types & xplmType_Float) || !e->writable)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeFloat)
            e->writeFloat(e->writeRefcon, value);
        return;
    }
    storeScalar(e, value);
}

double XPLMGetDatad(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readDouble(resolve(ref));
}

void XPLMSetDatad(XPLMDataRef ref, double value) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    if (!e || !(e->types & xplmType_Double) || !e->writable)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeDouble)
            e->writeDouble(e->writeRefcon, value);
        return;
    }
    storeScalar(e, value);
}

int XPLMGetDatavi(XPLMDataRef ref, int* values, int offset, int max) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readInts(resolve(ref), values, offset, max);
}

void XPLMSetDatavi(XPLMDataRef ref, int* values, int offset, int count) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    if (!e || !(e->types & xplmType_IntArray) || !e->writable)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeIntArray)
            e->writeIntArray(e->writeRefcon, values, offset, count);
        return;
    }
    writeArray(e->ints, values, offset, count);
}

int XPLMGetDatavf(XPLMDataRef ref, float* values, int offset, int max) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readFloats(resolve(ref), values, offset, max);
}

void XPLMSetDatavf(XPLMDataRef ref, float* values, int offset, int count) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    if (!e || !(e->types & xplmType_FloatArray) || !e->writable)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeFloatArray)
            e->writeFloatArray(e->writeRefcon, values, offset, count);
        return;
    }
    writeArray(e->floats, values, offset, count);
}

int XPLMGetDatab(XPLMDataRef ref, void* value, int offset, int maxBytes) {
    STANDIN_CHECK_THREAD();
    recordPluginRead(ref);
    return readBytes(resolve(ref), value, offset, maxBytes);
}

void XPLMSetDatab(XPLMDataRef ref, void* value, int offset, int length) {
    STANDIN_CHECK_THREAD();
    auto* e = resolve(ref);
    // Besides the type and writability checks, the byte setter also drops a null buffer, a
    // negative offset or a non-positive length.
    if (!e || !(e->types & xplmType_Data) || !e->writable || !value || offset < 0 || length <= 0)
        return;
    recordPluginWrite(ref);
    if (e->accessor) {
        if (e->writeData)
            e->writeData(e->writeRefcon, value, offset, length);
        return;
    }
    // A shared byte dataref grows to hold what is written, as the simulator's own storage does.
    if (static_cast<size_t>(offset + length) > e->bytes.size())
        e->bytes.resize(static_cast<size_t>(offset + length), '\0');
    std::memcpy(&e->bytes[static_cast<size_t>(offset)], value, static_cast<size_t>(length));
}

// The record is created with length 0, so every read and write through it goes to the callbacks. A
// name held by any live record, whether from the registry or a sharer, is refused with null.
XPLMDataRef XPLMRegisterDataAccessor(const char* name, XPLMDataTypeID types, int isWritable,
                                     XPLMGetDatai_f readInt, XPLMSetDatai_f writeInt,
                                     XPLMGetDataf_f readFloat, XPLMSetDataf_f writeFloat,
                                     XPLMGetDatad_f readDouble, XPLMSetDatad_f writeDouble,
                                     XPLMGetDatavi_f readIntArray, XPLMSetDatavi_f writeIntArray,
                                     XPLMGetDatavf_f readFloatArray, XPLMSetDatavf_f writeFloatArray,
                                     XPLMGetDatab_f readData, XPLMSetDatab_f writeData, void* readRefcon,
                                     void* writeRefcon) {
    STANDIN_CHECK_THREAD();
    if (!name || findEntry(name))
        return nullptr; // a name can be owned by one party only
    DataRefEntry* e = createEntry(name, types, isWritable != 0, 0);
    e->accessor = true;
    e->readInt = readInt;
    e->writeInt = writeInt;
    e->readFloat = readFloat;
    e->writeFloat = writeFloat;
    e->readDouble = readDouble;
    e->writeDouble = writeDouble;
    e->readIntArray = readIntArray;
    e->writeIntArray = writeIntArray;
    e->readFloatArray = readFloatArray;
    e->writeFloatArray = writeFloatArray;
    e->readData = readData;
    e->writeData = writeData;
    e->readRefcon = readRefcon;
    e->writeRefcon = writeRefcon;
    return e;
}

// The record stays in storage with live false, so its handle keeps pointing at it and calls
// through it do nothing. Registering the name again revives the same record.
void XPLMUnregisterDataAccessor(XPLMDataRef ref) {
    STANDIN_CHECK_THREAD();
    auto* e = static_cast<DataRefEntry*>(ref);
    if (!e || !e->accessor)
        return;
    e->live = false;
    e->readInt = nullptr;
    e->readFloat = nullptr;
    e->writeInt = nullptr;
    e->writeFloat = nullptr;
}

// Joins a live shared dataref of the same type by counting one more sharer, or creates a writable
// one with length 0. A live dataref with no sharers belongs to the registry or to an accessor, and
// sharing it is refused. The change callback is not used.
int XPLMShareData(const char* name, XPLMDataTypeID type, XPLMDataChanged_f, void*) {
    STANDIN_CHECK_THREAD();
    if (!name)
        return 0;
    if (DataRefEntry* e = findEntry(name)) {
        if (e->types != type || (e->sharers == 0))
            return 0; // the simulator's own or another type: sharing refused
        ++e->sharers;
        return 1;
    }
    DataRefEntry* e = createEntry(name, type, true, 0);
    e->sharers = 1;
    return 1;
}

// The last sharer to leave kills the record. A later share revives it with fresh zeroed storage
// through createEntry.
int XPLMUnshareData(const char* name, XPLMDataTypeID type, XPLMDataChanged_f, void*) {
    STANDIN_CHECK_THREAD();
    if (!name)
        return 0;
    DataRefEntry* e = findEntry(name);
    if (!e || e->sharers == 0 || e->types != type)
        return 0;
    if (--e->sharers == 0)
        e->live = false;
    return 1;
}

} // extern "C"

// ---- control interface
namespace standin {

namespace {
// Control-side lookup: an unknown or dead name throws, and aliases are followed, so control reads,
// writes and type queries see the target.
DataRefEntry* mustFind(const std::string& name) {
    DataRefEntry* e = findEntry(name);
    if (!e)
        throw std::runtime_error("stand-in: no dataref " + name);
    while (e->alias)
        e = e->alias;
    return e;
}
} // namespace

bool hasDataRef(const std::string& name) {
    return findEntry(name) != nullptr;
}
int dataRefTypes(const std::string& name) {
    return mustFind(name)->types;
}
int sharerCount(const std::string& name) {
    DataRefEntry* e = findEntry(name);
    return e ? e->sharers : 0;
}
bool isAccessor(const std::string& name) {
    return mustFind(name)->accessor;
}

// Control writes bypass writability and toggle behaviour, as the simulator itself would set the value;
// accessor datarefs go through their write accessor.
void setInt(const std::string& name, int value) {
    // Any accessor write counts as a change because its value cannot be compared. For a stored
    // value, writing the same number counts as no change.
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->accessor || e->scalar != value);
    if (e->accessor) {
        if (e->writeInt)
            e->writeInt(e->writeRefcon, value);
    } else
        e->scalar = value;
}
void setFloat(const std::string& name, float value) {
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->accessor || e->scalar != value);
    if (e->accessor) {
        if (e->writeFloat)
            e->writeFloat(e->writeRefcon, value);
    } else
        e->scalar = value;
}
void setDouble(const std::string& name, double value) {
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->accessor || e->scalar != value);
    if (e->accessor) {
        if (e->writeDouble)
            e->writeDouble(e->writeRefcon, value);
    } else
        e->scalar = value;
}
// Replaces the whole array together with its length, so a control write can resize a dataref that
// a plugin write cannot grow.
void setIntArray(const std::string& name, const std::vector<int>& values) {
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->ints != values);
    e->ints = values;
    e->length = static_cast<int>(values.size());
}
void setFloatArray(const std::string& name, const std::vector<float>& values) {
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->floats != values);
    e->floats = values;
    e->length = static_cast<int>(values.size());
}
void setBytes(const std::string& name, const std::string& bytes) {
    DataRefEntry* e = mustFind(name);
    markWrittenBySimulator(e, e->bytes != bytes);
    e->bytes = bytes;
    e->length = static_cast<int>(bytes.size());
}
// Reads through the unrecorded helpers, so control reads never set readByPlugin or readChanged.
int getInt(const std::string& name) {
    return readInt(mustFind(name));
}
float getFloat(const std::string& name) {
    return readFloat(mustFind(name));
}
double getDouble(const std::string& name) {
    return readDouble(mustFind(name));
}
std::vector<int> getIntArray(const std::string& name) {
    DataRefEntry* e = mustFind(name);
    // Asks for the size with a null buffer, then reads that many. A negative size from an accessor
    // gives an empty vector.
    std::vector<int> v(static_cast<size_t>(std::max(0, readInts(e, nullptr, 0, 0))));
    if (!v.empty())
        readInts(e, v.data(), 0, static_cast<int>(v.size()));
    return v;
}
std::vector<float> getFloatArray(const std::string& name) {
    DataRefEntry* e = mustFind(name);
    std::vector<float> v(static_cast<size_t>(std::max(0, readFloats(e, nullptr, 0, 0))));
    if (!v.empty())
        readFloats(e, v.data(), 0, static_cast<int>(v.size()));
    return v;
}
std::string getBytes(const std::string& name) {
    DataRefEntry* e = mustFind(name);
    // The same two-step read as for arrays, sizing the string before filling it.
    std::string s(static_cast<size_t>(std::max(0, readBytes(e, nullptr, 0, 0))), '\0');
    if (!s.empty())
        readBytes(e, &s[0], 0, static_cast<int>(s.size()));
    return s;
}
// Not marked fromRegistry, so the dataref is left out of simulatorDataRefUse and plugin reads of
// it are not tracked.
void addDataRef(const std::string& name, int types, bool writable, int length) {
    createEntry(name, types, writable, length);
}
// Dead records and datarefs created by plugins or by addDataRef are skipped.
std::vector<DataRefUse> simulatorDataRefUse() {
    std::vector<DataRefUse> uses;
    for (const auto& [name, e] : state().datarefsByName)
        if (e->live && e->fromRegistry)
            uses.push_back({name, !e->writable, e->lookedUp, e->readByPlugin, e->writtenByPlugin,
                            e->writtenBySimulator, e->changedBySimulator, e->readChanged});
    return uses;
}

// Kept in a std::set, so the names come back sorted and each appears once however often it was
// looked up.
std::vector<std::string> missingDataRefLookups() {
    const std::set<std::string>& missing = state().missingLookups;
    return {missing.begin(), missing.end()};
}

// Installs the handler on the resolved target. It replaces storage for plugin int writes and, on a
// toggle dataref, answers each queued write in answerToggleWrites; control setInt bypasses it.
void setIntWriteHandler(const std::string& name, std::function<void(int written)> handler) {
    mustFind(name)->intWriteHandler = std::move(handler);
}

} // namespace standin
