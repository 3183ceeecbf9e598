// Scratchpad entries read as the pages' scanf conversions read them ("%d", "%f", "%c%f", "%d/%d" ...):
// blanks skipped, a sign allowed. An entry counts only when every item is filled, every number is
// finite, so "NAN" and "INF" are never taken for numbers, and nothing but blanks follows the last item:
// "35X" or "350.5" is no entry of "%d", where the conversion alone would take 35 or 350. Conversions of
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

// True when `format` fills all of `fields` from the whole of `text` and no floating field is NaN or
// infinite.
template <class... Fields> bool scanEntry(const std::string& text, const char* format, Fields*... fields) {
    int consumed = -1;
    const std::string whole = std::string(format) + "%n";
    const int filled = std::sscanf(text.c_str(), whole.c_str(), fields..., &consumed);
    return filled == static_cast<int>(sizeof...(Fields)) && consumed >= 0 &&
           text.find_first_not_of(' ', static_cast<std::size_t>(consumed)) == std::string::npos &&
           (detail::isFiniteField(fields) && ...);
}

} // namespace VorlundQ8
