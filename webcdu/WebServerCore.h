// WebServerCore: the remote CDU server's parts: its own I/O service (which the server's thread runs,
// for the key presses waiting for room), the request handler and the I/O threads that accept and
// serve the connections. Construction binds and listens.
#pragma once

#include "webcdu/AddressShares.h"
#include "webcdu/HeldKeyPresses.h"
#include "webcdu/IoWorker.h"
#include "webcdu/RequestHandler.h"
#include "webcdu/ServerLimits.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Quillon::server {

class WebServerCore {
public:
    // Resolves `address` and `port` (only address families configured on the machine), starts the I/O
    // threads, opens the listening socket (IPv6 also accepting IPv4 clients), binds and listens. A
    // failing step throws a boost::system::system_error naming it: "open", "set_option", "bind" or
    // "listen"; the threads are then stopped again.
    WebServerCore(const std::string& address, const std::string& port, const std::string& docroot,
                  CduHandOver cdu, const ServerLimits& limits = ServerLimits());
    WebServerCore(const WebServerCore&) = delete;
    WebServerCore& operator=(const WebServerCore&) = delete;

    boost::asio::io_context& ioContext() { return io_; }
    // The port bound, also when 0 asked for any free one.
    unsigned short port() const { return port_; }

    // The server's thread: stops accepting, closes every connection and lets the services run out
    // of work. Never throws.
    void stop();

private:
    boost::asio::io_context io_;
    // Keeps the server's thread alive until stop().
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    const ServerLimits limits_;
    // Before anything that holds connections, which count themselves here until they go.
    AddressShares address_shares_;
    HeldKeyPresses held_keys_;
    RequestHandler request_handler_;
    unsigned short port_ = 0;
    std::atomic<size_t> live_connections_{0};
    // Last, so that the I/O threads end before anything they use goes.
    std::vector<std::unique_ptr<IoWorker>> workers_;
};

} // namespace Quillon::server
