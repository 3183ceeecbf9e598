// A flight with edits on a route of 200 and of 1,000 waypoints: the frames that make a direct-to on the
// LEGS keys, an altitude restriction, a new cruise altitude, a hold through the HOLD pages, DIVERT NOW and
// their EXECs, among frames flown along the route with the four-second tick (every 121st frame, named
// "tick"). Each frame is the update with the crew's edit of that frame before it. Run by hand:
// build/bench/FlightEditsBench reports every frame's CPU time (median, p99, max, and the edits' frames).
// Instructions per frame: valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes
// --callgrind-out-file=edits.out build/bench/FlightEditsBench, one dump per frame (its "totals:" line),
// named after the route's length, the frame and its edit; bash bench/callgrind-frames.sh edits.out sums
// them up. Targets, at either length: no frame above 1M instructions (the edits' frames, their EXECs and
// the frames after them among them), the four-second tick's at most 200k.
#include "LongRouteFlight.h"
#include "ThreadCpuClock.h"

#include "core/FMS.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

using Corvane::Navigation::FlightRoute;
using namespace longroute;

namespace {

constexpr int flightFrames = 1200;

void FlightWithEdits(benchmark::State& state) {
    const int routeWaypoints = static_cast<int>(state.range(0));
    testkit::TempAircraft aircraft;
    startInCruise(aircraft, 35000.0, 210000.0f);

    VorlundQ8::CarriedOverState carried;
    auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
    fms->init();
    fms->startRunning();
    VorlundQ8::FMSPerformance& performance = fms->performance_;
    performance.setCruiseAltitude(35000);
    performance.setCostIndex(100);
    performance.setReserves(5000);
    VorlundQ8::FMSPageManager& cdu = fms->page_manager_;
    FlightRoute& route1 = *cdu.routeInSlot(VorlundQ8::RouteSlot::Route1);
    buildLongRoute(route1, aircraft.pluginPath("routes/KSEAKGEG"), routeWaypoints);
    const Waypoint& first = route1.waypoints()[route1.activeWaypointIndex() - 1];
    earth::Point position{first.position().latitude().degrees(), first.position().longitude().degrees()};
    double track = 90.0;
    showAircraft(position, track);
    // Activated in the air, the route flies on from the leg ahead of where the systems see the aircraft:
    // they see it from its first frame on (as in FmsUpdateBench).
    fms->update(static_cast<float>(frameSeconds));
    cdu.startModification(VorlundQ8::RouteSlot::Route1);
    cdu.pressExec();

    const auto active = [&] { return static_cast<int>(cdu.activeRouteOrNull()->activeWaypointIndex()); };
    const auto modify = [&](const std::function<void(FlightRoute&)>& change) {
        if (FlightRoute* modification = cdu.beginModification())
            change(*modification);
    };
    // What the crew does, by frame.
    const std::map<int, std::pair<std::string, std::function<void()>>> edits{
        // A direct-to on the LEGS keys: the page, the fourth waypoint ahead copied to the scratchpad from
        // its line, and the line of the active waypoint takes it.
        {290, {"LEGS key", [&] { cdu.pressLegs(); }}},
        {295, {"waypoint copied", [&] { cdu.pressLLSK5(); }}},
        {300, {"direct-to", [&] { cdu.pressLLSK1(); }}},
        {330, {"EXEC direct-to", [&] { cdu.pressExec(); }}},
        {450,
         {"altitude restriction",
          [&] {
              modify([&](FlightRoute& route) {
                  route.setAltitudeConstraint(static_cast<std::size_t>(active() + 3), units::Feet(33000),
                                              Corvane::Navigation::AltitudeRestriction::AtOrBelow);
              });
          }}},
        {480, {"EXEC restriction", [&] { cdu.pressExec(); }}},
        {600, {"cruise altitude", [&] { performance.setCruiseAltitude(31000); }}},
        // A hold at the third waypoint ahead, through the keys: HOLD shows the arrival's hold, NEXT HOLD
        // the leg list, the line key copies the fix and HOLD AT puts the hold in.
        {640, {"HOLD key", [&] { cdu.pressHold(); }}},
        {645, {"NEXT HOLD", [&] { cdu.pressLLSK6(); }}},
        {650, {"hold fix", [&] { cdu.pressLLSK3(); }}},
        {655, {"HOLD AT", [&] { cdu.pressLLSK6(); }}},
        {680, {"EXEC hold", [&] { cdu.pressExec(); }}},
        {750,
         {"DIVERT NOW",
          [&] {
              if (!fms->alternates_.airports().empty()) {
                  const Corvane::Navigation::Airport alternate = fms->alternates_.airports().front();
                  modify([&](FlightRoute& route) { route.divertTo(alternate); });
              }
          }}},
        {780, {"EXEC divert", [&] { cdu.pressExec(); }}},
    };

    std::vector<double> times;
    std::map<std::string, double> editTimes;
    double tickTime = 0;
    // The FMS's own count of the four-second tick, in its float arithmetic.
    float tickSeconds = 0.0f;
    for (auto _ : state) {
        for (int frame = 0; frame < flightFrames; ++frame) {
            const auto edit = edits.find(frame);
            CALLGRIND_TOGGLE_COLLECT;
            const double start = threadCpuSeconds();
            if (edit != edits.end())
                edit->second.second();
            fms->update(static_cast<float>(frameSeconds));
            const double used = threadCpuSeconds() - start;
            CALLGRIND_TOGGLE_COLLECT;
            const bool tick = tickSeconds + static_cast<float>(frameSeconds) >= 4.0f;
            const std::string name =
                "waypoints:" + std::to_string(routeWaypoints) + " frame " + std::to_string(frame) +
                (edit != edits.end() ? " " + edit->second.first : std::string()) + (tick ? " tick" : "");
            CALLGRIND_DUMP_STATS_AT(name.c_str());
            times.push_back(used);
            if (edit != edits.end())
                editTimes[edit->second.first] = used;
            tickSeconds += static_cast<float>(frameSeconds);
            if (tickSeconds >= 4.0f) {
                tickSeconds = 0.0f;
                tickTime = std::max(tickTime, used);
            }
            track = trackToFly(*cdu.activeRouteOrNull(), fms->lnav_.desired_track_.degrees(), position);
            flyOneFrame(position, track);
        }
    }
    const std::vector<double> byFrame = times;
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p99_us"] = times[times.size() * 99 / 100] * 1e6;
    state.counters["max_us"] = times.back() * 1e6;
    state.counters["tick_max_us"] = tickTime * 1e6;
    for (const auto& [name, used] : editTimes)
        state.counters[name + "_us"] = used * 1e6;
    state.counters["predictions_valid"] = performance.predictionsValid(cdu.activeRouteOrNull());
    fms.reset();
}

} // namespace

BENCHMARK(FlightWithEdits)
    ->ArgNames({"waypoints"})
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
