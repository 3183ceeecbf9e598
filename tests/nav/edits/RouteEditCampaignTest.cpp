// The route edit campaign over a fixed set of seeds, in the ordinary suite and under the sanitizers,
// and over a thousand seeds of 200 steps in the wide run (route_edit_campaign_wide, label exhaustive).
// ORLAVEX_ROUTE_EDIT_SEEDS runs others: a count from seed 1 ("300") or a range ("1000-1999");
// ORLAVEX_ROUTE_EDIT_STEPS the steps of each (50 by default); ORLAVEX_ROUTE_EDIT_ROUTES=1 shows every
// route's legs after each step of a finding or a transcript.
#include "RouteEditCampaign.h"

#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Between them they take every operation and reach every kind of leg (below). Seed 65 sets a hold's leg
// time, then a new destination takes the arrival's legs out, with no frame between: what the route keeps
// of its last frame must follow the legs taken out.
const std::vector<std::uint64_t> kSuiteSeeds = {4, 6, 9, 34, 65, 86, 118};
constexpr std::size_t kSuiteSteps = 50;

std::vector<std::uint64_t> seeds() {
    const char* text = std::getenv("ORLAVEX_ROUTE_EDIT_SEEDS");
    if (text == nullptr || *text == '\0')
        return kSuiteSeeds;
    const std::string range = text;
    const std::size_t dash = range.find('-');
    const std::uint64_t first = dash == std::string::npos ? 1 : std::stoull(range.substr(0, dash));
    const std::uint64_t last = std::stoull(dash == std::string::npos ? range : range.substr(dash + 1));
    std::vector<std::uint64_t> all;
    for (std::uint64_t seed = first; seed <= last; ++seed)
        all.push_back(seed);
    return all;
}

std::size_t stepCount() {
    const char* text = std::getenv("ORLAVEX_ROUTE_EDIT_STEPS");
    return text != nullptr && *text != '\0' ? std::stoul(text) : kSuiteSteps;
}

TEST(RouteEditCampaign, EveryEditKeepsTheRulesOfTheRoute) {
    routeedits::Campaign campaign;
    const std::size_t steps = stepCount();
    int failing = 0;
    for (std::uint64_t seed : seeds()) {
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

// The suite's seeds are worth their time: between them they take every operation a crew makes, each at
// least once with an effect on the flight, and build routes with every kind of leg.
TEST(RouteEditCampaign, TheSuiteSeedsTakeEveryOperationAndReachEveryKindOfLeg) {
    routeedits::Campaign campaign;
    routeedits::Coverage coverage;
    {
        testkit::CaptureStreams quiet;
        for (std::uint64_t seed : kSuiteSeeds)
            campaign.run(routeedits::Campaign::randomSteps(seed, kSuiteSteps), nullptr, nullptr, &coverage);
    }
    for (const std::string& operation : routeedits::Campaign::operations())
        EXPECT_EQ(coverage.operations.count(operation), 1u) << operation << " never changed the flight";
    for (const char* leg : {"hold", "procedure turn", "arc", "intercept", "course to an altitude",
                            "manual termination", "course to a DME distance", "course to a radial",
                            "course to a distance", "course to a fix", "direct to a fix", "runway"})
        EXPECT_EQ(coverage.legs.count(leg), 1u) << "no route held a leg of the kind " << leg;
}

} // namespace
