#include "webcdu/WebServerCore.h"

#include "webcdu/ServerLog.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/system/system_error.hpp>
#include <fcntl.h>

namespace Quillon::server {

namespace {

void throwOnError(const boost::system::error_code& error, const char* step) {
    if (error)
        throw boost::system::system_error(error, step);
}

// A program that the simulator or another plugin starts must not inherit the sockets: a child
// holding the listening socket would keep the port from the server of the next plugin enable.
template <typename Socket> void closeOnExec(Socket& socket) {
    const int descriptor = socket.native_handle();
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

} // namespace

WebServerCore::WebServerCore(const std::string& address, const std::string& port, const std::string& docroot,
                             CduHandOver cdu, const ServerLimits& limits)
    : work_(boost::asio::make_work_guard(io_)), acceptor_(io_), limits_(limits),
      connection_manager_(limits.maxConnections), held_keys_(cdu.keys, io_, limits.keyHoldLimit),
      request_handler_(docroot, cdu, &held_keys_), accept_backoff_timer_(io_) {
    using boost::asio::ip::tcp;
    tcp::resolver resolver(io_);
    const tcp::endpoint endpoint = *resolver.resolve(address, port, tcp::resolver::address_configured).begin();
    boost::system::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    throwOnError(error, "open");
    closeOnExec(acceptor_);
    if (endpoint.protocol() == tcp::v6()) {
        acceptor_.set_option(boost::asio::ip::v6_only(false), error);
        throwOnError(error, "set_option");
    }
    acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    throwOnError(error, "set_option");
    acceptor_.bind(endpoint, error);
    throwOnError(error, "bind");
    acceptor_.listen(boost::asio::socket_base::max_listen_connections, error);
    throwOnError(error, "listen");
    port_ = acceptor_.local_endpoint(error).port();
    startAccept();
}

void WebServerCore::startAccept() {
    new_connection_ = std::make_shared<connection>(io_, connection_manager_, request_handler_, limits_);
    acceptor_.async_accept(new_connection_->socket(),
                           [this](const boost::system::error_code& error) { handleAccept(error); });
}

void WebServerCore::handleAccept(const boost::system::error_code& error) {
    if (!acceptor_.is_open())
        return;
    if (error) {
        // Out of descriptors or memory: accepting again at once would only spin.
        logServerError("accept failed: " + error.message());
        acceptAfterBackoff();
        return;
    }
    accept_backoff_ = std::chrono::milliseconds(0);
    closeOnExec(new_connection_->socket());
    connection_manager_.start(new_connection_);
    startAccept();
}

void WebServerCore::acceptAfterBackoff() {
    accept_backoff_ = accept_backoff_.count() == 0 ? limits_.firstAcceptBackoff
                                                   : std::min(accept_backoff_ * 2, limits_.lastAcceptBackoff);
    new_connection_.reset();
    accept_backoff_timer_.expires_after(accept_backoff_);
    accept_backoff_timer_.async_wait([this](const boost::system::error_code& error) {
        if (!error && acceptor_.is_open())
            startAccept();
    });
}

void WebServerCore::stop() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    accept_backoff_timer_.cancel(ignored);
    held_keys_.stop();
    connection_manager_.stopAll();
    if (new_connection_)
        new_connection_->stop();
    work_.reset();
}

} // namespace Quillon::server
