#include "webcdu/ConnectionManager.h"

#include <algorithm>
#include <vector>

namespace Quillon::server {

namespace {

using Candidate = ConnectionManager::Candidate;

// Of the client holding the most connections first, then the one silent the longest.
bool givesWayBefore(const Candidate& a, const Candidate& b) {
    if (a.addressConnections != b.addressConnections)
        return a.addressConnections > b.addressConnections;
    return (*a.connection)->lastHeard() < (*b.connection)->lastHeard();
}

} // namespace

ConnectionManager::ConnectionManager(size_t maxConnections, size_t threads,
                                     std::atomic<size_t>& serverConnections, AddressShares& shares)
    : max_connections_(std::max<size_t>(maxConnections, 1)),
      share_((max_connections_ + std::max<size_t>(threads, 1) - 1) / std::max<size_t>(threads, 1)),
      server_connections_(serverConnections), shares_(shares) {}

// Into one list kept from call to call: these run for every connection that comes or goes.
const std::vector<Candidate>& ConnectionManager::waitingForHeads() {
    waiting_.clear();
    for (const auto& [live, share] : connections_)
        if (live->awaitingRequest())
            waiting_.push_back({&live, share.connections()});
    return waiting_;
}

connection_ptr ConnectionManager::evictionCandidate(const boost::asio::ip::address* of) {
    waitingForHeads();
    std::sort(waiting_.begin(), waiting_.end(), givesWayBefore);
    // One with unread bytes is sending now: it gives way only after the silent ones, and never when
    // those bytes end its head.
    connection_ptr sending;
    for (const Candidate& candidate : waiting_) {
        if (of != nullptr && (*candidate.connection)->peer() != *of)
            continue;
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

connection_ptr ConnectionManager::slowestDocumentReader() const {
    connection_ptr slowest;
    for (const auto& [live, share] : connections_)
        if (live->sendingDocument() && (!slowest || live->lastHeard() < slowest->lastHeard()))
            slowest = live;
    return slowest;
}

void ConnectionManager::publishFirstToGiveWay() {
    const std::vector<Candidate>& waiting = waitingForHeads();
    const auto first = std::min_element(waiting.begin(), waiting.end(), givesWayBefore);
    Clock::time_point since = Clock::time_point::max();
    if (first != waiting.end())
        since = (*first->connection)->lastHeard();
    else if (const connection_ptr reader = slowestDocumentReader())
        since = reader->lastHeard();
    first_to_give_way_since_.store(since.time_since_epoch().count(), std::memory_order_relaxed);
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

ConnectionManager::Room ConnectionManager::makeRoom(const boost::asio::ip::address& peer) {
    if (!atCap())
        return Room::Made;
    // A client that connects and says nothing, or dribbles its head, must not keep the others out.
    const connection_ptr victim = evictionCandidate();
    if (victim &&
        (victim->peer() == peer || connections_.at(victim).connections() >= shares_.connections(peer))) {
        stop(victim);
        return Room::Made;
    }
    // A newcomer of an address holding more takes no place of the others', but may take one of its own
    // address's: a request that has come does not lose to the idle connections of its own machine.
    if (victim) {
        if (const connection_ptr own = evictionCandidate(&peer)) {
            stop(own);
            return Room::Made;
        }
    }
    if (victim) {
        publishFirstToGiveWay(); // again: a newcomer was announced here
        return Room::Refused;
    }
    if (const connection_ptr reader = slowestDocumentReader()) {
        stop(reader);
        return Room::Made;
    }
    publishFirstToGiveWay();
    return connections_.size() < share_ ? Room::Made : Room::NoneHere;
}

void ConnectionManager::start(const connection_ptr& c) {
    if (connections_.emplace(c, shares_.join(c->peer())).second)
        server_connections_.fetch_add(1, std::memory_order_relaxed);
    live_count_.store(connections_.size(), std::memory_order_relaxed);
    c->start();
    publishFirstToGiveWay();
}

void ConnectionManager::answering(const connection_ptr& c) {
    const auto found = connections_.find(c);
    if (found != connections_.end())
        found->second.reset();
    publishFirstToGiveWay();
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
