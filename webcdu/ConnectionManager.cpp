#include "webcdu/ConnectionManager.h"

#include <algorithm>
#include <vector>

namespace Quillon::server {

namespace {

struct Candidate {
    const connection_ptr* connection;
    size_t addressConnections;
};

// Of the client holding the most connections first, then the one silent the longest.
bool givesWayBefore(const Candidate& a, const Candidate& b) {
    if (a.addressConnections != b.addressConnections)
        return a.addressConnections > b.addressConnections;
    return (*a.connection)->lastHeard() < (*b.connection)->lastHeard();
}

std::vector<Candidate> waitingForHeads(const std::map<connection_ptr, AddressShares::Share>& connections) {
    std::vector<Candidate> waiting;
    for (const auto& [live, share] : connections)
        if (live->awaitingRequest())
            waiting.push_back({&live, share.connections()});
    return waiting;
}

} // namespace

ConnectionManager::ConnectionManager(size_t maxConnections, size_t threads,
                                     std::atomic<size_t>& serverConnections, AddressShares& shares)
    : max_connections_(std::max<size_t>(maxConnections, 1)),
      share_((max_connections_ + std::max<size_t>(threads, 1) - 1) / std::max<size_t>(threads, 1)),
      server_connections_(serverConnections), shares_(shares) {}

connection_ptr ConnectionManager::evictionCandidate() const {
    std::vector<Candidate> waiting = waitingForHeads(connections_);
    std::sort(waiting.begin(), waiting.end(), givesWayBefore);
    // One with unread bytes is sending now: it gives way only after the silent ones, and never when
    // those bytes end its head.
    connection_ptr sending;
    for (const Candidate& candidate : waiting) {
        switch ((*candidate.connection)->unreadBytes()) {
        case connection::Unread::Nothing:
            return *candidate.connection;
        case connection::Unread::PartOfHead:
            if (!sending)
                sending = *candidate.connection;
            break;
        case connection::Unread::WholeHead:
            break;
        }
    }
    return sending;
}

void ConnectionManager::publishFirstToGiveWay() {
    const std::vector<Candidate> waiting = waitingForHeads(connections_);
    const auto first = std::min_element(waiting.begin(), waiting.end(), givesWayBefore);
    first_to_give_way_since_.store(first != waiting.end()
                                       ? (*first->connection)->lastHeard().time_since_epoch().count()
                                       : Clock::duration::max().count(),
                                   std::memory_order_relaxed);
}

bool ConnectionManager::atCap() const {
    return server_connections_.load(std::memory_order_relaxed) >= max_connections_;
}

ConnectionManager::Clock::time_point ConnectionManager::firstToGiveWaySince() const {
    return Clock::time_point(Clock::duration(first_to_give_way_since_.load(std::memory_order_relaxed)));
}

void ConnectionManager::newcomerComing() {
    first_to_give_way_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

bool ConnectionManager::start(const connection_ptr& c) {
    if (atCap()) {
        // A client that connects and says nothing, or dribbles its head, must not keep the others out.
        const connection_ptr victim = evictionCandidate();
        if (victim && (victim->peer() == c->peer() ||
                       connections_.at(victim).connections() >= shares_.connections(c->peer()))) {
            stop(victim);
        } else if (victim) {
            c->stop();
            publishFirstToGiveWay();
            return true;
        } else if (connections_.size() >= share_) {
            publishFirstToGiveWay();
            return false;
        }
    }
    if (connections_.emplace(c, shares_.join(c->peer())).second)
        server_connections_.fetch_add(1, std::memory_order_relaxed);
    live_count_.store(connections_.size(), std::memory_order_relaxed);
    c->start();
    publishFirstToGiveWay();
    return true;
}

void ConnectionManager::stop(const connection_ptr& c) {
    erase(c);
    c->stop();
}

void ConnectionManager::stopAll() {
    for (const auto& [c, share] : connections_)
        c->stop();
    server_connections_.fetch_sub(connections_.size(), std::memory_order_relaxed);
    connections_.clear();
    live_count_.store(0, std::memory_order_relaxed);
    publishFirstToGiveWay();
}

void ConnectionManager::erase(const connection_ptr& c) {
    if (connections_.erase(c) != 0)
        server_connections_.fetch_sub(1, std::memory_order_relaxed);
    live_count_.store(connections_.size(), std::memory_order_relaxed);
    publishFirstToGiveWay();
}

} // namespace Quillon::server
