// The FMS's per-frame update with a long active route and a pending modification copy of it: the CPU
// time of each frame, its median and 99th percentile. The aircraft flies the route's en-route part at
// 300 kt in cruise (vnav_phase 3), moved between frames (untimed) along the guidance's desired track, so
// the legs are recomputed and waypoints sequenced as in flight; the performance inputs are entered, so
// the active route's predictions run on every frame (the modification's, left alone, once a second). Run
// by hand: build/bench/FmsUpdateBench. Targets: at most 60k instructions per frame with 200 waypoints, and
// at most 5 more per waypoint added up to 1,000; a median of at most 32 us per frame with 200 waypoints.
// The runs with 20 to 1,000 waypoints show how a frame grows with the route, at three cruise levels; the
// last run times the prediction pass alone, the part of each frame that the performance object's
// predictions take. Instructions per frame: valgrind --tool=callgrind --collect-atstart=no
// build/bench/FmsUpdateBench --benchmark_filter=... counts the updates alone, one dump per run; its total
// over frames_counted.
#include "LongRouteFlight.h"
#include "ThreadCpuClock.h"

#include "core/FMS.h"
#include "nav/RouteFile.h"
#include "perf/model/RoutePredictions.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
using namespace longroute;

namespace {

void FmsUpdateWithLongRouteAndModification(benchmark::State& state) {
    const bool predictionPassOnly = state.range(0) == 1;
    const int routeWaypoints = static_cast<int>(state.range(1));
    const double cruiseFt = static_cast<double>(state.range(2)) * 100.0;
    testkit::TempAircraft aircraft;
    // Light enough for the highest level to be within the aircraft's maximum altitude.
    startInCruise(aircraft, cruiseFt, cruiseFt > 37000.0 ? 170000.0f : 210000.0f);

    VorlundQ8::CarriedOverState carried;
    auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
    fms->init();
    fms->startRunning();
    VorlundQ8::FMSPerformance& performance = fms->performance_;
    performance.setCruiseAltitude(cruiseFt);
    performance.setCostIndex(100);
    performance.setReserves(5000);
    FlightRoute& route1 = *fms->page_manager_.routeInSlot(VorlundQ8::RouteSlot::Route1);
    buildLongRoute(route1, aircraft.pluginPath("routes/KSEAKGEG"), routeWaypoints);
    const Waypoint& first = route1.waypoints()[route1.activeWaypointIndex() - 1];
    earth::Point position{first.position().latitude().degrees(), first.position().longitude().degrees()};
    double track = 90.0;
    showAircraft(position, track);
    // Activated in the air, the route flies on from the leg ahead of where the systems see the aircraft:
    // they see it from its first frame on.
    fms->update(static_cast<float>(frameSeconds));
    fms->page_manager_.startModification(VorlundQ8::RouteSlot::Route1);
    fms->page_manager_.pressExec();
    fms->page_manager_.beginModification();
    const std::uint32_t startIndex = route1.activeWaypointIndex();

    const auto frame = [&]() -> double {
        double start = threadCpuSeconds();
        // Under callgrind (--collect-atstart=no) only the update is counted.
        CALLGRIND_TOGGLE_COLLECT;
        fms->update(static_cast<float>(frameSeconds));
        CALLGRIND_TOGGLE_COLLECT;
        if (predictionPassOnly) {
            start = threadCpuSeconds();
            route1.publishPredictions(VorlundQ8::RoutePredictions(performance, route1).run().route);
        }
        const double used = threadCpuSeconds() - start;
        // Fly on along what the guidance asks, between frames.
        track = trackToFly(route1, fms->lnav_.desired_track_.degrees(), position);
        flyOneFrame(position, track);
        return used;
    };
    for (int i = 0; i < 300; ++i) // past the first four-second tick: guidance runs
        frame();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double used = frame();
        state.SetIterationTime(used);
        times.push_back(used);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
    state.counters["route_waypoints"] = route1.size();
    const FlightRoute* modification = fms->page_manager_.modification();
    state.counters["mod_waypoints"] = modification != nullptr ? modification->size() : 0;
    state.counters["mod_pending"] = fms->page_manager_.modificationPending() ? 1 : 0;
    state.counters["sequenced"] = route1.activeWaypointIndex() - startIndex;
    state.counters["guidance_on"] = standin::getInt("sim/operation/override/override_gps");
    state.counters["predictions_valid"] =
        performance.predictionsValid(fms->page_manager_.activeRouteOrNull());
    state.counters["vnav_phase"] = static_cast<int>(performance.vnavPhase());
    // One dump per run, named after it: its instructions over the frames counted give the frame's.
    state.counters["frames_counted"] = static_cast<double>(300 + times.size());
    const std::string run = "waypoints:" + std::to_string(routeWaypoints) +
                            " cruise_fl:" + std::to_string(state.range(2)) +
                            " prediction_pass_only:" + std::to_string(state.range(0));
    CALLGRIND_DUMP_STATS_AT(run.c_str());
    fms.reset();
}

} // namespace

// Ten thousand frames: 5.5 minutes of flight, 28 NM. The first argument 0 times the whole update, 1
// the prediction pass alone; the second is the number of waypoints in the route, the third the cruise
// level, where the aircraft flies.
BENCHMARK(FmsUpdateWithLongRouteAndModification)
    ->ArgNames({"prediction_pass_only", "waypoints", "cruise_fl"})
    ->ArgsProduct({{0}, {20, 200, 500, 1000}, {310, 350, 390}})
    ->Args({0, 60, 350})
    ->Args({0, 120, 350})
    ->Args({1, 120, 350})
    ->Iterations(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
