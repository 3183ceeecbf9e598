/*
 * Builds the server in order: the io_context and its work guard, then the held key presses and the
 * request handler over them, then the I/O workers. Finally, the first worker listens on the
 * resolved endpoint and is given the list of all workers. stop works in the reverse order: held
 * presses, each worker, then the work guard, after which io_ may run out of work.
 */
#include "webcdu/WebServerCore.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>

namespace Quillon::server {

WebServerCore::WebServerCore(const std::string& address, const std::string& port, const std::string& docroot,
                             CduHandOver cdu, const ServerLimits& limits)
    : work_(boost::asio::make_work_guard(io_)), limits_(limits),
      held_keys_(cdu.keys, io_, limits.keyHoldLimit), request_handler_(docroot, cdu, &held_keys_) {
    using boost::asio::ip::tcp;
    tcp::resolver resolver(io_);
    const tcp::endpoint endpoint =
        *resolver.resolve(address, port, tcp::resolver::address_configured).begin();
    std::vector<IoWorker*> workers;
    // At least one worker is made, even when ioThreads is 0.
    for (size_t i = 0; i < std::max<size_t>(limits.ioThreads, 1); ++i) {
        workers_.push_back(
            std::make_unique<IoWorker>(request_handler_, limits_, live_connections_, address_shares_));
        workers.push_back(workers_.back().get());
    }
    port_ = workers.front()->listen(endpoint, workers);
}

void WebServerCore::stop() {
    held_keys_.stop();
    for (const auto& worker : workers_)
        worker->stop();
    work_.reset();
}

} // namespace Quillon::server
