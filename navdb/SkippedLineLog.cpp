/*
 * Reports a file's unusable lines on standard error, the first kLinesShown by byte position and
 * reason, and tallies all; reportCount sums up the tally since its last call.
 */
#include "navdb/SkippedLineLog.h"

#include <iostream>

namespace Corvane {
namespace Database {

void SkippedLineLog::report(std::uint64_t position, const std::string& reason) {
    ++skipped_since_count_;
    // shown_ is never reset, so the cap holds for the log's whole life, across counts.
    if (shown_ >= kLinesShown)
        return;
    ++shown_;
    ++shown_since_count_;
    std::cerr << file_path_ << ": line at byte " << position << " skipped: " << reason << std::endl;
}

void SkippedLineLog::reportCount() {
    if (skipped_since_count_ > shown_since_count_)
        std::cerr << file_path_ << ": " << skipped_since_count_ << " lines skipped in all, "
                  << shown_since_count_ << " of them shown" << std::endl;
    skipped_since_count_ = 0;
    shown_since_count_ = 0;
}

} // namespace Database
} // namespace Corvane
