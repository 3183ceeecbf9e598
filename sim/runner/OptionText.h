// Reading the values of the runner's options: numbers that must be whole and finite, and the
// "SECONDS:WHAT" form of everything the runner does at a time of its clock.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace runner {

// The whole text must be one finite decimal number: digits with a sign, a point and an exponent, no
// blanks, no hexadecimal, no "inf" or "nan".
inline bool toNumber(const std::string& text, double& value) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

inline bool inRange(const std::string& text, double low, double high, double& value) {
    return toNumber(text, value) && value >= low && value <= high;
}

// Latest time of the runner's clock an option may name, in seconds.
constexpr double latestOptionSeconds = 1e7;

// "SECONDS:WHAT": the time (0 to latestOptionSeconds) and what follows the first colon, not empty.
inline bool splitAtSeconds(const std::string& text, double& seconds, std::string& what) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    what = text.substr(colon + 1);
    return inRange(text.substr(0, colon), 0.0, latestOptionSeconds, seconds);
}

} // namespace runner
