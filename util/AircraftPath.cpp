#include "AircraftPath.h"

#include "simapi/Plugins.h"

#include <stdexcept>

namespace Sablek {

// The folder ends at the last separator, not where the file name first occurs: a folder whose own
// name contains the file name ("/X/jet.acf/jet.acf") must not be cut inside it.
std::string userAircraftFolder() {
    char fileName[512] = {0};
    char fullPath[1024] = {0};
    XPLMGetNthAircraftModel(0, fileName, fullPath);
    const std::string file(fileName);
    const std::string path(fullPath);
    // Without a name or a path the result would point below the filesystem root.
    if (file.empty() || path.empty())
        throw std::runtime_error("The user aircraft's path is not known");
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(0, separator + 1);
}

std::string aircraftRelativePath(const std::string& relative) {
    return userAircraftFolder() + relative;
}

} // namespace Sablek
