// Start-up, reset and the main-thread check of the stand-in.
#include "State.h"

#include <cstdio>
#include <stdexcept>

#ifndef STANDIN_DATA_DIR
#error "STANDIN_DATA_DIR must name the stand-in's data folder"
#endif

namespace standin::detail {

// A function-local static: one State for the whole process, built on the first call and kept
// across resets.
State& state() {
    static State instance;
    return instance;
}

// Calls before the first reset also count as off-thread, since a default std::thread::id matches
// no thread.
void checkThread(const char* function) {
    State& s = state();
    if (std::this_thread::get_id() == s.mainThread)
        return;
    ++s.offThreadCalls;
    // The count is atomic, but the name is a string, so it is written under the mutex that
    // lastOffThreadCall also takes.
    std::lock_guard<std::mutex> lock(s.offThreadMutex);
    s.lastOffThreadCall = function;
    std::fprintf(stderr, "stand-in: %s called off the main thread\n", function);
}

} // namespace standin::detail

namespace standin {

using namespace detail;

void reset(const Config& config) {
    State& s = state();
    resetDisplay();
    s.config = config;
    // The thread that calls reset becomes the main thread checkThread compares against.
    s.mainThread = std::this_thread::get_id();
    s.offThreadCalls = 0;
    s.lastOffThreadCall.clear();
    // Old dataref records stay allocated (a stale handle must not crash) but are no longer found.
    for (auto& e : s.datarefStorage)
        e->live = false;
    s.datarefsByName.clear();
    s.missingLookups.clear();
    s.flightLoops.clear();
    s.time = 0;
    s.cycle = 0;
    s.drawCallsPerFrame = 1;
    s.framesPerDraw = 1;
    s.framesSinceDraw = 0;
    s.commands.clear();
    // Widgets, like dataref records, stay allocated and are only marked dead.
    for (auto& w : s.widgets)
        w->live = false;
    s.doubleDestroys = 0;
    s.plugins.clear();
    s.currentPlugin = -1;
    s.messages.clear();
    s.debugOutput.clear();
    s.navaids.clear();
    s.airports.clear();
    s.navReceptions[0] = s.navReceptions[1] = NavReception();
    // The flight plan always starts with 100 empty entries.
    s.fmsEntries.assign(100, FmsEntry{false, 0, "", -1, 0, 0.0f, 0.0f});
    s.displayedFmsEntry = 0;
    s.destinationFmsEntry = 0;

    // An empty file name in the config selects the default file in the data folder; both lists
    // load into the name maps cleared above.
    loadDataRefRegistry(config.datarefFile.empty() ? std::string(STANDIN_DATA_DIR) + "/datarefs.txt"
                                                   : config.datarefFile);
    loadCommandList(config.commandFile.empty() ? std::string(STANDIN_DATA_DIR) + "/commands.txt"
                                               : config.commandFile);
}

const Config& config() {
    return state().config;
}

int offThreadCalls() {
    return state().offThreadCalls.load();
}
std::string lastOffThreadCall() {
    std::lock_guard<std::mutex> lock(state().offThreadMutex);
    return state().lastOffThreadCall;
}

} // namespace standin
