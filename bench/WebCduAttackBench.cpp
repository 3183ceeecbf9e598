// The remote CDU's legitimate clients while others attack it, on loopback with the plugin's limits
// (64 connections, four I/O threads, 10 s to send a head): ten browser-like clients each ask for
// "/cdu.html" five times a second, as the page does, and the figures are the share of their requests
// closed unanswered and the latency's median and 99th percentile (from when a request was due).
// Attacks (AttackClients.h): 1,000 idle connections, 200 slowloris, and those two with 100 flooding
// requesters at once. The attackers connect from 127.0.0.1, the legitimate clients' own address (one
// machine, or many behind one address), from 127.0.0.2 (another machine of the network) or each from
// an address of its own (as many machines); and idle connections from many addresses with slowloris
// from the clients' own.
// Run by hand: build/bench/WebCduAttackBench (a few minutes).
#include "AttackClients.h"
#include "ConcurrentClients.h"
#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageManager.h"
#include "standin/Control.h"
#include "webcdu/server.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Corvane::CDU;
using namespace std::chrono_literals;

namespace {

struct Rig {
    Rig() {
        standin::reset();
        keys = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        for (unsigned row = 0; row < PageManager::rowCount; ++row)
            manager.writeText(row, Align::Left, "ABCDEFGHIJKLMNOPQRSTUVWX", Colour::Green, TextSize::Large, 0,
                              0);
        char folder[] = "/tmp/orlavex-bench-docroot-XXXXXX";
        docroot = ::mkdtemp(folder);
    }
    ~Rig() { ::rmdir(docroot.c_str()); }
    PageManager manager;
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys;
    std::string docroot;
};

Rig& rig() {
    static Rig instance;
    return instance;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

struct Group {
    AttackClients::Counts counts;
    const char* source;
};
const char* const own = "127.0.0.1";
const char* const other = "127.0.0.2";
const char* const many = AttackClients::manyAddresses;
const AttackClients::Counts idle{1000, 0, 0};
const AttackClients::Counts slowloris{0, 200, 0};
const AttackClients::Counts all{1000, 200, 100};

struct Mix {
    const char* name;
    std::vector<Group> groups;
};
const std::vector<Mix>& mixes() {
    static const std::vector<Mix> table = {
        {"none", {}},
        {"idle/own", {{idle, own}}},
        {"idle/other", {{idle, other}}},
        {"idle/many", {{idle, many}}},
        {"slowloris/own", {{slowloris, own}}},
        {"slowloris/other", {{slowloris, other}}},
        {"slowloris/many", {{slowloris, many}}},
        {"all/own", {{all, own}}},
        {"all/other", {{all, other}}},
        {"all/many", {{all, many}}},
        {"idle-many+slowloris-own", {{idle, many}, {slowloris, own}}},
    };
    return table;
}

// Argument: the mix's index.
void BM_LegitimateClientsUnderAttack(benchmark::State& state) {
    const Mix& mix = mixes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(mix.name);
    Quillon::server::server server(Quillon::server::CduHandOver{&rig().manager, rig().keys.get()},
                                   "127.0.0.1", rig().docroot, "0");
    std::vector<std::unique_ptr<AttackClients>> attackers;
    for (const Group& group : mix.groups)
        attackers.push_back(std::make_unique<AttackClients>(server.port(), group.source, group.counts));
    // The slowloris need their first bytes out, the idle ones the server's connections filled.
    if (!attackers.empty())
        std::this_thread::sleep_for(3s);
    const auto attackerConnections = [&] {
        size_t opened = 0;
        for (const auto& group : attackers)
            opened += group->connectionsOpened();
        return opened;
    };
    const size_t attackersOpenedBefore = attackerConnections();
    ConcurrentClients legitimate(server.port(), "/cdu.html", 10, 200ms);
    std::vector<double> latenciesMs;
    size_t unanswered = 0;
    size_t refused = 0;
    size_t unconnected = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const ConcurrentClients::Completed completed = legitimate.next();
        latenciesMs.push_back(completed.latencyMs);
        unanswered += completed.status == 0;
        unconnected += !completed.connected;
        refused += completed.status != 0 && completed.status != 200;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["unanswered_%"] =
        100.0 * static_cast<double>(unanswered) / static_cast<double>(latenciesMs.size());
    state.counters["not_200"] = static_cast<double>(refused);
    state.counters["no_connection"] = static_cast<double>(unconnected);
    state.counters["p50_ms"] = percentile(latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
    state.counters["attacker_conn/s"] =
        static_cast<double>(attackerConnections() - attackersOpenedBefore) / seconds;
}
BENCHMARK(BM_LegitimateClientsUnderAttack)
    ->ArgName("mix")
    ->DenseRange(0, 10)
    ->Iterations(1500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The attackers hold well over a thousand sockets.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    rig();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
