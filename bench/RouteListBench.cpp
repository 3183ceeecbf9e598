// The cost of changing a long list of legs at once: a run of equal neighbours merged into one (a procedure
// of one fix again and again), and every other leg deleted. Run by hand: build/bench/RouteListBench.
// Target: linear in the legs, so that cpu_ns_per_leg stays the same from 10,000 legs to 155,000.
#include "ThreadCpuClock.h"

#include "nav/FlightRoute.h"
#include "nav/Waypoint.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// `legs` legs: all the same fix, or each a fix of its own along a parallel.
void fill(FlightRoute& route, std::size_t legs, bool equal) {
    std::vector<std::unique_ptr<Waypoint>> waypoints;
    for (std::size_t i = 0; i < legs; ++i) {
        const double longitude = equal ? -122.9 : -179.0 + 358.0 * static_cast<double>(i) / legs;
        waypoints.push_back(std::make_unique<Waypoint>(
            equal ? "OLM" : "F" + std::to_string(i), Corvane::Geometry::Angle<1>(47.0 * kRadiansPerDegree),
            Corvane::Geometry::Angle<2>(longitude * kRadiansPerDegree), "", ""));
    }
    route.appendWaypoints(std::move(waypoints));
}

// The CPU time of `change` on a route of `legs` legs filled as `equal` says, and the legs it leaves.
template <class Change> void timeChange(benchmark::State& state, bool equal, Change change) {
    const auto legs = static_cast<std::size_t>(state.range(0));
    double cpuSeconds = 0.0;
    std::size_t left = 0;
    for (auto _ : state) {
        FlightRoute route(nullptr, nullptr);
        fill(route, legs, equal);
        const double start = threadCpuSeconds();
        change(route);
        cpuSeconds += threadCpuSeconds() - start;
        left = route.size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuSeconds / runs * 1e3;
    state.counters["cpu_ns_per_leg"] = cpuSeconds / runs / static_cast<double>(legs) * 1e9;
    state.counters["legs_left"] = static_cast<double>(left);
}

void everyLength(benchmark::internal::Benchmark* run) {
    run->ArgName("legs")->Arg(10000)->Arg(30000)->Arg(60000)->Arg(155000)->Iterations(3)->Unit(
        benchmark::kMillisecond);
}

void MergeEqualNeighbours(benchmark::State& state) {
    timeChange(state, true, [](FlightRoute& route) { route.mergeDuplicates(); });
}
BENCHMARK(MergeEqualNeighbours)->Apply(everyLength);

void DeleteEveryOtherLeg(benchmark::State& state) {
    timeChange(state, false, [](FlightRoute& route) {
        std::vector<bool> doomed(route.size(), false);
        for (std::size_t i = 1; i < doomed.size(); i += 2)
            doomed[i] = true;
        route.deleteWaypoints(doomed);
    });
}
BENCHMARK(DeleteEveryOtherLeg)->Apply(everyLength);

} // namespace

BENCHMARK_MAIN();
