#include "webcdu/IoWorker.h"

#include "webcdu/ServerLog.h"
#include "webcdu/SocketDescriptors.h"
#include "webcdu/connection.h"

#include <algorithm>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/system_error.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Quillon::server {

namespace {

void throwOnError(const boost::system::error_code& error, const char* step) {
    if (error)
        throw boost::system::system_error(error, step);
}

} // namespace

IoWorker::IoWorker(RequestHandler& handler, const ServerLimits& limits,
                   std::atomic<size_t>& serverConnections, AddressShares& shares)
    : io_(1), work_(boost::asio::make_work_guard(io_)), acceptor_(io_), handler_(handler), limits_(limits),
      connection_manager_(limits.maxConnections, limits.ioThreads, serverConnections, shares),
      accept_backoff_timer_(io_), thread_([this] { runLoggingErrors(io_, "server's I/O thread"); }) {}

IoWorker::~IoWorker() {
    stop();
    thread_.join();
}

unsigned short IoWorker::listen(const boost::asio::ip::tcp::endpoint& endpoint,
                                const std::vector<IoWorker*>& workers) {
    using boost::asio::ip::tcp;
    // The thread does not touch the acceptor before the accept is posted to it.
    boost::system::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    throwOnError(error, "open");
    closeOnExec(acceptor_.native_handle());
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
    deferAcceptUntilBytes();
    const unsigned short port = acceptor_.local_endpoint(error).port();
    for (IoWorker* worker : workers)
        worker->protocol_ = endpoint.protocol();
    // The others learn the list before any connection reaches them, through this worker's thread.
    for (size_t i = 0; i < workers.size(); ++i) {
        workers[i]->workers_ = workers;
        workers[i]->index_ = i;
    }
    boost::asio::post(io_, [this] { startAccept(); });
    return port;
}

// A connection comes out of the listening socket only once its client has sent something, or after
// about the read timeout: one that says nothing, as a thousand held open by other machines do, then
// waits in the system, holding no descriptor and no place under the cap and costing the server no
// work, and the requests that have come are accepted without waiting behind it. A system without the
// option accepts every connection at once, and the cap then sorts them out.
void IoWorker::deferAcceptUntilBytes() {
#ifdef TCP_DEFER_ACCEPT
    const int seconds = static_cast<int>(
        std::max<long long>(std::chrono::ceil<std::chrono::seconds>(limits_.readTimeout).count(), 1));
    ::setsockopt(acceptor_.native_handle(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
#endif
}

// The accept says who the client is, so that nothing asks the socket again.
void IoWorker::startAccept() {
    acceptor_.async_accept(
        accepted_peer_, [this](const boost::system::error_code& error, boost::asio::ip::tcp::socket socket) {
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
    const auto peer = AddressShares::clientAddress(accepted_peer_.address());
    startAccept();
    closeOnExec(socket.native_handle());
    IoWorker* target = this;
    if (connection_manager_.atCap()) {
        // The newcomer takes the place of a connection on its own thread.
        for (IoWorker* worker : workers_)
            if (worker->connection_manager_.firstToGiveWaySince() <
                target->connection_manager_.firstToGiveWaySince())
                target = worker;
        target->connection_manager_.newcomerComing();
    } else if (connection_manager_.liveCount() > 0) {
        for (IoWorker* worker : workers_)
            if (worker->load() < target->load())
                target = worker;
    }
    if (target == this)
        serve(std::move(socket), peer);
    else
        handOver(std::move(socket), peer, *target);
}

// The descriptor leaves this service for the other one's; a socket that cannot move is closed.
void IoWorker::handOver(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
                        IoWorker& worker, size_t threadsTried) {
    boost::system::error_code error;
    const int descriptor = socket.release(error);
    if (error)
        return;
    boost::asio::ip::tcp::socket moved(worker.io_);
    moved.assign(protocol_, descriptor, error);
    if (error) {
        ::close(descriptor);
        return;
    }
    worker.adopt(std::move(moved), peer, threadsTried);
}

void IoWorker::adopt(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
                     size_t threadsTried) {
    handed_over_.fetch_add(1, std::memory_order_relaxed);
    boost::asio::post(io_, [this, peer, threadsTried, socket = std::move(socket)]() mutable {
        handed_over_.fetch_sub(1, std::memory_order_relaxed);
        if (!stopped_)
            serve(std::move(socket), peer, threadsTried);
    });
}

void IoWorker::serve(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& peer,
                     size_t threadsTried) {
    switch (connection_manager_.makeRoom(peer)) {
    case ConnectionManager::Room::Made:
        connection_manager_.start(
            std::make_shared<connection>(std::move(socket), peer, connection_manager_, handler_, limits_));
        return;
    case ConnectionManager::Room::Refused:
    case ConnectionManager::Room::NoneHere:
        if (threadsTried + 1 < workers_.size())
            handOver(std::move(socket), peer, *workers_[(index_ + 1) % workers_.size()], threadsTried + 1);
        return;
    }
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
        stopped_ = true;
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        accept_backoff_timer_.cancel(ignored);
        connection_manager_.stopAll();
        work_.reset();
    });
}

} // namespace Quillon::server
