#include "webcdu/IoWorker.h"

#include "webcdu/ServerLog.h"
#include "webcdu/SocketDescriptors.h"
#include "webcdu/connection.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <unistd.h>

namespace Quillon::server {

IoWorker::IoWorker(int listeningDescriptor, const boost::asio::ip::tcp& protocol, RequestHandler& handler,
                   const ServerLimits& limits, std::atomic<size_t>& serverConnections)
    : io_(1), work_(boost::asio::make_work_guard(io_)),
      acceptor_(io_, protocol, duplicateDescriptor(listeningDescriptor)),
      handler_(handler), limits_(limits),
      connection_manager_(limits.maxConnections, limits.ioThreads, serverConnections),
      accept_backoff_timer_(io_) {
    startAccept();
    thread_ = std::thread([this] { runLoggingErrors(io_, "server's I/O thread"); });
}

IoWorker::~IoWorker() {
    if (!thread_.joinable())
        return;
    stop();
    thread_.join();
}

void IoWorker::startAccept() {
    acceptor_.async_accept(
        [this](const boost::system::error_code& error, boost::asio::ip::tcp::socket socket) {
            handleAccept(error, std::move(socket));
        });
}

void IoWorker::handleAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket) {
    if (!acceptor_.is_open())
        return;
    if (error) {
        // Out of descriptors or memory: accepting again at once would only spin.
        logServerError("accept failed: " + error.message());
        acceptAfterBackoff();
        return;
    }
    accept_backoff_ = std::chrono::milliseconds(0);
    closeOnExec(socket.native_handle());
    connection_manager_.start(
        std::make_shared<connection>(std::move(socket), connection_manager_, handler_, limits_));
    startAccept();
}

void IoWorker::acceptAfterBackoff() {
    accept_backoff_ = accept_backoff_.count() == 0 ? limits_.firstAcceptBackoff
                                                   : std::min(accept_backoff_ * 2, limits_.lastAcceptBackoff);
    accept_backoff_timer_.expires_after(accept_backoff_);
    accept_backoff_timer_.async_wait([this](const boost::system::error_code& error) {
        if (!error && acceptor_.is_open())
            startAccept();
    });
}

void IoWorker::stop() {
    boost::asio::post(io_, [this] {
        closeAcceptor();
        boost::system::error_code ignored;
        accept_backoff_timer_.cancel(ignored);
        connection_manager_.stopAll();
        work_.reset();
    });
}

// The other workers' descriptors keep the socket open, and with it this service's registration for
// it, unless the descriptor leaves the service before it is closed.
void IoWorker::closeAcceptor() {
    if (!acceptor_.is_open())
        return;
    boost::system::error_code ignored;
    const int descriptor = acceptor_.release(ignored);
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace Quillon::server
