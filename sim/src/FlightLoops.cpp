// Flight loops with the simulator's interval rules: a positive interval is seconds, a negative one
// counts flight loops, 0 leaves the loop registered but not scheduled; what a callback returns
// is its next interval.
#include "State.h"

#include <algorithm>

namespace standin::detail {
namespace {

// Removed loops are ignored, so a loop unregistered and registered again before the next sweep
// gets a second entry.
FlightLoop* findLoop(XPLMFlightLoop_f callback, void* refcon) {
    for (auto& loop : state().flightLoops)
        if (!loop->removed && loop->callback == callback && loop->refcon == refcon)
            return loop.get();
    return nullptr;
}

// Example: at time 10.0 an interval of 0.5 makes it due at 10.5; at cycle 7 an interval of -2
// makes it due at cycle 9, and -1.5 truncates to 1. An interval of 0 leaves the due values as they
// were.
void schedule(FlightLoop& loop, float interval) {
    State& s = state();
    loop.interval = interval;
    if (interval > 0)
        loop.dueTime = s.time + interval;
    else if (interval < 0)
        loop.dueCycle = s.cycle + static_cast<long>(-interval);
}

// The 1e-9 allows for rounding in the summed frame times, so a loop due exactly now runs.
bool isDue(const FlightLoop& loop) {
    const State& s = state();
    if (loop.removed || loop.interval == 0)
        return false;
    if (loop.interval > 0)
        return s.time + 1e-9 >= loop.dueTime;
    return s.cycle >= loop.dueCycle;
}

} // namespace

// The cycle and time advance before any call, so a callback sees the new cycle number and the
// elapsed time includes this frame.
void runFlightLoops(float dt) {
    State& s = state();
    ++s.cycle;
    s.time += dt;
    // Loops registered by a callback run from the next flight loop on.
    const size_t count = s.flightLoops.size();
    for (size_t i = 0; i < count; ++i) {
        FlightLoop* loop = s.flightLoops[i].get();
        if (!isDue(*loop))
            continue;
        float sinceLast = static_cast<float>(s.time - loop->lastCallTime);
        loop->lastCallTime = s.time;
        float next = loop->callback(sinceLast, dt, static_cast<int>(s.cycle), loop->refcon);
        // A callback that unregistered itself keeps its mark, and its return value is ignored.
        if (!loop->removed)
            schedule(*loop, next);
    }
    // Erasing only after the sweep keeps the indices above valid.
    s.flightLoops.erase(std::remove_if(s.flightLoops.begin(), s.flightLoops.end(),
                                       [](const std::unique_ptr<FlightLoop>& l) { return l->removed; }),
                        s.flightLoops.end());
}

} // namespace standin::detail

using namespace standin::detail;

extern "C" {

// A second registration of the same callback and refcon is ignored and does not change the
// interval; lastCallTime starts now, so the first call's elapsed time counts from registration.
void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f callback, float interval, void* refcon) {
    STANDIN_CHECK_THREAD();
    if (!callback || findLoop(callback, refcon))
        return;
    auto loop = std::make_unique<FlightLoop>();
    loop->callback = callback;
    loop->refcon = refcon;
    loop->lastCallTime = state().time;
    schedule(*loop, interval);
    state().flightLoops.push_back(std::move(loop));
}

void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f callback, void* refcon) {
    STANDIN_CHECK_THREAD();
    if (FlightLoop* loop = findLoop(callback, refcon))
        loop->removed = true;
}

// Scheduling always counts from now; relativeToNow only decides whether the next call's elapsed
// time is measured from now (0) or from the last call.
void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f callback, float interval, int relativeToNow,
                                       void* refcon) {
    STANDIN_CHECK_THREAD();
    if (FlightLoop* loop = findLoop(callback, refcon)) {
        if (!relativeToNow)
            loop->lastCallTime = state().time;
        schedule(*loop, interval);
    }
}

float XPLMGetElapsedTime(void) {
    STANDIN_CHECK_THREAD();
    return static_cast<float>(state().time);
}

int XPLMGetCycleNumber(void) {
    STANDIN_CHECK_THREAD();
    return static_cast<int>(state().cycle);
}

} // extern "C"

namespace standin {

// Each frame answers writes, continues commands, listens on radios, runs the flight loops, and
// draws every framesPerDraw frames; with 3 it draws after frames 3, 6 and so on.
void step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        answerToggleWrites();
        continueHeldCommands();
        listenOnRadios();
        runFlightLoops(dt);
        if (++state().framesSinceDraw >= state().framesPerDraw) {
            state().framesSinceDraw = 0;
            drawFrame();
        }
    }
}

// Not clamped: 0 or less runs the cockpit, panel and gauge phases no times.
void setDrawCallsPerFrame(int calls) {
    state().drawCallsPerFrame = calls;
}
// At least 1; the counter restarts, so the next draw comes after `frames` more frames.
void setFramesPerDraw(int frames) {
    state().framesPerDraw = std::max(1, frames);
    state().framesSinceDraw = 0;
}
int framesPerDraw() {
    return state().framesPerDraw;
}
float elapsedTime() {
    return static_cast<float>(state().time);
}
int cycleNumber() {
    return static_cast<int>(state().cycle);
}

std::vector<float> flightLoopIntervals() {
    std::vector<float> intervals;
    for (auto& loop : state().flightLoops)
        if (!loop->removed)
            intervals.push_back(loop->interval);
    return intervals;
}

size_t flightLoopCount() {
    size_t n = 0;
    for (auto& loop : state().flightLoops)
        n += loop->removed ? 0 : 1;
    return n;
}

// Returns 0 both for an unknown loop and for one registered but not scheduled.
float flightLoopInterval(void* callback, void* refcon) {
    FlightLoop* loop = findLoop(reinterpret_cast<XPLMFlightLoop_f>(callback), refcon);
    return loop ? loop->interval : 0.0f;
}

} // namespace standin
