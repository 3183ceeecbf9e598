// Paths relative to the user aircraft's folder.
#pragma once

#include <string>

namespace Sablek {

// The user aircraft's folder: the full path the simulator reports for aircraft model 0, cut after its
// last path separator. Raises std::runtime_error when the simulator reports no file name or path.
std::string userAircraftFolder();

// The user aircraft's folder (ending with its separator) followed by `relative` unchanged.
std::string aircraftRelativePath(const std::string& relative);

} // namespace Sablek
