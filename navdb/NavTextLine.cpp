/*
 * Splits a text line into comma-separated fields and reads numbers from those fields without
 * depending on the locale. The fields are views into the text passed to assign, so that text must
 * outlive the object. Each per-field accessor goes through field, which turns a missing field into
 * an empty view. parseNumber and parseInteger first pass the text through skipToNumber, then hand
 * a bounded span of it to std::from_chars.
 */
#include "navdb/NavTextLine.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Corvane {
namespace Database {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading white space and a '+' sign are dropped; what remains starts with '-' or the number itself.
std::string_view skipToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    // A '+' followed by '-' is kept, so "+-5" fails to parse, while "+5" becomes "5", which
    // from_chars accepts.
    if (i < text.size() && text[i] == '+' && (i + 1 >= text.size() || text[i + 1] != '-'))
        ++i;
    return text.substr(i);
}

} // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void NavTextLine::assign(std::string_view text, std::size_t fieldLimit) {
    line_ = text;
    fields_.clear();
    std::size_t start = 0;
    // fieldLimit counts only the fields that are kept; once it is reached, the rest of the line is
    // not split.
    while (start < text.size() && fields_.size() < fieldLimit) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        // Empty fields are not stored, so "A,,B" gives two fields and B becomes field 2.
        if (end > start)
            fields_.push_back(text.substr(start, end - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
}

std::string_view NavTextLine::field(std::size_t n) const {
    if (n == 0 || n > fields_.size())
        return {};
    return fields_[n - 1];
}

std::string NavTextLine::trimmed(std::size_t n) const {
    return std::string(trimWhiteSpace(field(n)));
}

std::optional<double> NavTextLine::parseNumber(std::string_view text) {
    text = skipToNumber(text);
    // The longest prefix of the form -ddd.ddde-dd with at least one mantissa digit.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // A lone "-", "." or "-." has no mantissa digit and gives no number.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        // The exponent is taken only when a digit follows it, so "1.5e" and "1.5e+" read as 1.5.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    // Only the scanned prefix is parsed, so "12.5kt" gives 12.5.
    const auto result = std::from_chars(text.data(), text.data() + i, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> NavTextLine::parseInteger(std::string_view text) {
    text = skipToNumber(text);
    long long value = 0;
    // Reading stops at the first non-digit, so "12.7" gives 12.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Too long for long long: the result saturates by sign, and from_chars has consumed digits
    // here, so text is not empty.
    if (result.ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (result.ec != std::errc())
        return std::nullopt;
    // Values that fit long long but not int are clamped the same way.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace Database
} // namespace Corvane
