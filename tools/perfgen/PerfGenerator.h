// Generates, writes and checks the ten performance table files.
#pragma once

#include "AircraftModel.h"

#include <ostream>
#include <string>

namespace perfgen {

// Writes the ten files into `folder` only when they read back unchanged and every check
// passes; otherwise leaves no new file there, reports each failure on `errors` and returns false.
bool writeCheckedTables(const std::string& folder, const ModelConstants& constants, std::ostream& errors);

} // namespace perfgen
