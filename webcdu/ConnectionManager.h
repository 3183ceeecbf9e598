// ConnectionManager: the set of live connections of one I/O thread, so that the server can close them
// all when it stops, and bound how many the server has on all its I/O threads together. That thread
// only, but for the counts.
#pragma once

#include "webcdu/connection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>

namespace Quillon::server {

class ConnectionManager {
public:
    // `serverConnections`: the live connections of the managers of all `threads`, kept by each.
    ConnectionManager(size_t maxConnections, size_t threads, std::atomic<size_t>& serverConnections);
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // Adds the connection and starts it. At the cap this thread's oldest connection still waiting for
    // its head is closed to make room; when it has none, `c` is closed instead, unless this thread
    // holds less than its share of the cap (the idle connections to close are on other threads).
    void start(const connection_ptr& c);
    // Removes the connection and closes it.
    void stop(const connection_ptr& c);
    void stopAll();

    // This manager's live connections; any thread.
    size_t liveCount() const { return live_count_.load(std::memory_order_relaxed); }

private:
    void erase(const connection_ptr& c);

    const size_t max_connections_;
    const size_t share_;
    std::atomic<size_t>& server_connections_;
    std::set<connection_ptr> connections_;
    std::atomic<size_t> live_count_{0};
    uint64_t next_serial_ = 0;
};

} // namespace Quillon::server
