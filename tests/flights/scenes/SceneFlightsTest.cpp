// Generated scenes of flights in the air over the sample region (Scene.h), each flown in a process of its
// own (SceneRun.h) and watched on every frame and key by the crew's invariants and the expectations of the
// crew and the physics (tests/kit/flights/SceneExpectations.h). The suite flies a few hundred scenes dealt
// out to shards that run side by side (thinned under the sanitizers); the wide run (scene_flights_wide,
// label exhaustive) and runs by hand take others:
//   ORLAVEX_SCENE_SEEDS=1000-1999    the seeds flown (a count from seed 1, "300", or a range)
//   ORLAVEX_SCENE_STEPS=8            the crew's steps in each scene (4 by default)
//   ORLAVEX_SCENE_SHARDS=1           the shards the seeds are dealt to, one a test (eight by default)
//   ORLAVEX_SCENE_ALL_RULES=1        the rules of faults still open fail too
//   ORLAVEX_SCENE_SHRINK=0           a failing scene is reported as drawn, not shrunk
//   ORLAVEX_SCENE_TRANSCRIPT=1       what the crew did in every scene, failing or not
#include "Scene.h"
#include "SceneRun.h"

#include "tests/kit/SeedRange.h"
#include "tests/kit/flights/CrewInvariants.h"
#include "tests/kit/flights/SceneExpectations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using scenes::Scene;
using scenes::SceneFinding;
using scenes::SceneOutcome;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif
#else
constexpr bool sanitizedBuild = false;
#endif

// Scenes in the suite and the shards that fly them side by side; under the sanitizers, where a scene
// costs several times as much, one in ten.
constexpr int suiteShards = 8;
constexpr int ordinarySuiteScenes = 160;
constexpr int suiteScenes = sanitizedBuild ? ordinarySuiteScenes / 10 : ordinarySuiteScenes;
constexpr std::size_t suiteSteps = 4;

// The rules whose faults are still open, with the fault: their findings are shown, not failed, until the
// fix lands (ORLAVEX_SCENE_ALL_RULES=1 fails them too).
using Expect = testkit::SceneExpectations;
using Crew = testkit::CrewInvariants;
const std::map<std::string, std::string> openFaults = {
    {Expect::predictionsMissing,
     "no predictions level at some cruise altitudes (UNABLE CRZ ALT at the cruise "
     "altitude flown) and in a long climb below FL100"},
    {Expect::unexplained, "a route too short for its cruise altitude loses its predictions in the climb with "
                          "PERF/VNAV UNAVAILABLE alone, no UNABLE CRZ ALT"},
    {Expect::pathAboveInDescent,
     "in the descent a fix of the approach predicted a few hundred feet above the "
     "aircraft under the path"},
    {Crew::topOfClimbAhead,
     "a T/C still ahead of the aircraft in the descent after a cruise altitude change"},
    {Expect::entryRefused, "a cruise altitude below the aircraft refused in cruise"},
    {Expect::stepTooLate, "a step climb offered NOW where its climb and the longer descent just fail to fit"},
    {Expect::descentSpeedEarly,
     "VNAV flies an arrival's speed restriction in the climb far ahead of its fix"},
    {Crew::targetDiffers, "VNAV holds a cruise Mach other than the ECON speed CRZ shows"},
    {Expect::markOffRoute, "a vertical point's mark off the drawn path near a hold or a direct-to"},
    {Expect::etaOffDistance, "ETAs a minute or two from now for fixes over a hundred miles ahead"},
    {Crew::etaBeforeNow, "ALTN's ETAs before the time of day"},
    {Crew::figuresWithoutPredictions, "LEGS keeps the last pass's altitudes when a pass fails"},
    {Crew::figuresDisagree, "HOLD's FIX ETA is not the hold's predicted time"},
    {Crew::activeLegBehind, "a company route loaded over the active route in the air flies from its runway"},
};

std::vector<std::uint64_t> suiteSeeds(int count = suiteScenes) {
    std::vector<std::uint64_t> all;
    for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(count); ++seed)
        all.push_back(seed);
    return all;
}

std::vector<std::uint64_t> seeds() {
    return testkit::seedsFromEnvironment("ORLAVEX_SCENE_SEEDS").value_or(suiteSeeds());
}

std::size_t stepCount() {
    const char* text = std::getenv("ORLAVEX_SCENE_STEPS");
    return text != nullptr && *text != '\0' ? std::stoul(text) : suiteSteps;
}

bool environmentSays(const char* name, bool otherwise) {
    const char* text = std::getenv(name);
    return text == nullptr || *text == '\0' ? otherwise : std::string(text) != "0";
}

int shardCount() {
    const char* text = std::getenv("ORLAVEX_SCENE_SHARDS");
    return text != nullptr && *text != '\0' ? std::max(1, std::stoi(text)) : suiteShards;
}

class SceneFlights : public ::testing::TestWithParam<int> {};

