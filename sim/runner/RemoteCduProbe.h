// Whether the plugin's remote CDU server answers: a connection attempt to the loopback address. The
// server lives in the plugin, so this is how the runner learns that it exists and where it listens.
#pragma once

namespace runner {

constexpr int remoteCduPort = 18387;

// True when something accepts a TCP connection on 127.0.0.1 at the port within the time.
bool answersOnLoopback(int port, int timeoutMilliseconds = 500);

} // namespace runner
