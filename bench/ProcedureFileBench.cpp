// Procedure files: the CPU time and the memory of reading one airport's procedure file, and the longest
// frame the DEPARTURES page of that airport waits while the file is read. Run by hand:
// build/bench/ProcedureFileBench. Targets: 1 MiB of procedures in at most 30 ms of CPU and 10 MB of
// memory (kept after the read, and at the peak during it); a file of blank lines costs what reading it
// costs; no frame above 50 ms of CPU for any file up to the 8 MiB limit.
//
// The files: the sample KSEA procedures repeated under new names up to 1 MiB (file:0), and up to just
// under 8 MiB (file:1); the sample file padded to just under 8 MiB with blank lines (file:2) and with
// lines that are no header (file:3), which should cost what reading them costs (ReadBytesOnly). Last, the
// key that chooses a departure of one fix repeated as many times as a procedure may have legs, which the
// route merges into one: at most 20 ms of CPU, as the frames after it.
#include "ThreadCpuClock.h"
#include "cdu/pages/PageDeparture.h"
#include "tests/kit/CduPageOf.h"

#include "cdu/pages/PageDeparture.h"
#include "core/FMS.h"
#include "nav/MagneticVariation.h"
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureParser.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Every allocation of the program counted, so that the memory a read keeps and its peak are measured.
namespace {
std::atomic<std::size_t> allocatedBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* countedAllocation(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    const std::size_t now = allocatedBytes += malloc_usable_size(memory);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return memory;
}

void countedRelease(void* memory) noexcept {
    if (memory == nullptr)
        return;
    allocatedBytes -= malloc_usable_size(memory);
    std::free(memory);
}
} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void operator delete(void* memory) noexcept {
    countedRelease(memory);
}
void operator delete[](void* memory) noexcept {
    countedRelease(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    countedRelease(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    countedRelease(memory);
}

namespace {

using Corvane::Database::NavDatabase;
using Corvane::Database::ProcedureParser;

constexpr std::size_t kMiB = std::size_t(1) << 20;
// Just under the limit a procedure file may have.
constexpr std::size_t kLargestFile = ProcedureParser::kMaxFileBytes - 1;

enum FileKind { Procedures1MiB, Procedures8MiB, BlankLines8MiB, UnknownLines8MiB };

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample file's blocks again and again, every procedure name (field 1 of a header) followed by the
// copy's number, up to `bytes`: whole copies only.
std::string repeatedProcedures(const std::string& sample, std::size_t bytes) {
    std::vector<std::string> lines;
    std::istringstream in(sample);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string file;
    for (int copy = 0;; ++copy) {
        std::string text;
        char number[8];
        std::snprintf(number, sizeof number, "%04d", copy % 10000);
        for (const std::string& line : lines) {
            const bool header = line.rfind("SID,", 0) == 0 || line.rfind("STAR,", 0) == 0 ||
                                line.rfind("APPTR,", 0) == 0 || line.rfind("FINAL,", 0) == 0;
            const std::size_t nameEnd = header ? line.find(',', line.find(',') + 1) : std::string::npos;
            text +=
                nameEnd == std::string::npos ? line : line.substr(0, nameEnd) + number + line.substr(nameEnd);
            text += '\n';
        }
        text += '\n'; // the sample's last block ends with the file
        if (file.size() + text.size() > bytes)
            return file;
        file += text;
    }
}

std::string fileOf(FileKind kind, const std::string& sample) {
    switch (kind) {
    case Procedures1MiB:
        return repeatedProcedures(sample, kMiB);
    case Procedures8MiB:
        return repeatedProcedures(sample, kLargestFile);
    case BlankLines8MiB:
        return sample + std::string(kLargestFile - sample.size(), '\n');
    case UnknownLines8MiB: {
        // Lines that are no header, between the blocks: passed over.
        const std::string unknown = "; a line that is no header, passed over\n";
        std::string file = sample + "\n";
        while (file.size() + unknown.size() <= kLargestFile)
            file += unknown;
        return file;
    }
    }
    return {};
}

// The sample aircraft with the procedure file of the kind as KSEA's.
struct AircraftWithProcedures {
    testkit::TempAircraft aircraft;
    std::size_t fileBytes = 0;
    explicit AircraftWithProcedures(FileKind kind) {
        standin::reset(aircraft.config());
        testkit::installSamplePlugin(aircraft);
        const std::string path = aircraft.pluginPath("navdata/Proc/KSEA.txt");
        const std::string file = fileOf(kind, readFile(path));
        fileBytes = file.size();
        aircraft.write("navdata/Proc/KSEA.txt", file);
    }
    std::string navdata() const { return aircraft.pluginPath("navdata/"); }
    std::string cache() const { return aircraft.pluginPath("cache/"); }
    std::string magneticModel() const { return aircraft.pluginPath("Resources/WMM2005.cof"); }
};

// CPU time and memory of NavDatabase::loadProcedures, the read that a page's first query makes.
void ReadProcedureFile(benchmark::State& state) {
    const FileKind kind = static_cast<FileKind>(state.range(0));
    AircraftWithProcedures folder(kind);
    Corvane::Navigation::MagneticVariation model(folder.magneticModel());
    double cpuSeconds = 0.0;
    double keptBytes = 0.0;
    double peakAboveStart = 0.0;
    std::size_t procedures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<NavDatabase>(folder.navdata(), folder.cache(), &model);
        database->buildAllIndexes();
        // The navaids the file names, read from their file once as any earlier look-up would have.
        std::vector<Corvane::Navigation::Navaid> warm;
        database->findNavaids("SEA", warm);
        state.ResumeTiming();

        const std::size_t before = allocatedBytes.load();
        peakBytes = before;
        const double start = threadCpuSeconds();
        const bool loaded = database->loadProcedures("KSEA");
        cpuSeconds += threadCpuSeconds() - start;
        keptBytes += static_cast<double>(allocatedBytes.load() - before);
        peakAboveStart += static_cast<double>(peakBytes.load() - before);
        if (!loaded)
            state.SkipWithError("the file was refused");

        state.PauseTiming();
        std::vector<Corvane::Navigation::StandardRoute<0>> sids;
        procedures = static_cast<std::size_t>(database->getSids("KSEA", sids));
        database.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["file_MiB"] = static_cast<double>(folder.fileBytes) / kMiB;
    state.counters["cpu_ms"] = cpuSeconds / runs * 1e3;
    state.counters["kept_MB"] = keptBytes / runs / 1e6;
    state.counters["peak_MB"] = peakAboveStart / runs / 1e6;
    state.counters["sids"] = static_cast<double>(procedures);
}
// Every kind of file.
void everyFile(benchmark::internal::Benchmark* run) {
    run->ArgName("file");
    for (FileKind kind : {Procedures1MiB, BlankLines8MiB, UnknownLines8MiB, Procedures8MiB})
        run->Arg(kind);
    run->Unit(benchmark::kMillisecond);
}
BENCHMARK(ReadProcedureFile)->Apply(everyFile)->Iterations(10);

// What reading the file costs, for the files of blank and unknown lines: its bytes read into memory
// 64 KiB at a time, as the parser reads them.
void ReadBytesOnly(benchmark::State& state) {
    AircraftWithProcedures folder(static_cast<FileKind>(state.range(0)));
    const std::string path = folder.aircraft.pluginPath("navdata/Proc/KSEA.txt");
    double cpuSeconds = 0.0;
    std::string window(64u << 10, '\0');
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::size_t bytes = 0;
        for (std::size_t got; (got = std::fread(&window[0], 1, window.size(), file)) > 0;)
            bytes += got;
        std::fclose(file);
        cpuSeconds += threadCpuSeconds() - start;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_MiB"] = static_cast<double>(folder.fileBytes) / kMiB;
    state.counters["cpu_ms"] = cpuSeconds / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(ReadBytesOnly)
    ->ArgName("file")
    ->Arg(BlankLines8MiB)
    ->Arg(UnknownLines8MiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The DEPARTURES page of KSEA shown, frame after frame (the FMS update and the page's, as the
// simulator's flight loop and the CDU's draw run them) until the SIDs are listed: the longest frame, in
// CPU time of the main thread.
void DeparturesPageFrames(benchmark::State& state) {
    const FileKind kind = static_cast<FileKind>(state.range(0));
    AircraftWithProcedures folder(kind);
    standin::setInt("sim/operation/prefs/startup_running", 1);
    double worstSeconds = 0.0;
    double worstWallSeconds = 0.0;
    double totalSeconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VorlundQ8::CarriedOverState carried;
        auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
        fms->init();
        fms->startRunning();
        VorlundQ8::FMSPageManager& manager = fms->page_manager_;
        std::vector<Corvane::Navigation::Airport> airports;
        fms->nav_database_.findAirports("KSEA", airports);
        manager.routeInSlot(VorlundQ8::RouteSlot::Route1)->insertOrigin(airports.at(0));
        fms->update(1.0f / 30.0f);
        manager.update();
        state.ResumeTiming();

        // A frame's CPU time on this thread: what it takes of the simulator's main thread, whatever else
        // the machine runs meanwhile (the wall time of the worst frame beside it).
        const auto measured = [&](const auto& work) {
            const auto wallStart = std::chrono::steady_clock::now();
            const double start = threadCpuSeconds();
            work();
            const double seconds = threadCpuSeconds() - start;
            worstSeconds = std::max(worstSeconds, seconds);
            worstWallSeconds =
                std::max(worstWallSeconds,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
            return seconds;
        };
        const auto frame = [&] {
            totalSeconds += measured([&] {
                fms->update(1.0f / 30.0f);
                manager.update();
            });
            ++frames;
        };
        // The key that opens the page, and the frames that follow it.
        measured([&] {
            manager.gotoPage(VorlundQ8::PageId::DepArrIndex);
            manager.pressLLSK1();
        });
        const auto& page =
            testkit::cduPageOf<VorlundQ8::PageDeparture>(manager, VorlundQ8::PageId::Departures);
        do
            frame();
        while (page.sidCount() == 0 && frames < 100000);

        state.PauseTiming();
        fms.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["file_MiB"] = static_cast<double>(folder.fileBytes) / kMiB;
    state.counters["worst_frame_ms"] = worstSeconds * 1e3;
    state.counters["worst_frame_wall_ms"] = worstWallSeconds * 1e3;
    state.counters["frames"] = frames / runs;
    state.counters["until_listed_ms"] = totalSeconds / runs * 1e3;
}
BENCHMARK(DeparturesPageFrames)->Apply(everyFile)->Iterations(1);

// A departure of one fix again and again, as many legs as a procedure may have (a file with more fails):
// the CPU time of the DEPARTURES key that chooses it, which puts its legs into the route and merges them
// into one, and the longest of the thirty frames after it.
void ChoosingADepartureOfEqualLegs(benchmark::State& state) {
    testkit::TempAircraft aircraft;
    standin::reset(aircraft.config());
    testkit::installSamplePlugin(aircraft);
    const std::string leg = "TF,OLM,46.971500,-122.902300,0,OLM,,,,,0,0,0,0,0,,0,0\n";
    std::string file = readFile(aircraft.pluginPath("navdata/Proc/KSEA.txt")) + "\nSID,ZREPEAT,ALL,2\n";
    const std::size_t legs = ProcedureParser::kMaxLegsPerBlock;
    for (std::size_t i = 0; i < legs; ++i)
        file += leg;
    aircraft.write("navdata/Proc/KSEA.txt", file);
    standin::setInt("sim/operation/prefs/startup_running", 1);
    double keySeconds = 0.0, worstAfter = 0.0;
    std::size_t routeLegs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VorlundQ8::CarriedOverState carried;
        auto fms = std::make_unique<VorlundQ8::FMS>(11550, carried);
        fms->init();
        fms->startRunning();
        VorlundQ8::FMSPageManager& manager = fms->page_manager_;
        std::vector<Corvane::Navigation::Airport> airports;
        fms->nav_database_.findAirports("KSEA", airports);
        Corvane::Navigation::FlightRoute& route = *manager.routeInSlot(VorlundQ8::RouteSlot::Route1);
        route.insertOrigin(airports.at(0));
        const auto frame = [&] {
            const double start = threadCpuSeconds();
            fms->update(1.0f / 30.0f);
            manager.update();
            return threadCpuSeconds() - start;
        };
        manager.gotoPage(VorlundQ8::PageId::DepArrIndex);
        manager.pressLLSK1();
        const auto& page =
            testkit::cduPageOf<VorlundQ8::PageDeparture>(manager, VorlundQ8::PageId::Departures);
        for (int i = 0; i < 100000 && page.sidCount() == 0; ++i)
            frame();
        // A runway first, as the page asks: 16C, for which the sample's SEA3 and this departure are listed,
        // this one last.
        manager.pressRLSK1();
        frame();
        const int last = static_cast<int>(page.sidCount()) - 1;
        manager.showPage(
            {VorlundQ8::PageId::Departures, last / VorlundQ8::ProcedurePage::kProceduresPerPage});
        frame();
        const auto key = std::array{
            &Corvane::CDU::PageManager::pressLLSK1, &Corvane::CDU::PageManager::pressLLSK2,
            &Corvane::CDU::PageManager::pressLLSK3, &Corvane::CDU::PageManager::pressLLSK4,
            &Corvane::CDU::PageManager::pressLLSK5}[last % VorlundQ8::ProcedurePage::kProceduresPerPage];
        state.ResumeTiming();

        const double start = threadCpuSeconds();
        (manager.*key)();
        keySeconds += threadCpuSeconds() - start;
        for (int i = 0; i < 30; ++i)
            worstAfter = std::max(worstAfter, frame());
        routeLegs = route.size();
        const bool chosen = route.sidId() == "ZREPEAT";
        state.PauseTiming();
        if (!chosen)
            std::fprintf(stderr, "not chosen: %s, %zu SIDs listed\n", manager.currentMessage().c_str(),
                         page.sidCount());
        fms.reset();
        state.ResumeTiming();
        if (!chosen)
            state.SkipWithError("the departure was not chosen");
    }
    state.counters["departure_legs"] = static_cast<double>(legs);
    state.counters["key_cpu_ms"] = keySeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["worst_frame_after_ms"] = worstAfter * 1e3;
    state.counters["route_legs"] = static_cast<double>(routeLegs);
}
BENCHMARK(ChoosingADepartureOfEqualLegs)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
