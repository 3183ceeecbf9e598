// IoWorker: one of the server's I/O threads, with its own I/O service and its own set of live
// connections. Everything of a connection (reads, the request's answer, the write, the close) runs on
// the thread of the worker that holds it, so a connection needs no lock.
//
// One worker listens. It serves a connection it accepts itself while it holds no other, so that a
// lone client costs no hand-over between threads; otherwise it hands the connection to the worker
// with the fewest, so that many clients are served side by side. (Every worker accepting for itself
// would wake them all for each connection.) At the connection cap it hands it instead to the worker
// whose connection that would give way has been silent the longest (ConnectionManager.h).
#pragma once

#include "webcdu/ConnectionManager.h"
#include "webcdu/ServerLimits.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <thread>
#include <vector>

namespace Quillon::server {

class RequestHandler;

class IoWorker {
public:
    // Starts the thread. `serverConnections`: the live connections of all the server's workers,
    // which the limits bound; `shares`: the same by client address.
    IoWorker(RequestHandler& handler, const ServerLimits& limits, std::atomic<size_t>& serverConnections,
             AddressShares& shares);
    // Stops (if not yet asked to) and waits for the thread to end.
    ~IoWorker();
    IoWorker(const IoWorker&) = delete;
    IoWorker& operator=(const IoWorker&) = delete;

    // Binds `endpoint`, listens and starts accepting, handing connections to `workers` (this one
    // among them) as they come. A failing step throws a boost::system::system_error naming it:
    // "open", "set_option", "bind" or "listen". Returns the port bound.
    unsigned short listen(const boost::asio::ip::tcp::endpoint& endpoint,
                          const std::vector<IoWorker*>& workers);

    // Any thread: stops accepting, closes every connection and lets the thread end once nothing is
    // left in flight.
    void stop();

private:
    // Live connections and those handed over but not yet started; any thread.
    size_t load() const {
        return connection_manager_.liveCount() + handed_over_.load(std::memory_order_relaxed);
    }
    // Any thread: `socket`, of this worker's service, becomes a connection on this worker's thread.
    // `peer`: its client's address as AddressShares counts it. `threadsTried`: workers that had no room
    // for it already; at the cap one without room hands it on to the next, and the last one closes it.
    void adopt(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
               size_t threadsTried);
    void serve(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
               size_t threadsTried = 0);
    void handOver(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer, IoWorker& worker,
                  size_t threadsTried = 0);
    void deferAcceptUntilBytes();
    void startAccept();
    void handleAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void acceptAfterBackoff();

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    // The client of the accept in flight, and the protocol of every accepted socket.
    boost::asio::ip::tcp::endpoint accepted_peer_;
    boost::asio::ip::tcp protocol_ = boost::asio::ip::tcp::v4();
    RequestHandler& handler_;
    const ServerLimits& limits_;
    ConnectionManager connection_manager_;
    std::atomic<size_t> handed_over_{0};
    std::vector<IoWorker*> workers_;
    size_t index_ = 0; // in workers_
    boost::asio::steady_timer accept_backoff_timer_;
    std::chrono::milliseconds accept_backoff_{0};
    bool stopped_ = false;
    std::thread thread_;
};

} // namespace Quillon::server
