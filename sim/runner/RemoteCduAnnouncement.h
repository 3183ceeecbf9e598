// What the runner says about the plugin's remote CDU, read from the simulator's log: the plugin logs
// the port its server listens on, or why it has no server. Probing the port instead would find any
// other program that serves it (a second runner's plugin cannot bind what the first one holds).
#pragma once

#include <string>

namespace runner {

// "remote CDU at http://localhost:PORT/", or "no remote CDU: " and the plugin's own reason.
std::string remoteCduAnnouncement(const std::string& simulatorLog);

// The environment variable that names the plugin's port (0 for any free one), and why its value names
// no port (empty when it does or is not set): the plugin would start no server, and a runner whose
// CDU is not where it was asked to be is of no use.
constexpr const char* remoteCduPortVariable = "ORLAVEX_REMOTE_CDU_PORT";
std::string remoteCduPortProblem();

} // namespace runner
