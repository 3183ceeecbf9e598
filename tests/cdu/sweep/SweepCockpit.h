// The plugin on the runner's simulator in one of the sweep's four states, reached as a crew reaches it
// with the CDU's keys and the MCP:
//  - parked at the gate with no route;
//  - parked with the company route KSEAKGEG active (a copy of it on RTE 2), PERF INIT, THRUST LIM and
//    TAKEOFF REF filled;
//  - airborne before ELN on that route, direct to ELN, in LNAV and VNAV with predictions;
//  - airborne there on that route in LNAV with PERF INIT empty: no predictions, while the route's times
//    run on from where the direct-to began, so that a page showing them as predictions shows a time.
// The simulation is paused once the state is reached, so that every try starts from the same moment.
// Keys go to the page manager's entry points (the ones the key datarefs call) and each is followed by
// the CDU's frame, as the gauge runs it; the gauges are not drawn, so that a forked try never waits on
// the graphics driver's threads.
#pragma once

#include "SweepKeys.h"

#include "tests/kit/SimTest.h"
#include "tests/kit/flights/FlightScenario.h"

#include <memory>
#include <string>

namespace VorlundQ8 {
class FMS;
class FMSPageManager;
} // namespace VorlundQ8

namespace sweeptest {

enum class SweepState { ParkedNoRoute, ParkedWithRoute, Airborne, AirborneNoPredictions };
const char* stateName(SweepState state);
bool hasRoute(SweepState state);

class SweepCockpit {
public:
    // Builds the state; std::runtime_error, with the screen, when a step does not do what the crew
    // expects of it.
    SweepCockpit(const testkit::TempAircraft& aircraft, SweepState state);
    ~SweepCockpit();

    SweepState state() const { return state_; }
    VorlundQ8::FMS& fms() const;
    VorlundQ8::FMSPageManager& cdu() const;

    // One key, then the CDU's frame.
    void press(Key key);
    // Letters, digits, '.', '/' and ' ' through their keys; '-' and '+' through +/-.
    void type(const std::string& text);
    // CLR until neither a message nor a scratchpad is left.
    void clearScratchpad();
    void follow(const Path& path);
    // One frame of the simulator with the plugin's flight loop, then the CDU's frame.
    void frame();
    // Frames until neither of the FMS's four-second cycles (the radios', the update's tick) is due
    // within half a second or ran in the last few frames: what a cycle changes on the screen is then
    // never taken for a key's doing.
    void passDueCycles();

    // Rows 0 to 13 as text, one line each.
    std::string screenText() const;

private:
    void settle();
    void expectRow(unsigned row, const std::string& text, const char* step) const;
    void loadCompanyRoute();
    void fillPerfInit();
    void prepareTakeoff();
    void flyDirectToEllensburg();

    SweepState state_;
    std::unique_ptr<testkit::FlightScenario> scenario_;
};

} // namespace sweeptest
