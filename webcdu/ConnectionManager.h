// ConnectionManager: the set of live connections of one I/O thread, so that the server can close them
// all when it stops, and bound how many the server has on all its I/O threads together. That thread
// only, but for the counts.
#pragma once

#include "webcdu/AddressShares.h"
#include "webcdu/connection.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <vector>

namespace Quillon::server {

class ConnectionManager {
public:
    // `serverConnections`: the live connections of the managers of all `threads`, kept by each;
    // `shares`: those still waiting for their heads, by client address.
    ConnectionManager(size_t maxConnections, size_t threads, std::atomic<size_t>& serverConnections,
                      AddressShares& shares);
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // Whether a newcomer from `peer` may be started on this thread. At the cap one of this thread's
    // connections still waiting for its head gives way (Made): of the client address that holds the
    // most connections waiting for their heads, the one that has been silent the longest (one whose bytes
    // wait unread only after the silent ones). A connection whose head has come, read or not, never gives
    // way; nor does one of an address holding fewer connections than the newcomer's: then one of the
    // newcomer's own address gives way, or else it is turned away here (Refused; another thread may
    // hold one of its own address's). With none waiting for its head, one sending a document gives way,
    // the one whose client took a block the longest ago: a document's readers, however many and slow,
    // never keep the screen and the keys from the crew. With nothing that may give way the newcomer
    // comes in all the same while this thread holds less than its share of the cap (Made), else another
    // thread may have room (NoneHere).
    enum class Room { Made, Refused, NoneHere };
    Room makeRoom(const boost::asio::ip::address& peer);
    // Adds the connection and starts it.
    void start(const connection_ptr& c);
    // The connection has had its head and is being answered: it no longer counts for its address, so
    // that a client whose requests are being answered is not taken for one that holds connections; a
    // document it is sent may give way from now on.
    void answering(const connection_ptr& c);
    // Removes the connection and closes it.
    void stop(const connection_ptr& c);
    void stopAll();

    // This manager's live connections; any thread.
    size_t liveCount() const { return live_count_.load(std::memory_order_relaxed); }
    // Whether the server holds as many connections as it may; any thread.
    bool atCap() const;
    // Since when the connection of this thread that would give way first has been silent, as of the last
    // change to the set; the clock's maximum when none would. Any thread: a newcomer at the cap goes to
    // the thread where this is earliest, so that the connection that gives way is the server's longest
    // silent, not the only one of a thread that holds few.
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstToGiveWaySince() const;
    // Any thread: a newcomer is on its way here and takes that place; until this thread has taken it
    // the next one to give way counts as fresh, so that a burst of newcomers spreads over the threads.
    void newcomerComing();

    // A connection still waiting for its head, with the count of its address.
    struct Candidate {
        const connection_ptr* connection;
        size_t addressConnections;
    };

private:
    const std::vector<Candidate>& waitingForHeads();
    // The connection that gives way at the cap (of the address `of` only, when given), or none.
    connection_ptr evictionCandidate(const boost::asio::ip::address* of = nullptr);
    // The connection sending a document whose client took a block the longest ago, or none.
    connection_ptr slowestDocumentReader() const;
    void publishFirstToGiveWay();
    void erase(const connection_ptr& c);

    const size_t max_connections_;
    const size_t share_;
    std::atomic<size_t>& server_connections_;
    AddressShares& shares_;
    std::map<connection_ptr, AddressShares::Share> connections_;
    std::vector<Candidate> waiting_;
    std::atomic<size_t> live_count_{0};
    std::atomic<Clock::rep> first_to_give_way_since_{Clock::duration::max().count()};
};

} // namespace Quillon::server
