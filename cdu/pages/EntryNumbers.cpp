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

} // namespace VorlundQ8
