// Numbers read from the scratchpad as the pages' scanf conversions read them ("%d", "%f": blanks
// skipped, a sign allowed, the leading number taken), but never beyond what the type holds: an
// integer of more than nine digits or a number that is not finite (NAN, INF, 1E40) reads as none.
#pragma once

#include <optional>
#include <string>

namespace VorlundQ8 {

std::optional<int> leadingInteger(const std::string& text);
std::optional<double> leadingNumber(const std::string& text);
// The whole text as one such number, blanks around it allowed: "35X" and "350.5" are no integer, "2.0X"
// and "1E2" no number.
std::optional<int> wholeInteger(const std::string& text);
std::optional<double> wholeNumber(const std::string& text);

} // namespace VorlundQ8
