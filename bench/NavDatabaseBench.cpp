// Start-up and look-ups of the navigation database on a generated world-size data set.
//   build-*/bench/NavDatabaseBench [--benchmark_filter=...]
// Goals: a warm open in a fresh process at most 3 times the floor (reading and CRC-checking the same
// eight files), a cold open at most 10 times it, and the first look-up of an ident at most 10 us; the
// ratios are printed at the end from the medians of the process's CPU time.
#include "navdb/NavDatabase.h"
#include "navdb/PositionLookups.h"

#include "ThreadCpuClock.h"
#include "WorldGenerator.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared so posix_spawn can hand the child this process's own environment unchanged.
extern char** environ;

namespace fs = boost::filesystem;
using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;
namespace db = Corvane::Database;

namespace {

// ru_maxrss is the high-water mark of the resident set, not the current size, so a value read
// after several benchmarks carries the largest peak of all of them.
double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The generated world in a temporary folder, removed at exit.
class World {
public:
    // Generates the world once: writes the navigation files into navdata, then keeps the first
    // comma-separated field of every Waypoints.txt line as an ident for FindByIdentCold. A line
    // without a comma is kept whole, since find gives npos and substr(0, npos) takes the rest of
    // the line.
    World() {
        // unique_path replaces each % with a random hex digit, so two runs at once get separate
        // folders.
        root_ = fs::temp_directory_path() / fs::unique_path("orlavex-world-%%%%-%%%%");
        fs::create_directories(root_ / "navdata");
        fs::create_directories(root_ / "cache");
        summary_ = worldgen::writeWorld((root_ / "navdata").string());
        std::ifstream waypoints((root_ / "navdata" / "Waypoints.txt").string());
        std::string line;
        while (std::getline(waypoints, line))
            idents_.push_back(line.substr(0, line.find(',')));
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor at exit.
    ~World() {
        boost::system::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // The trailing slash is needed because callers append file names directly, as navdata() +
    // "Waypoints.txt" in ReadAndCrcFloor.
    std::string navdata() const { return (root_ / "navdata/").string(); }
    std::string cache() const { return (root_ / "cache/").string(); }
    // Deleting the four cache files makes the next open build everything from the text files;
    // removing a file that is already gone returns false instead of throwing.
    void removeCaches() const {
        for (const char* name : {"wpcache", "navaidcache", "aptcache", "atscache"})
            fs::remove(root_ / "cache" / name);
    }
    // The same two steps openOnce runs in the child, constructor then buildAllIndexes, so
    // in-process and fresh-process opens measure the same work. Destroying the returned database
    // is the step the benchmarks below treat as writing the caches.
    std::unique_ptr<NavDatabase> open() const {
        auto database = std::make_unique<NavDatabase>(navdata(), cache(), nullptr);
        database->buildAllIndexes();
        return database;
    }
    const worldgen::WorldSummary& summary() const { return summary_; }
    const std::vector<std::string>& idents() const { return idents_; }
    // The centre of every radius look-up, where the generator reports the data is densest.
    LatLonPair densest() const {
        return LatLonPair::fromDegrees(summary_.densestLatitude, summary_.densestLongitude);
    }

private:
    fs::path root_;
    worldgen::WorldSummary summary_;
    std::vector<std::string> idents_;
};

// A function-local static, so the world is generated on the first call and removed by the
// destructor at normal exit. The child started by openInFreshProcess returns from main before
// calling this, so it never generates a world of its own.
World& world() {
    static World instance;
    return instance;
}

// Missing-cache lines would flood the output.
class QuietErrors {
public:
    // rdbuf(nullptr) detaches cerr's buffer, so writes only set badbit and are dropped. The
    // destructor restores the buffer, and clear() resets that badbit; without it, cerr would stay
    // failed after the scope.
    QuietErrors() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() {
        std::cerr.rdbuf(saved_);
        std::cerr.clear();
    }

private:
    std::streambuf* saved_;
};

void report(benchmark::State& state) {
    state.counters["peak_MiB"] = peakMemoryMiB();
}

// CPU time of every thread of the process. The child and the floor are timed this way so their
// ratios compare like with like; FindByIdentCold uses the thread's clock instead.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The steady clock's epoch is arbitrary, so only differences of two readings mean anything.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median CPU seconds of the benchmarks that feed the ratios printed at the end.
std::map<std::string, double>& medians() {
    // Keys are "floor", "warm", "cold" and "first look-up", read by main after all benchmarks have
    // run; a later run under the same key overwrites the earlier one.
    static std::map<std::string, double> instance;
    return instance;
}

// Per-iteration CPU and wall times; the counters give their median and 99th percentile, since the
// machine's load spreads the wall times far more than the CPU times.
class Samples {
public:
    void add(double cpuSeconds, double wallSeconds) {
        cpu_.push_back(cpuSeconds);
        wall_.push_back(wallSeconds);
    }
    // scale turns seconds into the unit, e.g. 1e3 for "ms", while medians() keeps unscaled seconds
    // so main's ratios are unitless. With no samples, for instance when the first iteration is
    // skipped with an error, nothing is reported and main prints no ratio for that name.
    void report(benchmark::State& state, const char* name, double scale, const char* unit) {
        if (cpu_.empty())
            return;
        const std::string suffix(unit);
        state.counters["median_cpu_" + suffix] = median(cpu_) * scale;
        state.counters["p99_cpu_" + suffix] = percentile99(cpu_) * scale;
        state.counters["median_wall_" + suffix] = median(wall_) * scale;
        medians()[name] = median(cpu_);
        ::report(state);
    }

private:
    // Taken by value so sorting leaves the caller's order alone. With an even count it picks the
    // upper middle: 20 samples give index 10, the eleventh smallest.
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    static double percentile99(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        // With 20 samples the index is min(19, 19) = 19, the largest; with 20000 it is 19800.
        return values[std::min(values.size() - 1, values.size() * 99 / 100)];
    }
    std::vector<double> cpu_;
    std::vector<double> wall_;
};

// The argv[1] main looks for to run as the child that opens once and exits.
const char kOpenOnce[] = "--open-once";

// A database opened in a process of its own, as the plugin opens it on an airport load: nothing of
// an earlier open is in its heap. The child measures itself and reports CPU and wall seconds.
bool openInFreshProcess(double& cpuSeconds, double& wallSecondsUsed) {
    // The child's stdout goes to the pipe's write end, and the child closes its copy of the read
    // end.
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string navdata = world().navdata();
    const std::string cache = world().cache();
    // On Linux this path re-executes the running binary. argv is {path, flag, navdata, cache},
    // matching main's argc == 4 check.
    char self[] = "/proc/self/exe";
    std::string flag = kOpenOnce;
    // posix_spawn wants non-const char*; std::string::data() is non-const from C++17.
    char* arguments[] = {self, flag.data(), const_cast<char*>(navdata.c_str()),
                         const_cast<char*>(cache.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading, so read sees end of file once the child
    // exits. If the spawn failed, no write end remains and the loop ends at once.
    close(out[1]);
    std::string reply;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    // The spawn result is tested first, so waitpid is never called on a child that was not
    // started. Any abnormal or nonzero exit, or fewer than two parsed numbers, yields false.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(reply.c_str(), "%lf %lf", &cpuSeconds, &wallSecondsUsed) == 2;
}

// The child's side of openInFreshProcess.
int openOnce(const std::string& navdata, const std::string& cache) {
    // Timing starts inside the child, so exec and loading the binary are left out. The printout
    // comes before the database is destroyed, so whatever its destruction writes is not counted.
    QuietErrors quiet;
    const double cpuStart = processCpuSeconds();
    const double wallStart = wallSeconds();
    auto database = std::make_unique<NavDatabase>(navdata, cache, nullptr);
    database->buildAllIndexes();
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = wallSeconds() - wallStart;
    std::printf("%.9f %.9f\n", cpu, wall);
    std::fflush(stdout);
    return 0;
}

// The floor of a warm open: each of the eight files it reads (text files and caches) read once into
// a buffer of its size and CRC-checked with zlib.
std::uint32_t readAndCrc(const std::string& path) {
    // An unopenable file yields 0, which leaves the XOR total unchanged.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    struct stat status {};
    fstat(descriptor, &status);
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::size_t done = 0;
    // The loop handles short reads and stops at end of file or an error; the CRC covers only the
    // bytes actually read.
    for (ssize_t got; done < size && (got = ::read(descriptor, bytes.get() + done, size - done)) > 0;)
        done += static_cast<std::size_t>(got);
    ::close(descriptor);
    return static_cast<std::uint32_t>(crc32(0L, bytes.get(), static_cast<uInt>(done)));
}

void ReadAndCrcFloor(benchmark::State& state) {
    QuietErrors quiet;
    // One open and close puts the four cache files in place before they are listed; fs::file_size
    // below throws for a file that does not exist.
    world().open().reset(); // caches in place
    std::vector<std::string> files;
    for (const char* name : {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt"})
        files.push_back(world().navdata() + name);
    for (const char* name : {"wpcache", "navaidcache", "aptcache", "atscache"})
        files.push_back(world().cache() + name);
    std::uintmax_t bytes = 0;
    for (const std::string& file : files)
        bytes += fs::file_size(file);
    Samples samples;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const double wallStart = wallSeconds();
        std::uint32_t all = 0;
        for (const std::string& file : files)
            all ^= readAndCrc(file);
        benchmark::DoNotOptimize(all);
        samples.add(processCpuSeconds() - cpuStart, wallSeconds() - wallStart);
    }
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    samples.report(state, "floor", 1e3, "ms");
}

// Opens in a fresh process on each iteration, with the caches in place (warm) or removed first (cold).
void StartFreshProcess(benchmark::State& state, bool warm) {
    QuietErrors quiet;
    if (warm)
        world().open().reset(); // caches in place
    Samples samples;
    for (auto _ : state) {
        // Cold runs delete the caches before each child, so every child builds them again.
        if (!warm)
            world().removeCaches();
        double cpu = 0.0;
        double wall = 0.0;
        if (!openInFreshProcess(cpu, wall)) {
            // The loop has to be left after SkipWithError; break does that.
            state.SkipWithError("the child process failed");
            break;
        }
        // Manual time is the child's own wall time, so spawning, exiting and waiting stay out of
        // it.
        state.SetIterationTime(wall);
        samples.add(cpu, wall);
    }
    samples.report(state, warm ? "warm" : "cold", 1e3, "ms");
}

void WarmStartFreshProcess(benchmark::State& state) {
    StartFreshProcess(state, true);
}
void ColdStartFreshProcess(benchmark::State& state) {
    StartFreshProcess(state, false);
}

// In-process cold open: removing the caches and destroying the database are paused, so only the
// build from the text files is timed, in a heap that earlier iterations have already used.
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

// The reverse of WarmStart: the open is paused and only the destruction is timed.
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
    Samples samples;
    for (auto _ : state) {
        found.clear();
        // Thread CPU time, so only this thread's work on the look-up counts.
        const double cpuStart = threadCpuSeconds();
        const double wallStart = wallSeconds();
        // A different ident each time: read from the file on this first look-up.
        database->findWaypoints(world().idents()[next], found);
        samples.add(threadCpuSeconds() - cpuStart, wallSeconds() - wallStart);
        // 7919 is prime, so the walk visits every index before repeating whenever the ident count
        // is not a multiple of it; with 100000 idents, all 20000 iterations look up different
        // idents.
        next = (next + 7919) % world().idents().size();
        benchmark::DoNotOptimize(found.data());
    }
    samples.report(state, "first look-up", 1e6, "us");
}

void FindByIdentWarm(benchmark::State& state) {
    QuietErrors quiet;
    auto database = world().open();
    const std::string& ident = world().summary().sampleWaypoint;
    std::vector<Waypoint> found;
    // An untimed first look-up, so every timed one is warm.
    database->findWaypoints(ident, found);
    for (auto _ : state) {
        found.clear();
        database->findWaypoints(ident, found);
        benchmark::DoNotOptimize(found.data());
    }
    // Counts the results of the last look-up only.
    state.counters["records"] = static_cast<double>(found.size());
    report(state);
}

// Matches the radius functions' signature, so each database function becomes its own template
// instantiation and benchmark.
template <class T> using RadiusLookUp = int (*)(NavDatabase&, const LatLonPair&, double, std::vector<T>&);

// Warm: the area's cells were read before the timed look-ups.
template <class T, RadiusLookUp<T> lookUp> void WithinRadiusWarm(benchmark::State& state) {
    QuietErrors quiet;
    // Static, so each instantiation opens one database on its first run and shares it across its
    // three radii: cells read at 50 NM are already loaded at 200 and 640.
    static std::unique_ptr<NavDatabase> database = world().open();
    // The Arg value in nautical miles: 50, 200 or 640.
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
        // A new database for each iteration, opened while paused, so the single timed look-up is
        // always its first.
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

// Fixed iteration counts bound the slow benchmarks' run time; the fresh-process ones report the
// child's wall seconds as manual time.
BENCHMARK(ReadAndCrcFloor)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WarmStartFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();
BENCHMARK(ColdStartFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WarmStart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CacheWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindByIdentCold)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(FindByIdentWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(WithinRadiusWarm<Waypoint, db::waypointsWithinRadius>)
    ->Name("WaypointsWithinRadiusWarm")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusWarm<Navaid, db::navaidsWithinRadius>)
    ->Name("NavaidsWithinRadiusWarm")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusWarm<Airport, db::airportsWithinRadius>)
    ->Name("AirportsWithinRadiusWarm")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WithinRadiusCold<Waypoint, db::waypointsWithinRadius>)
    ->Name("WaypointsWithinRadiusCold")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(WithinRadiusCold<Navaid, db::navaidsWithinRadius>)
    ->Name("NavaidsWithinRadiusCold")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(WithinRadiusCold<Airport, db::airportsWithinRadius>)
    ->Name("AirportsWithinRadiusCold")
    ->Arg(50)
    ->Arg(200)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    // The child mode is checked before benchmark::Initialize, which would otherwise report the
    // flag as unrecognized.
    if (argc == 4 && std::strcmp(argv[1], kOpenOnce) == 0)
        return openOnce(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The first call to world() generates the data before any benchmark runs.
    const worldgen::WorldSummary& summary = world().summary();
    std::printf("world: %d waypoints, %d navaids, %d airports with %d runways, %d airways with %d segments\n",
                summary.waypoints, summary.navaids, summary.airports, summary.runways, summary.airways,
                summary.airwaySegments);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& measured = medians();
    // Ratios are printed only when the floor and the open both ran. For example, a floor median of
    // 40 ms and a warm median of 100 ms prints 2.50.
    if (measured.count("floor")) {
        const double floor = measured.at("floor");
        for (const char* name : {"warm", "cold"})
            if (measured.count(name))
                std::printf("%s open / floor (median CPU): %.2f\n", name, measured.at(name) / floor);
    }
    if (measured.count("first look-up"))
        std::printf("first look-up of an ident (median CPU): %.2f us\n", measured.at("first look-up") * 1e6);
    // This peak includes generating the world and every benchmark that ran.
    std::printf("peak memory of the process: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
