// Start-up and look-ups of the navigation database on a generated world-size data set.
//   build-*/bench/NavDatabaseBench [--benchmark_filter=...]
#include "navdb/NavDatabase.h"
#include "navdb/PositionLookups.h"

#include "WorldGenerator.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sys/resource.h>

namespace fs = boost::filesystem;
using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;
namespace db = Corvane::Database;

namespace {

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The generated world in a temporary folder, removed at exit.
class World {
public:
    World() {
        root_ = fs::temp_directory_path() / fs::unique_path("orlavex-world-%%%%-%%%%");
        fs::create_directories(root_ / "navdata");
        fs::create_directories(root_ / "cache");
        summary_ = worldgen::writeWorld((root_ / "navdata").string());
        std::ifstream waypoints((root_ / "navdata" / "Waypoints.txt").string());
        std::string line;
        while (std::getline(waypoints, line))
            idents_.push_back(line.substr(0, line.find(',')));
    }
    ~World() {
        boost::system::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string navdata() const { return (root_ / "navdata/").string(); }
    std::string cache() const { return (root_ / "cache/").string(); }
    void removeCaches() const {
        for (const char* name : {"wpcache", "navaidcache", "aptcache", "atscache"})
            fs::remove(root_ / "cache" / name);
    }
    std::unique_ptr<NavDatabase> open() const {
        auto database = std::make_unique<NavDatabase>(navdata(), cache(), nullptr);
        database->buildAllIndexes();
        return database;
    }
    const worldgen::WorldSummary& summary() const { return summary_; }
    const std::vector<std::string>& idents() const { return idents_; }
    LatLonPair densest() const { return LatLonPair::fromDegrees(summary_.densestLatitude, summary_.densestLongitude); }

private:
    fs::path root_;
    worldgen::WorldSummary summary_;
    std::vector<std::string> idents_;
};

World& world() {
    static World instance;
    return instance;
}

// Missing-cache lines would flood the output.
class QuietErrors {
public:
    QuietErrors() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() {
        std::cerr.rdbuf(saved_);
        std::cerr.clear();
    }

private:
    std::streambuf* saved_;
};

void report(benchmark::State& state) { state.counters["peak_MiB"] = peakMemoryMiB(); }

void ColdStart(benchmark::State& state) {
    QuietErrors quiet;
    for (auto _ : state) {
        state.PauseTiming();
        world().removeCaches();
        state.ResumeTiming();
        auto database = world().open();
        state.PauseTiming();
        database.reset(); // writes the caches: not part of the start
        state.ResumeTiming();
    }
    report(state);
}

void WarmStart(benchmark::State& state) {
    QuietErrors quiet;
    world().open().reset(); // caches in place
    for (auto _ : state) {
        auto database = world().open();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    report(state);
}

void CacheWrite(benchmark::State& state) {
    QuietErrors quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = world().open();
        state.ResumeTiming();
        database.reset();
    }
    report(state);
}

void FindByIdentCold(benchmark::State& state) {
    QuietErrors quiet;
    auto database = world().open();
    std::size_t next = 0;
    std::vector<Waypoint> found;
    for (auto _ : state) {
        found.clear();
        // A different ident each time: read from the file on this first look-up.
        database->findWaypoints(world().idents()[next], found);
        next = (next + 7919) % world().idents().size();
        benchmark::DoNotOptimize(found.data());
    }
    report(state);
}

void FindByIdentWarm(benchmark::State& state) {
    QuietErrors quiet;
    auto database = world().open();
    const std::string& ident = world().summary().sampleWaypoint;
    std::vector<Waypoint> found;
    database->findWaypoints(ident, found);
    for (auto _ : state) {
        found.clear();
        database->findWaypoints(ident, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["records"] = static_cast<double>(found.size());
    report(state);
}

template <class T>
using RadiusLookUp = int (*)(NavDatabase&, const LatLonPair&, double, std::vector<T>&);

// Warm: the area's cells were read before the timed look-ups.
template <class T, RadiusLookUp<T> lookUp> void WithinRadiusWarm(benchmark::State& state) {
    QuietErrors quiet;
    static std::unique_ptr<NavDatabase> database = world().open();
    const double radiusNm = static_cast<double>(state.range(0));
    std::vector<T> found;
    lookUp(*database, world().densest(), radiusNm, found);
    for (auto _ : state) {
        found.clear();
        lookUp(*database, world().densest(), radiusNm, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["records"] = static_cast<double>(found.size());
    report(state);
}

// Cold: the first look-up in a freshly started database reads the area's records from the files.
template <class T, RadiusLookUp<T> lookUp> void WithinRadiusCold(benchmark::State& state) {
    QuietErrors quiet;
    const double radiusNm = static_cast<double>(state.range(0));
    std::vector<T> found;
    for (auto _ : state) {
        state.PauseTiming();
        found.clear();
        auto database = world().open();
        state.ResumeTiming();
        lookUp(*database, world().densest(), radiusNm, found);
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(found.size());
    report(state);
}

} // namespace

BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WarmStart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CacheWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindByIdentCold)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(FindByIdentWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(WithinRadiusWarm<Waypoint, db::waypointsWithinRadius>)
    ->Name("WaypointsWithinRadiusWarm")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusWarm<Navaid, db::navaidsWithinRadius>)
    ->Name("NavaidsWithinRadiusWarm")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusWarm<Airport, db::airportsWithinRadius>)
    ->Name("AirportsWithinRadiusWarm")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusCold<Waypoint, db::waypointsWithinRadius>)
    ->Name("WaypointsWithinRadiusCold")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WithinRadiusCold<Navaid, db::navaidsWithinRadius>)
    ->Name("NavaidsWithinRadiusCold")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WithinRadiusCold<Airport, db::airportsWithinRadius>)
    ->Name("AirportsWithinRadiusCold")->Arg(50)->Arg(200)->Arg(640)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const worldgen::WorldSummary& summary = world().summary();
    std::printf("world: %d waypoints, %d navaids, %d airports with %d runways, %d airways with %d segments\n",
                summary.waypoints, summary.navaids, summary.airports, summary.runways, summary.airways,
                summary.airwaySegments);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory of the process: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
