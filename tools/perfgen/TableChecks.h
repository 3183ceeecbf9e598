// Consistency checks over a complete set of performance tables (the ten file tables as read
// back from their files, plus the two code tables). Each failed check is one line of text.
#pragma once

#include "perf/PerformanceTables.h"

#include <string>
#include <vector>

namespace perfgen {

std::vector<std::string> checkTables(const VorlundQ8::PerformanceTables& tables);

} // namespace perfgen