TEST_P(SceneFlights, EveryRuleHoldsInEveryScene) {
    const int shard = GetParam();
    const int shards = shardCount();
    if (shard >= shards)
        GTEST_SKIP() << "the seeds are dealt to " << shards << " shards";
    const bool allRules = environmentSays("ORLAVEX_SCENE_ALL_RULES", false);
    const bool shrink = environmentSays("ORLAVEX_SCENE_SHRINK", true);
    const bool transcript = environmentSays("ORLAVEX_SCENE_TRANSCRIPT", false);
    const auto counts = [&](const SceneFinding& finding) {
        return allRules || openFaults.count(finding.rule) == 0;
    };
    const scenes::ScenePace pace;
    std::map<std::string, int> judged, openFound;
    int flown = 0, failing = 0;
    const std::vector<std::uint64_t> all = seeds();
    for (std::size_t n = static_cast<std::size_t>(shard); n < all.size();
         n += static_cast<std::size_t>(shards)) {
        const Scene scene = scenes::drawScene(all[n], stepCount());
        const SceneOutcome outcome = scenes::flyScene(scene, pace);
        ++flown;
        for (const auto& [rule, count] : outcome.judged)
            judged[rule] += count;
        for (const SceneFinding& finding : outcome.findings)
            if (!counts(finding)) {
                if (openFound[finding.rule]++ == 0)
                    std::printf("open fault (%s): seed %llu: %s: %s: %s\n",
                                openFaults.at(finding.rule).c_str(),
                                static_cast<unsigned long long>(scene.seed), finding.rule.c_str(),
                                finding.subject.c_str(), finding.detail.c_str());
            }
        const std::string report = scenes::reportScene(scene, outcome, counts, pace, shrink);
        if (!report.empty()) {
            ++failing;
            ADD_FAILURE() << report;
        } else if (transcript) {
            std::printf("%s", scenes::describe(scene).c_str());
            for (const std::string& line : outcome.log)
                std::printf("    %s\n", line.c_str());
        }
    }
    std::printf("%d scenes flown, %d failing\n", flown, failing);
    for (const auto& [rule, count] : judged)
        std::printf("  %s: %d judged\n", rule.c_str(), count);
    for (const auto& [rule, count] : openFound)
        std::printf("  %s: found in %d scenes, its fault still open\n", rule.c_str(), count);
    RecordProperty("failing_scenes", failing);
}

INSTANTIATE_TEST_SUITE_P(Shards, SceneFlights, ::testing::Range(0, suiteShards));

// The suite's scenes are worth their time: between them they fly from and to every airport with
// procedures, start in the climb, the cruise and the descent, fly routes down to 60 NM, by departures,
// airways, direct legs, arrivals and approaches, and take every step a crew takes.
TEST(SceneGenerator, TheSuiteScenesTakeEveryAirportStartAndStep) {
    std::set<std::string> airports, steps, shapes, starts;
    double shortestNm = 1e9;
    // Drawn, not flown: the ordinary suite's scenes, also where the sanitizers fly only some of them.
    for (const std::uint64_t seed : suiteSeeds(ordinarySuiteScenes)) {
        const Scene scene = scenes::drawScene(seed, suiteSteps);
        airports.insert(scene.plan.origin);
        airports.insert(scene.plan.destination);
        starts.insert(std::to_string(static_cast<int>(scene.start)));
        shortestNm = std::min(shortestNm, scene.plan.lengthNm);
        for (const scenes::SceneStep& step : scene.steps)
            steps.insert(scenes::stepName(step.kind));
        if (!scene.plan.departure.empty())
            shapes.insert("departure");
        if (!scene.plan.arrival.empty())
            shapes.insert("arrival");
        if (!scene.plan.approach.empty())
            shapes.insert("approach");
        for (const scenes::ViaTo& line : scene.plan.enroute)
            shapes.insert(line.via.empty() ? "direct" : "airway");
        if (scene.cruiseLevelTooHigh)
            shapes.insert("beyond reach");
        if (scene.activatedInFlight)
            shapes.insert("activated in the air");
    }
    EXPECT_EQ(airports.size(), scenes::SampleCatalogue::get().airports().size());
    EXPECT_EQ(starts.size(), 3u);
    EXPECT_LT(shortestNm, 70.0);
    for (const char* shape :
         {"departure", "arrival", "approach", "direct", "airway", "beyond reach", "activated in the air"})
        EXPECT_EQ(shapes.count(shape), 1u) << "no scene with " << shape;
    for (scenes::StepKind kind = scenes::StepKind::FlyOn; kind <= scenes::StepKind::AlternateSelected;
         kind = static_cast<scenes::StepKind>(static_cast<int>(kind) + 1))
        EXPECT_EQ(steps.count(scenes::stepName(kind)), 1u)
            << "no scene takes the step " << scenes::stepName(kind);
}

// A scene is the same scene on every machine: drawn twice from its seed, it reads the same.
TEST(SceneGenerator, ASeedDrawsOneScene) {
    for (const std::uint64_t seed : {1ull, 77ull, 4096ull})
        EXPECT_EQ(scenes::describe(scenes::drawScene(seed, 6)), scenes::describe(scenes::drawScene(seed, 6)));
}

} // namespace
