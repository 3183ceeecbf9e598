#include "webcdu/ConnectionManager.h"

#include <algorithm>

namespace Quillon::server {

ConnectionManager::ConnectionManager(size_t maxConnections, size_t threads,
                                     std::atomic<size_t>& serverConnections)
    : max_connections_(std::max<size_t>(maxConnections, 1)),
      share_((max_connections_ + std::max<size_t>(threads, 1) - 1) / std::max<size_t>(threads, 1)),
      server_connections_(serverConnections) {}

void ConnectionManager::start(const connection_ptr& c) {
    if (server_connections_.load(std::memory_order_relaxed) >= max_connections_) {
        // A client that connects and says nothing must not keep the others out.
        connection_ptr oldest;
        for (const connection_ptr& live : connections_)
            if (live->awaitingRequest() && (!oldest || live->serial() < oldest->serial()))
                oldest = live;
        if (oldest) {
            stop(oldest);
        } else if (connections_.size() >= share_) {
            c->stop();
            return;
        }
    }
    c->setSerial(next_serial_++);
    if (connections_.insert(c).second)
        server_connections_.fetch_add(1, std::memory_order_relaxed);
    live_count_.store(connections_.size(), std::memory_order_relaxed);
    c->start();
}

void ConnectionManager::stop(const connection_ptr& c) {
    erase(c);
    c->stop();
}

void ConnectionManager::stopAll() {
    for (const connection_ptr& c : connections_)
        c->stop();
    server_connections_.fetch_sub(connections_.size(), std::memory_order_relaxed);
    connections_.clear();
    live_count_.store(0, std::memory_order_relaxed);
}

void ConnectionManager::erase(const connection_ptr& c) {
    if (connections_.erase(c) != 0)
        server_connections_.fetch_sub(1, std::memory_order_relaxed);
    live_count_.store(connections_.size(), std::memory_order_relaxed);
}

} // namespace Quillon::server
