// The seeds a generated run takes from an environment variable: a count from seed 1 ("300") or a range
// ("1000-1999"); none when the variable is not set.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

inline std::optional<std::vector<std::uint64_t>> seedsFromEnvironment(const char* variable) {
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    const std::string range = text;
    const std::size_t dash = range.find('-');
    const std::uint64_t first = dash == std::string::npos ? 1 : std::stoull(range.substr(0, dash));
    const std::uint64_t last = std::stoull(dash == std::string::npos ? range : range.substr(dash + 1));
    std::vector<std::uint64_t> all;
    for (std::uint64_t seed = first; seed <= last; ++seed)
        all.push_back(seed);
    return all;
}

} // namespace testkit
