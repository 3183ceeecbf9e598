// What the runner says about the plugin's remote CDU, read from the simulator's log: the plugin logs
// the port its server listens on, or why it has no server. Probing the port instead would find any
// other program that serves it (a second runner's plugin cannot bind what the first one holds).
#pragma once

#include <string>

namespace runner {

// "remote CDU at http://localhost:PORT/", or "no remote CDU: " and the plugin's own reason.
std::string remoteCduAnnouncement(const std::string& simulatorLog);

} // namespace runner
