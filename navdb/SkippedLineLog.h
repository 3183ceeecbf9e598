// The lines of one navigation text file that give no record. The first few are reported one by one
// and the rest only counted, so that a file damaged throughout reports a handful of lines and a count
// instead of a line for each of its records.
#pragma once

#include <cstdint>
#include <string>

namespace Corvane {
namespace Database {

class SkippedLineLog {
public:
    // Lines reported one by one in the life of a container.
    static constexpr int kLinesShown = 5;

    explicit SkippedLineLog(std::string filePath) : file_path_(std::move(filePath)) {}

    // One line on the standard error stream while fewer than kLinesShown have been; else only counted.
    void report(std::uint64_t position, const std::string& reason);
    // When lines were skipped since the last count without each being shown: one line with their
    // number. Called at the end of an index pass and when the container goes.
    void reportCount();

private:
    std::string file_path_;
    int shown_ = 0;
    std::uint64_t skipped_since_count_ = 0;
    std::uint64_t shown_since_count_ = 0;
};

} // namespace Database
} // namespace Corvane
