// The remote CDU server under load on loopback: requests per second and the median and 99th-percentile
// latency of "/cdu.html" with a full screen, from client threads and from 64 clients driven by one
// thread, and the main thread's frame (page update and key poll) with and without that load. Run by
// hand: build/bench/WebCduBench.
#include "ConcurrentClients.h"
#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageBase.h"
#include "cdu/PageManager.h"
#include "standin/Control.h"
#include "tests/kit/LoopbackClient.h"
#include "webcdu/server.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Corvane::CDU;
using Clock = std::chrono::steady_clock;

namespace {

// Rewrites every row of the screen on each update, as a busy page does.
class FullPage : public PageBase {
public:
    using PageBase::PageBase;
    void update(bool) override {
        const Colour colours[] = {Colour::White, Colour::Green, Colour::Cyan, Colour::Magenta, Colour::Amber};
        const std::string row = "ABCDEFGHIJKLMNOPQRSTUVWX";
        for (unsigned line = 0; line < 13; ++line) {
            std::string text = row;
            text[0] = static_cast<char>('0' + (frames_ + line) % 10);
            manager_->writeText(line, Align::Left, text, colours[line % 5],
                                line % 2 ? TextSize::Small : TextSize::Large, 0, 0);
        }
        ++frames_;
    }

private:
    int frames_ = 0;
};

class Manager : public PageManager {
public:
    void show(PageBase* page) { current_page_ = page; }
};

// One process-wide setup: the stand-in, a screen, the key datarefs and a server on a free port.
struct Rig {
    Rig() {
        standin::reset();
        keys = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        manager.show(&page);
        manager.update();
        char folder[] = "/tmp/orlavex-bench-docroot-XXXXXX";
        docroot = ::mkdtemp(folder);
        server = std::make_unique<Quillon::server::server>(Quillon::server::CduHandOver{&manager, keys.get()},
                                                           "127.0.0.1", docroot, "0");
    }
    ~Rig() {
        server.reset();
        ::rmdir(docroot.c_str());
    }
    Manager manager;
    FullPage page{&manager};
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys;
    std::string docroot;
    std::unique_ptr<Quillon::server::server> server;
};

Rig& rig() {
    static Rig instance;
    return instance;
}

double percentile(std::vector<double> values, double fraction);

// The latencies of every client thread of one benchmark run together: the last thread to finish
// reports the run's median and 99th percentile (each counter is summed over the threads).
class RunLatencies {
public:
    void report(benchmark::State& state, const std::vector<double>& latenciesMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        all_.insert(all_.end(), latenciesMs.begin(), latenciesMs.end());
        const bool last = ++finished_ == state.threads();
        state.counters["p50_ms"] = last ? percentile(all_, 0.50) : 0.0;
        state.counters["p99_ms"] = last ? percentile(all_, 0.99) : 0.0;
        if (last) {
            all_.clear();
            finished_ = 0;
        }
    }

private:
    std::mutex mutex_;
    std::vector<double> all_;
    int finished_ = 0;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

void BM_CduScreenRequests(benchmark::State& state) {
    const unsigned short port = rig().server->port();
    std::vector<double> latenciesMs;
    size_t failures = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const auto reply = testkit::httpGet(port, "/cdu.html");
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        failures += reply.status != 200;
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    static RunLatencies latencies;
    latencies.report(state, latenciesMs);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_CduScreenRequests)->Threads(1)->Threads(4)->Threads(8)->Threads(64)->UseRealTime()->MinTime(2.0);

// 64 clients at once, all driven from one thread (ConcurrentClients.h): without an argument each asks
// again as soon as it has its reply; with one, together they ask that many times a second, as browsers
// refreshing the screen do, and a request's latency counts from when it was due.
void BM_SixtyFourClients(benchmark::State& state) {
    constexpr size_t clients = 64;
    const auto interval =
        state.range(0) == 0
            ? ConcurrentClients::Clock::duration::zero()
            : std::chrono::duration_cast<ConcurrentClients::Clock::duration>(std::chrono::duration<double>(
                  static_cast<double>(clients) / static_cast<double>(state.range(0))));
    ConcurrentClients load(rig().server->port(), "/cdu.html", clients, interval);
    std::vector<double> latenciesMs;
    size_t failures = 0;
    for (auto _ : state) {
        const ConcurrentClients::Completed completed = load.next();
        latenciesMs.push_back(completed.latencyMs);
        failures += completed.status != 200;
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["p50_ms"] = percentile(latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_SixtyFourClients)->Arg(0)->Arg(10000)->Arg(14000)->UseRealTime()->MinTime(3.0);

// The main thread's share of the remote CDU: a full page update and the key poll; with the argument
// 1, four clients ask for the screen without pause meanwhile.
void BM_MainThreadFrame(benchmark::State& state) {
    Rig& r = rig();
    std::atomic<bool> stop{false};
    std::atomic<long> served{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < (state.range(0) ? 4 : 0); ++c)
        clients.emplace_back([&] {
            while (!stop)
                served += testkit::httpGet(r.server->port(), "/cdu.html").status == 200;
        });
    std::vector<double> framesUs;
    for (auto _ : state) {
        const auto started = Clock::now();
        r.manager.update();
        r.keys->poll(r.manager);
        framesUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    stop = true;
    for (auto& client : clients)
        client.join();
    state.counters["p99_frame_us"] = percentile(framesUs, 0.99);
    state.counters["screens_served"] = static_cast<double>(served.load());
}
BENCHMARK(BM_MainThreadFrame)->Arg(0)->Arg(1)->MinTime(2.0);

} // namespace

// The stand-in's main thread is the one that builds the rig: this one, not a benchmark's thread.
int main(int argc, char** argv) {
    rig();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
