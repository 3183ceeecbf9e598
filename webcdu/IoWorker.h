// IoWorker: one of the server's I/O threads, with its own I/O service, its own acceptor on the
// server's one listening socket and its own set of live connections. Whichever worker is free takes
// the next connection, and everything of that connection (the accept, reads, the request's answer,
// the write, the close) runs on that worker's thread alone: a connection needs no lock and no hand-
// over between threads, and a worker that the system does not schedule for a moment holds up only
// the connections it has already taken.
#pragma once

#include "webcdu/ConnectionManager.h"
#include "webcdu/ServerLimits.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <thread>

namespace Quillon::server {

class RequestHandler;

class IoWorker {
public:
    // Accepts on its own descriptor of the listening socket and starts the thread.
    // `serverConnections`: the live connections of all the server's workers, which the limits bound.
    // A failure throws boost::system::system_error.
    IoWorker(int listeningDescriptor, const boost::asio::ip::tcp& protocol, RequestHandler& handler,
             const ServerLimits& limits, std::atomic<size_t>& serverConnections);
    // Stops (if not yet asked to) and waits for the thread to end.
    ~IoWorker();
    IoWorker(const IoWorker&) = delete;
    IoWorker& operator=(const IoWorker&) = delete;

    // Any thread: stops accepting, closes every connection and lets the thread end once nothing is
    // left in flight.
    void stop();

private:
    void startAccept();
    void handleAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void acceptAfterBackoff();
    void closeAcceptor();

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    RequestHandler& handler_;
    const ServerLimits& limits_;
    ConnectionManager connection_manager_;
    boost::asio::steady_timer accept_backoff_timer_;
    std::chrono::milliseconds accept_backoff_{0};
    std::thread thread_;
};

} // namespace Quillon::server
