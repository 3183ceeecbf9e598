// WebServerCore: the listening part of the remote CDU server: the I/O service its thread runs, the
// acceptor, the live connections and the request handler. Construction binds and listens; every
// other member runs on the server's thread.
#pragma once

#include "webcdu/ConnectionManager.h"
#include "webcdu/HeldKeyPresses.h"
#include "webcdu/RequestHandler.h"
#include "webcdu/ServerLimits.h"
#include "webcdu/connection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>

namespace Quillon::server {

class WebServerCore {
public:
    // Resolves `address` and `port` (only address families configured on the machine), opens the
    // acceptor (IPv6 also accepting IPv4 clients), binds and listens. A failing step throws a
    // boost::system::system_error naming it: "open", "set_option", "bind" or "listen".
    WebServerCore(const std::string& address, const std::string& port, const std::string& docroot,
                  CduHandOver cdu, const ServerLimits& limits = ServerLimits());
    WebServerCore(const WebServerCore&) = delete;
    WebServerCore& operator=(const WebServerCore&) = delete;

    boost::asio::io_context& ioContext() { return io_; }
    // The port bound, also when 0 asked for any free one.
    unsigned short port() const { return port_; }

    void startAccept();
    void handleAccept(const boost::system::error_code& error);
    // Closes the acceptor and every connection and lets the service run out of work. Never throws.
    void stop();

private:
    void acceptAfterBackoff();

    boost::asio::io_context io_;
    // Keeps the service's loop alive through an accept back-off until stop().
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const ServerLimits limits_;
    ConnectionManager connection_manager_;
    connection_ptr new_connection_;
    HeldKeyPresses held_keys_;
    RequestHandler request_handler_;
    boost::asio::steady_timer accept_backoff_timer_;
    std::chrono::milliseconds accept_backoff_{0};
    unsigned short port_ = 0;
};

} // namespace Quillon::server
