#include "cdu/pages/EntryNumbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

std::optional<int> leadingInteger(const std::string& text) {
    int value = 0;
    char following = 0;
    // Nine digits always fit an int; a tenth digit following them means the number does not.
    const int fields = std::sscanf(text.c_str(), "%9d%c", &value, &following);
    if (fields < 1 || (fields == 2 && std::isdigit(static_cast<unsigned char>(following))))
        return std::nullopt;
    return value;
}

std::optional<double> leadingNumber(const std::string& text) {
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Nothing but blanks from `from` on, and nothing but digits, signs and a point before: a crew types no
// exponent.
bool wholeNumberText(const std::string& text, int from) {
    return from >= 0 && text.find_first_not_of(' ', static_cast<std::size_t>(from)) == std::string::npos &&
           text.find_first_not_of(" +-.0123456789") == std::string::npos;
}

} // namespace

std::optional<int> wholeInteger(const std::string& text) {
    int value = 0;
    int consumed = -1;
    if (std::sscanf(text.c_str(), "%9d%n", &value, &consumed) != 1 || !wholeNumberText(text, consumed))
        return std::nullopt;
    return value;
}

std::optional<double> wholeNumber(const std::string& text) {
    double value = 0.0;
    int consumed = -1;
    if (std::sscanf(text.c_str(), "%lf%n", &value, &consumed) != 1 || !std::isfinite(value) ||
        !wholeNumberText(text, consumed))
        return std::nullopt;
    return value;
}

} // namespace VorlundQ8
