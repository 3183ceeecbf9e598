// The route edit campaign over a fixed set of seeds, in the ordinary suite and under the sanitizers.
// ORLAVEX_ROUTE_EDIT_SEEDS runs others: a count from seed 1 ("300") or a range ("1000-1999");
// ORLAVEX_ROUTE_EDIT_STEPS the steps of each (50 by default).
#include "RouteEditCampaign.h"

#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint64_t kSuiteSeeds = 6;
constexpr std::size_t kSuiteSteps = 50;

std::pair<std::uint64_t, std::uint64_t> seedRange() {
    const char* text = std::getenv("ORLAVEX_ROUTE_EDIT_SEEDS");
    if (text == nullptr || *text == '\0')
        return {1, kSuiteSeeds};
    const std::string seeds = text;
    const std::size_t dash = seeds.find('-');
    if (dash == std::string::npos)
        return {1, std::stoull(seeds)};
    return {std::stoull(seeds.substr(0, dash)), std::stoull(seeds.substr(dash + 1))};
}

std::size_t stepCount() {
    const char* text = std::getenv("ORLAVEX_ROUTE_EDIT_STEPS");
    return text != nullptr && *text != '\0' ? std::stoul(text) : kSuiteSteps;
}

TEST(RouteEditCampaign, EveryEditKeepsTheRulesOfTheRoute) {
    routeedits::Campaign campaign;
    const auto [first, last] = seedRange();
    const std::size_t steps = stepCount();
    int failing = 0;
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        std::string report;
        {
            testkit::CaptureStreams quiet; // the legs that fail to compute say so
            report = campaign.report(seed, steps);
        }
        if (std::getenv("ORLAVEX_ROUTE_EDIT_TRANSCRIPT") != nullptr) {
            std::string transcript;
            {
                testkit::CaptureStreams quiet;
                transcript = campaign.transcript(seed, steps);
            }
            std::printf("seed %llu:\n%s", static_cast<unsigned long long>(seed), transcript.c_str());
        }
        if (!report.empty()) {
            ++failing;
            ADD_FAILURE() << report;
        }
    }
    RecordProperty("failing_seeds", failing);
}

} // namespace
