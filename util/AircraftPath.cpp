#include "AircraftPath.h"

#include "simapi/Plugins.h"

#include <stdexcept>

namespace Sablek {

std::string aircraftRelativePath(const std::string& relative) {
    char fileName[512] = {0};
    char fullPath[1024] = {0};
    XPLMGetNthAircraftModel(0, fileName, fullPath);
    const std::string file(fileName);
    const std::string path(fullPath);
    // Without a name or a path the result would point below the filesystem root.
    if (file.empty() || path.empty())
        throw std::runtime_error("The user aircraft's path is not known");
    const auto position = path.find(file);
    const std::string folder = position == std::string::npos ? path : path.substr(0, position);
    return folder + relative;
}

} // namespace Sablek
