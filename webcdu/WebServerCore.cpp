#include "webcdu/WebServerCore.h"

#include "webcdu/SocketDescriptors.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/system/system_error.hpp>

namespace Quillon::server {

namespace {

void throwOnError(const boost::system::error_code& error, const char* step) {
    if (error)
        throw boost::system::system_error(error, step);
}

} // namespace

WebServerCore::WebServerCore(const std::string& address, const std::string& port, const std::string& docroot,
                             CduHandOver cdu, const ServerLimits& limits)
    : work_(boost::asio::make_work_guard(io_)), limits_(limits), held_keys_(cdu.keys, io_, limits.keyHoldLimit),
      request_handler_(docroot, cdu, &held_keys_) {
    using boost::asio::ip::tcp;
    tcp::resolver resolver(io_);
    const tcp::endpoint endpoint = *resolver.resolve(address, port, tcp::resolver::address_configured).begin();
    // Only the I/O threads accept, each on a descriptor of its own; this one leaves this service before
    // they are made, so that its registration does not outlive it, and is closed once they have theirs.
    tcp::acceptor listening(io_);
    boost::system::error_code error;
    listening.open(endpoint.protocol(), error);
    throwOnError(error, "open");
    closeOnExec(listening.native_handle());
    if (endpoint.protocol() == tcp::v6()) {
        listening.set_option(boost::asio::ip::v6_only(false), error);
        throwOnError(error, "set_option");
    }
    listening.set_option(tcp::acceptor::reuse_address(true), error);
    throwOnError(error, "set_option");
    listening.bind(endpoint, error);
    throwOnError(error, "bind");
    listening.listen(boost::asio::socket_base::max_listen_connections, error);
    throwOnError(error, "listen");
    port_ = listening.local_endpoint(error).port();
    const DescriptorCloser descriptor(listening.release());
    for (size_t i = 0; i < std::max<size_t>(limits.ioThreads, 1); ++i)
        workers_.push_back(std::make_unique<IoWorker>(descriptor.get(), endpoint.protocol(), request_handler_, limits_,
                                                      live_connections_));
}

void WebServerCore::stop() {
    held_keys_.stop();
    for (const auto& worker : workers_)
        worker->stop();
    work_.reset();
}

} // namespace Quillon::server
