// Bounds that keep the remote CDU server answering whatever its clients do: slow or silent
// clients, huge heads, floods of connections and a failing accept. The defaults are the plugin's;
// tests shorten them.
#pragma once

#include <chrono>
#include <cstddef>

namespace Quillon::server {

struct ServerLimits {
    // A head not complete within this many bytes gets 400.
    size_t maxHeadBytes = 8192;
    // The whole head must arrive, and the whole reply leave, within these.
    std::chrono::milliseconds readTimeout{10000};
    std::chrono::milliseconds writeTimeout{10000};
    // Threads that serve the connections; the first also accepts them.
    size_t ioThreads = 4;
    // Live connections on all I/O threads together; at the cap a new connection replaces one of its
    // thread still waiting for its head, of the client holding the most, or is closed
    // (ConnectionManager.h).
    size_t maxConnections = 64;
    // After a failed accept the next one waits, doubling from the first to the last value.
    std::chrono::milliseconds firstAcceptBackoff{10};
    std::chrono::milliseconds lastAcceptBackoff{1000};
    // A key press that finds the CDU's key queue full waits this long for the main thread's poll to
    // make room, then gets 503.
    std::chrono::milliseconds keyHoldLimit{1000};
};

} // namespace Quillon::server
