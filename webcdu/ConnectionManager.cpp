#include "webcdu/ConnectionManager.h"

#include <algorithm>

namespace Quillon::server {

ConnectionManager::ConnectionManager(size_t maxConnections) : max_connections_(std::max<size_t>(maxConnections, 1)) {}

void ConnectionManager::start(const connection_ptr& c) {
    if (connections_.size() >= max_connections_) {
        // A client that connects and says nothing must not keep the others out.
        connection_ptr oldest;
        for (const connection_ptr& live : connections_)
            if (live->awaitingRequest() && (!oldest || live->serial() < oldest->serial()))
                oldest = live;
        if (!oldest) {
            c->stop();
            return;
        }
        stop(oldest);
    }
    c->setSerial(next_serial_++);
    connections_.insert(c);
    c->start();
}

void ConnectionManager::stop(const connection_ptr& c) {
    connections_.erase(c);
    c->stop();
}

void ConnectionManager::stopAll() {
    for (const connection_ptr& c : connections_)
        c->stop();
    connections_.clear();
}

} // namespace Quillon::server
