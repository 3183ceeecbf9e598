// Route files and the long routes they can hold: the CPU time of reading one whole, the longest frame of
// ROUTE REQUEST while it reads one a step a frame, and the frames of flying the longest route a file
// holds. Run by hand: build/bench/RouteFileBench. Targets: no frame above 20 ms of CPU for any route file
// up to the 16 MiB limit, the frames of reading it and the frames after it included; a route of the
// largest file flown at no more than a few times what the 200-waypoint route costs a frame.
//
// The files: the company route KSEAKGEG (file:0), and that route with its legs between the airports
// repeated until the file is just under 16 MiB (file:1): about 4,800 legs, holds, arcs, courses to an
// altitude and intercepts among them.
#include "LongRouteFlight.h"
#include "ThreadCpuClock.h"

#include "core/FMS.h"
#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "nav/RouteFileCheck.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sstream>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::RouteFile;
using Corvane::Navigation::Waypoint;
using namespace longroute;

constexpr double kMiB = 1024.0 * 1024.0;

enum FileKind { CompanyRoute, LargestRoute };

std::size_t textSize(const FlightRoute& route) {
    std::ostringstream text;
    RouteFile::write(route, text);
    return text.str().size();
}

// The company route with its legs between the airports put in again before the destination, as many
// times as a file under the limit holds.
std::string writeRouteFile(const testkit::TempAircraft& aircraft, FileKind kind) {
    const std::string company = aircraft.pluginPath("routes/KSEAKGEG");
    if (kind == CompanyRoute)
        return company;
    FlightRoute route(nullptr, nullptr);
    RouteFile::load(route, company);
    const int origin = route.originIndex();
    const int destination = route.destinationIndex();
    const std::size_t bytesBefore = textSize(route);
    const auto repeat = [&](FlightRoute& into, int copies) {
        for (int copy = 0; copy < copies; ++copy) {
            std::vector<std::unique_ptr<Waypoint>> legs;
            for (int i = origin + 1; i < destination; ++i)
                legs.emplace_back(route.waypointAt(i).clone());
            into.insertWaypoints(std::move(legs), into.destinationIndex());
        }
    };
    FlightRoute once(route);
    repeat(once, 1);
    const std::size_t bytesPerCopy = textSize(once) - bytesBefore;
    FlightRoute largest(route);
    repeat(largest, static_cast<int>((Corvane::Navigation::RouteFileCheck::maximumBytes - 1 - bytesBefore) /
                                     bytesPerCopy));
    const std::string path = aircraft.pluginPath("routes/LARGEST");
    RouteFile::save(largest, path);
    return path;
}

// CPU time of RouteFile::load, the whole file in one call.
void ReadRouteFile(benchmark::State& state) {
    testkit::TempAircraft aircraft;
    standin::reset(aircraft.config());
    testkit::installSamplePlugin(aircraft);
    const std::string path = writeRouteFile(aircraft, static_cast<FileKind>(state.range(0)));
    double cpuSeconds = 0.0;
    std::size_t legs = 0;
    for (auto _ : state) {
        FlightRoute route(nullptr, nullptr);
        const double start = threadCpuSeconds();
        RouteFile::load(route, path);
        cpuSeconds += threadCpuSeconds() - start;
        legs = route.size();
    }
    state.counters["cpu_ms"] = cpuSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["legs"] = static_cast<double>(legs);
}
BENCHMARK(ReadRouteFile)
    ->ArgName("file")
    ->Arg(CompanyRoute)
    ->Arg(LargestRoute)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// An FMS in cruise; each frame is its update and the CDU's, as the simulator's flight loop and the
// CDU's draw run them, timed in CPU.
struct CruisingFms {
    testkit::TempAircraft aircraft;
    std::unique_ptr<VorlundQ8::FMS> fms;
    VorlundQ8::CarriedOverState carried;

    CruisingFms() {
        startInCruise(aircraft, 35000.0, 210000.0f);
        fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
        fms->init();
        fms->startRunning();
        frame();
    }
    VorlundQ8::FMSPageManager& cdu() { return fms->page_manager_; }
    double frame() {
        const double start = threadCpuSeconds();
        CALLGRIND_TOGGLE_COLLECT;
        fms->update(static_cast<float>(frameSeconds));
        cdu().update();
        CALLGRIND_TOGGLE_COLLECT;
        return threadCpuSeconds() - start;
    }
    // The key's own CPU time.
    double press(void (Corvane::CDU::PageManager::*key)()) {
        const double start = threadCpuSeconds();
        CALLGRIND_TOGGLE_COLLECT;
        (cdu().*key)();
        CALLGRIND_TOGGLE_COLLECT;
        return threadCpuSeconds() - start;
    }
};

