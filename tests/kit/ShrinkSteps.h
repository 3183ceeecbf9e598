// A failing sequence of generated steps cut down to the fewest found that still fail: runs of steps left
// out, halves first, then ever smaller runs, each kept out while the rest still fails. `breaksAt` runs a
// sequence and says at which of its steps it failed (none when it did not): the steps after that one go
// as well.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace testkit {

template <class Step>
std::vector<Step>
shrinkSteps(std::vector<Step> steps,
            const std::function<std::optional<std::size_t>(const std::vector<Step>&)>& breaksAt) {
    const std::optional<std::size_t> first = breaksAt(steps);
    if (!first)
        return steps;
    steps.resize(std::min(steps.size(), *first + 1));
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2);;) {
        bool shorter = false;
        for (std::size_t start = 0; start < steps.size();) {
            std::vector<Step> candidate = steps;
            candidate.erase(candidate.begin() + static_cast<long>(start),
                            candidate.begin() + static_cast<long>(std::min(steps.size(), start + chunk)));
            const std::optional<std::size_t> at = candidate.empty() ? std::nullopt : breaksAt(candidate);
            if (at) {
                candidate.resize(std::min(candidate.size(), *at + 1));
                steps = candidate;
                shorter = true;
            } else {
                start += chunk;
            }
        }
        if (!shorter) {
            if (chunk == 1)
                break;
            chunk = std::max<std::size_t>(1, chunk / 2);
        }
    }
    return steps;
}

} // namespace testkit
