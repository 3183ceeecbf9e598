// The remote CDU's port: 18387 unless the environment variable ORLAVEX_REMOTE_CDU_PORT names another
// (0 asks the system for any free port), read each time the plugin is enabled, so that several
// simulators, or tests running side by side, can each serve their own CDU.
#pragma once

#include <string>

namespace Quillon::server {

constexpr const char* portVariable = "ORLAVEX_REMOTE_CDU_PORT";

// The log line, followed by the port and a new line, that says the server is up: the runner and the
// tests read the port from it, which is the only way to learn a port the system chose.
constexpr const char* remoteCduListeningLine = "Orlavex: remote CDU listening on port ";

struct PortSetting {
    std::string port;    // what the server binds; empty when the variable names no port
    std::string problem; // why the variable names no port, empty when it does (or is not set)
};

// The setting from the environment: digits only, 0 to 65535. Anything else is refused, not taken for
// the default: a server on a port that no one asked for would be looked for elsewhere, or take the
// port of the simulator that the default belongs to.
PortSetting portSetting();

} // namespace Quillon::server
