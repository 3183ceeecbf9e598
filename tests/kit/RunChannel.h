// Text passed from a run in a child process to its parent, one record a line: each record's fields
// apart by a unit separator, the line breaks of a field kept as record separators.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testkit {

inline constexpr char runChannelField = '\x1f';
inline constexpr char runChannelNewline = '\x1e';

inline std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', runChannelNewline);
    return text;
}

inline std::string manyLines(std::string text) {
    std::replace(text.begin(), text.end(), runChannelNewline, '\n');
    return text;
}

// A record's fields, their line breaks given back.
inline std::vector<std::string> recordFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(runChannelField, from)) != std::string::npos; from = at + 1)
        fields.push_back(manyLines(line.substr(from, at - from)));
    fields.push_back(manyLines(line.substr(from)));
    return fields;
}

} // namespace testkit
