// Internal state of the stand-in simulator. One instance, reset by standin::reset.
#pragma once

#include "simapi/Api.h"
#include "standin/Control.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace standin::detail {

struct DataRefEntry {
    std::string name;
    int types = 0;
    bool writable = false;
    int length = 0; // arrays: element count; bytes: byte count
    double scalar = 0.0;
    std::vector<int> ints;
    std::vector<float> floats;
    std::string bytes;
    bool toggleBits = false; // writes toggle the bits they set (autopilot state), on the next frame
    int pendingToggles = 0;  // bits the plugin asked to toggle since the last frame began
    std::vector<int> pendingToggleWrites;     // those bits as written, each in the first write that set it
    DataRefEntry* alias = nullptr;            // reads and writes go to another dataref
    std::function<void(int)> intWriteHandler; // the simulator acts on plugin writes itself
    bool live = true;                         // false once the last sharer or accessor left
    int sharers = 0;
    bool accessor = false;
    // What the plugin and the simulator did with one of the registry's datarefs since the reset.
    bool fromRegistry = false;
    bool lookedUp = false, readByPlugin = false, writtenByPlugin = false, writtenBySimulator = false;
    bool changedBySimulator = false; // a simulator write changed the value after the plugin looked it up
    bool readChanged = false;        // a plugin read returned another value than its first read
    bool firstReadKept = false;      // the value of the plugin's first read, to tell a change
    double firstReadScalar = 0.0;
    std::vector<int> firstReadInts;
    std::vector<float> firstReadFloats;
    std::string firstReadBytes;
    // accessor callbacks
    XPLMGetDatai_f readInt = nullptr;
    XPLMSetDatai_f writeInt = nullptr;
    XPLMGetDataf_f readFloat = nullptr;
    XPLMSetDataf_f writeFloat = nullptr;
    XPLMGetDatad_f readDouble = nullptr;
    XPLMSetDatad_f writeDouble = nullptr;
    XPLMGetDatavi_f readIntArray = nullptr;
    XPLMSetDatavi_f writeIntArray = nullptr;
    XPLMGetDatavf_f readFloatArray = nullptr;
    XPLMSetDatavf_f writeFloatArray = nullptr;
    XPLMGetDatab_f readData = nullptr;
    XPLMSetDatab_f writeData = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
};

struct FlightLoop {
    XPLMFlightLoop_f callback;
    void* refcon;
    float interval = 0;      // as last asked
    double dueTime = 0;      // positive intervals: simulated time when due
    long dueCycle = 0;       // negative intervals: cycle number when due
    double lastCallTime = 0; // simulated time of the last call (or of the registration)
    bool removed = false;
};

struct CommandHandler {
    XPLMCommandCallback_f callback;
    int before;
    void* refcon;
    bool removed = false;
};
struct Command {
    std::string name;
    std::string description;
    std::vector<CommandHandler> handlers;
    bool held = false;
    int reachedSimulator = 0;
};

struct Widget {
    int left, top, right, bottom;
    bool visible;
    std::string descriptor;
    bool root;
    Widget* container;
    int widgetClass;
    std::map<int, intptr_t> properties;
    std::vector<XPWidgetFunc_t> callbacks;
    bool live = true;
};

struct Plugin {
    int id;
    std::string signature;
    bool fake;
};

// An airport of the simulator's world: where it lies and how high (its ground is the terrain there).
struct Airport {
    double latitude, longitude, elevationFt;
};

struct State {
    Config config;
    std::thread::id mainThread;
    std::atomic<int> offThreadCalls{0};
    std::mutex offThreadMutex;
    std::string lastOffThreadCall;

    std::map<std::string, DataRefEntry*> datarefsByName;
    std::set<std::string> missingLookups; // names the plugin looked up that no dataref had
    std::deque<std::unique_ptr<DataRefEntry>> datarefStorage; // never shrinks: handles stay valid

    std::vector<std::unique_ptr<FlightLoop>> flightLoops;
    double time = 0;
    long cycle = 0;
    int drawCallsPerFrame = 1;
    int framesPerDraw = 1;
    long framesSinceDraw = 0;

    std::map<std::string, std::unique_ptr<Command>> commands;

    std::deque<std::unique_ptr<Widget>> widgets;
    int doubleDestroys = 0;

    std::vector<Plugin> plugins;
    int currentPlugin = -1;
    std::vector<PluginMessage> messages;

    std::string debugOutput;

    std::vector<NavaidRecord> navaids;
    std::vector<Airport> airports;
    NavReception navReceptions[2]; // what NAV1 and NAV2 took in on the last frame
    std::vector<FmsEntry> fmsEntries;
    int displayedFmsEntry = 0;
    int destinationFmsEntry = 0;
};

State& state();

// Copies a rectangle into the caller's out-parameters, skipping the null ones.
inline void copyRectangle(int left, int top, int right, int bottom, int* outLeft, int* outTop, int* outRight,
                          int* outBottom) {
    if (outLeft)
        *outLeft = left;
    if (outTop)
        *outTop = top;
    if (outRight)
        *outRight = right;
    if (outBottom)
        *outBottom = bottom;
}

// Records a call that did not come from the main thread.
void checkThread(const char* function);
#define STANDIN_CHECK_THREAD() ::standin::detail::checkThread(__func__)

DataRefEntry* findEntry(const std::string& name);
// The simulator's own write of a dataref it keeps (the world, the cockpit, a test), as opposed to the
// plugin's; `changed` says whether the value the caller stores differs from the one before.
void markWrittenBySimulator(DataRefEntry* entry, bool changed);
DataRefEntry* createEntry(const std::string& name, int types, bool writable, int length);
void loadDataRefRegistry(const std::string& path);
void loadCommandList(const std::string& path);
Command* findCommandEntry(const std::string& name);

// Hooks of the graphics part: set up at reset, run after each flight loop, torn down at reset.
void runFlightLoops(float dt);
// The simulator takes in what the plugin wrote to its toggle datarefs during the last frame.
void answerToggleWrites();
// Sends the continue phase to every command that is held down.
void continueHeldCommands();
// The navigation receivers take in what the tuned frequencies reach from the aircraft's position.
void listenOnRadios();
void resetDisplay();
void drawFrame();

} // namespace standin::detail
