// Paths relative to the user aircraft's folder.
#pragma once

#include <string>

namespace Sablek {

// The user aircraft's folder (ending with its separator) followed by `relative` unchanged.
// Raises std::runtime_error when the simulator reports no aircraft file name or path.
std::string aircraftRelativePath(const std::string& relative);

} // namespace Sablek
