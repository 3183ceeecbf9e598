// A seeded campaign of the route edits a crew makes on the sample region (fixes, deletions, direct-tos
// ahead and behind, holds, airways, departures, arrivals and approaches with their transitions,
// diversions, ACTIVATE, EXEC, ERASE and RTE COPY, route files saved and read, sequencing and the aircraft
// moving), through the flight plans, with frames between most of them (a third follow the step before in
// the same frame, as one key makes several edits), and the rules a flight route keeps checked
// after every step:
//  - an edit either completes or leaves the route as it was;
//  - no leg links to a leg the route no longer holds;
//  - with the aircraft still, the legs settle, and the legs from the active one on are what computing them
//    afresh on a copy gives, and what they settle to from any results of their own of an earlier frame.
// A failing sequence is shrunk to the shortest part of it found that still breaks the same rule.
#pragma once

#include "tests/kit/SimTest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace routeedits {

// One step: its kind and numbers drawn from the seed, read against the routes as they are when it runs, so
// that a step still means something once steps before it are left out.
struct Step {
    std::uint32_t kind = 0;
    std::uint32_t a = 0, b = 0, c = 0;
};

// What a run reached: the operations that changed the flight, and the kinds of leg its routes computed.
struct Coverage {
    std::set<std::string> operations;
    std::set<std::string> legs;
};

// A rule a step broke.
struct Finding {
    std::size_t step = 0; // 0-based
    std::string rule;
    std::string detail;
};

// The sample region's navigation data and magnetic model, loaded once for every run.
class SampleWorld;

class Campaign {
public:
    Campaign();
    ~Campaign();

    // The steps from a fresh start; the first rule broken, or none. `log` gets what each step did, and so
    // does `logged` as each step is done, and as each begins with its kind after a NUL character;
    // `coverage` what the run reached.
    std::optional<Finding> run(const std::vector<Step>& steps, std::vector<std::string>* log = nullptr,
                               const std::function<void(const std::string&)>& logged = nullptr,
                               Coverage* coverage = nullptr);
    // The same in a process of its own: a crash there is a finding at the step it happened in. `output`
    // gets what that process wrote.
    std::optional<Finding> runApart(const std::vector<Step>& steps, std::vector<std::string>* log = nullptr,
                                    std::string* output = nullptr);

    // The operations a step can be, by name.
    static std::vector<std::string> operations();
    // `count` steps drawn from `seed`.
    static std::vector<Step> randomSteps(std::uint64_t seed, std::size_t count);
    // The shortest part of `steps` found that still breaks `rule`.
    std::vector<Step> shrink(std::vector<Step> steps, const std::string& rule);
    // A seed's run in words: the failing sequence shrunk, what each step did and the rule it broke; empty
    // when every rule holds.
    std::string report(std::uint64_t seed, std::size_t count);

    // What each step of a seed's run did, one line each, as far as the run goes.
    std::string transcript(std::uint64_t seed, std::size_t count);

private:
    std::unique_ptr<SampleWorld> world_;
    testkit::TempDir output_dir_{"orlavex-route-edits-output"};
};

} // namespace routeedits
