// Scratchpad entries read as the pages' scanf conversions read them ("%d", "%f", "%c%f", "%d/%d" ...):
// blanks skipped, a sign allowed, the leading items taken. An entry counts only when every item is
// filled and every number is finite, so "NAN" and "INF" are never taken for numbers. Conversions of
// integers carry a width of at most nine digits, so that the number always fits an int.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace VorlundQ8 {

namespace detail {
template <class Field> bool isFiniteField(const Field* field) {
    if constexpr (std::is_floating_point_v<Field>)
        return std::isfinite(*field);
    else
        return true;
}
} // namespace detail

// True when `format` fills all of `fields` from `text` and no floating field is NaN or infinite.
template <class... Fields> bool scanEntry(const std::string& text, const char* format, Fields*... fields) {
    const int filled = std::sscanf(text.c_str(), format, fields...);
    return filled == static_cast<int>(sizeof...(Fields)) && (detail::isFiniteField(fields) && ...);
}

} // namespace VorlundQ8
