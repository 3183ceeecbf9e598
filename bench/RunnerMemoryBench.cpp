// Peak resident memory of the runner (the stand-in simulator with its OpenGL context, the plugin and
// its FMS) flying the sample aircraft for 300 frames: with the sample navigation data, and with a
// generated world-size data set as the aircraft's navigation data; each first without index caches
// (the indexes are built), then with the caches the first run wrote. Run by hand:
// build/bench/RunnerMemoryBench. Target: at most 250 MB.
#include "WorldGenerator.h"

#include "tests/kit/SamplePlugin.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A temporary sample aircraft with the plugin library in its plugin folder, optionally with the
// world-size navigation data in place of the sample region's.
class RunnerAircraft {
public:
    explicit RunnerAircraft(bool worldNavdata) {
        testkit::installSamplePlugin(aircraft_);
        aircraft_.copyIn(testkit::samplePluginLibrary(), "64/orlavex.xpl");
        if (worldNavdata) {
            boost::filesystem::remove_all(aircraft_.pluginPath("navdata"));
            boost::filesystem::create_directories(aircraft_.pluginPath("navdata"));
            worldgen::writeWorld(aircraft_.pluginPath("navdata"));
        }
    }
    std::string acfPath() const { return aircraft_.acfPath(); }

private:
    testkit::TempAircraft aircraft_;
};

struct RunResult {
    int exitStatus = -1;
    double peakResidentMiB = 0.0;
    double seconds = 0.0;
};

RunResult runRunner(const std::string& acfPath) {
    std::vector<std::string> words = {ORLAVEX_RUNNER, "--aircraft", acfPath, "--frames", "300", "--fast"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.peakResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

RunnerAircraft& aircraftWith(bool worldNavdata) {
    static std::unique_ptr<RunnerAircraft> sample, world;
    std::unique_ptr<RunnerAircraft>& made = worldNavdata ? world : sample;
    if (!made)
        made = std::make_unique<RunnerAircraft>(worldNavdata);
    return *made;
}

// Arguments: world navigation data (0 sample, 1 world); the second run of a data set finds caches.
void RunnerPeakMemory(benchmark::State& state) {
    RunnerAircraft& aircraft = aircraftWith(state.range(0) != 0);
    RunResult result;
    for (auto _ : state) {
        result = runRunner(aircraft.acfPath());
        state.SetIterationTime(result.seconds);
    }
    state.counters["peak_rss_MiB"] = result.peakResidentMiB;
    state.counters["exit_status"] = result.exitStatus;
    if (result.exitStatus != 0)
        state.SkipWithError("the runner failed");
}

} // namespace

BENCHMARK(RunnerPeakMemory)
    ->ArgNames({"world"})
    ->Arg(0)
    ->Arg(0)
    ->Arg(1)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