// ROUTE REQUEST's key for the file, then the frames until ROUTE LOADED and thirty more: the longest of
// them (the key's included), how many frames the read took, and the longest of the thirty after it.
void RouteRequestFrames(benchmark::State& state) {
    const FileKind kind = static_cast<FileKind>(state.range(0));
    double worstReading = 0.0, worstAfter = 0.0;
    int readingFrames = 0;
    std::size_t legs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CruisingFms cruising;
        writeRouteFile(cruising.aircraft, kind);
        cruising.cdu().gotoPage(VorlundQ8::PageId::RouteRequest);
        // KPDXKOLM, KSEAKGEG, LARGEST: the last listed.
        const auto key = kind == CompanyRoute ? &Corvane::CDU::PageManager::pressLLSK2
                                              : &Corvane::CDU::PageManager::pressLLSK3;
        state.ResumeTiming();

        worstReading = std::max(worstReading, cruising.press(key));
        while (cruising.cdu().currentMessage() != "ROUTE LOADED" && readingFrames < 100000) {
            worstReading = std::max(worstReading, cruising.frame());
            ++readingFrames;
        }
        for (int frame = 0; frame < 30; ++frame)
            worstAfter = std::max(worstAfter, cruising.frame());
        legs = cruising.cdu().routeInSlot(VorlundQ8::RouteSlot::Route1)->size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["worst_reading_frame_ms"] = worstReading * 1e3;
    state.counters["reading_frames"] = readingFrames / runs;
    state.counters["worst_frame_after_ms"] = worstAfter * 1e3;
    state.counters["legs"] = static_cast<double>(legs);
    CALLGRIND_DUMP_STATS_AT(("route request file:" + std::to_string(kind)).c_str());
}
BENCHMARK(RouteRequestFrames)
    ->ArgName("file")
    ->Arg(CompanyRoute)
    ->Arg(LargestRoute)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The largest route loaded on RTE page 1, activated and executed in cruise, and flown from the leg ahead
// of the aircraft: each frame's CPU time over a minute of flight, after a first four-second tick.
void FlyingTheLargestRoute(benchmark::State& state) {
    CruisingFms cruising;
    writeRouteFile(cruising.aircraft, static_cast<FileKind>(state.range(0)));
    FlightRoute& route1 = *cruising.cdu().routeInSlot(VorlundQ8::RouteSlot::Route1);
    RouteFile::load(route1, cruising.aircraft.pluginPath(state.range(0) == LargestRoute ? "routes/LARGEST"
                                                                                        : "routes/KSEAKGEG"));
    route1.setActiveWaypointIndex(static_cast<std::uint32_t>(route1.originIndex() + 1));
    const Waypoint& first = route1.waypoints()[route1.activeWaypointIndex()];
    earth::Point position{first.position().latitude().degrees(), first.position().longitude().degrees()};
    double track = 90.0;
    showAircraft(position, track);
    cruising.frame();
    cruising.cdu().startModification(VorlundQ8::RouteSlot::Route1);
    cruising.cdu().pressExec();
    const auto flown = [&] {
        const double used = cruising.frame();
        track = cruising.fms->lnav_.desired_track_.degrees();
        flyOneFrame(position, track);
        return used;
    };
    for (int i = 0; i < 150; ++i)
        flown();
    std::vector<double> times;
    for (auto _ : state) {
        const double used = flown();
        state.SetIterationTime(used);
        times.push_back(used);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
    state.counters["max_us"] = times.back() * 1e6;
    state.counters["legs"] = route1.size();
    state.counters["guidance_on"] = standin::getInt("sim/operation/override/override_gps");
    CALLGRIND_DUMP_STATS_AT(("flying file:" + std::to_string(state.range(0))).c_str());
}
BENCHMARK(FlyingTheLargestRoute)
    ->ArgName("file")
    ->Arg(CompanyRoute)
    ->Arg(LargestRoute)
    ->Iterations(1800)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
