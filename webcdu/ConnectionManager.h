// ConnectionManager: the set of live connections, so that the server can close them all when it
// stops, and bound how many there are. Server's thread only.
#pragma once

#include "webcdu/connection.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace Quillon::server {

class ConnectionManager {
public:
    explicit ConnectionManager(size_t maxConnections);
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // Adds the connection and starts it. At the cap the oldest connection still waiting for its
    // head is closed to make room; when every live one is being answered, `c` is closed instead.
    void start(const connection_ptr& c);
    // Removes the connection and closes it.
    void stop(const connection_ptr& c);
    void stopAll();

    size_t size() const { return connections_.size(); }

private:
    const size_t max_connections_;
    std::set<connection_ptr> connections_;
    uint64_t next_serial_ = 0;
};

} // namespace Quillon::server
