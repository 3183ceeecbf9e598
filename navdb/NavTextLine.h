// One line of a navigation text file split into its comma-separated fields, and the number rules of
// those files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {
namespace Database {

// Lines are read into a buffer of 256 characters: longer lines are not records.
constexpr std::size_t kMaxLineLength = 255;

class NavTextLine {
public:
    NavTextLine() = default;
    // Splits like a string tokenizer: runs of commas are one separator and leading commas are skipped,
    // so empty fields vanish and later fields move forward. A carriage return stays in the last field.
    explicit NavTextLine(std::string_view text) { assign(text); }
    // Splits no further than `fieldLimit` fields: an index pass needs only the first few.
    void assign(std::string_view text, std::size_t fieldLimit = SIZE_MAX);

    std::size_t fieldCount() const { return fields_.size(); }
    bool hasNulByte() const { return line_.find('\0') != std::string_view::npos; }
    // Field n counted from 1; empty when the line has fewer fields.
    std::string_view field(std::size_t n) const;
    std::string text(std::size_t n) const { return std::string(field(n)); }
    // Field n trimmed of white space at both ends.
    std::string trimmed(std::size_t n) const;
    // The number at the start of field n (leading white space skipped, reading stops at the first
    // character that cannot continue it); 0 when there is none.
    double number(std::size_t n) const { return parseNumber(field(n)).value_or(0.0); }
    int integer(std::size_t n) const { return parseInteger(field(n)).value_or(0); }

    // Locale-independent: the decimal separator is always the point.
    static std::optional<double> parseNumber(std::string_view text);
    static std::optional<int> parseInteger(std::string_view text);

private:
    std::string_view line_;
    std::vector<std::string_view> fields_;
};

std::string_view trimWhiteSpace(std::string_view text);

} // namespace Database
} // namespace Corvane
