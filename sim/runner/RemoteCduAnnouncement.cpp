#include "RemoteCduAnnouncement.h"

#include <cstdlib>

namespace runner {

namespace {

// The plugin's lines; the runner loads any plugin library, so it matches their text, not a header.
constexpr const char* listening = "remote CDU listening on port ";
constexpr const char* serverProblem = "[Q8] ";

std::string lineAt(const std::string& log, size_t start) {
    const size_t end = log.find('\n', start);
    return log.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::string remoteCduAnnouncement(const std::string& simulatorLog) {
    // The last start counts: an airport load restarts the server.
    const size_t at = simulatorLog.rfind(listening);
    if (at != std::string::npos)
        return "remote CDU at http://localhost:" + lineAt(simulatorLog, at + std::string(listening).size()) +
               "/";
    const size_t problem = simulatorLog.rfind(serverProblem);
    if (problem != std::string::npos)
        return "no remote CDU: " + lineAt(simulatorLog, problem + std::string(serverProblem).size());
    return "no remote CDU: the plugin started no server";
}

std::string remoteCduPortProblem() {
    const char* value = std::getenv(remoteCduPortVariable);
    if (value == nullptr || *value == '\0')
        return "";
    const std::string text(value);
    if (text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos &&
        std::stol(text) <= 65535)
        return "";
    return std::string(remoteCduPortVariable) + "=\"" + text + "\" is no port number (0 to 65535)";
}

} // namespace runner
