#include "webcdu/ServerLog.h"

#include <cstdio>

namespace Quillon::server {

void logServerError(const std::string& text) {
    const std::string line = "[Q8] remote CDU: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace Quillon::server
