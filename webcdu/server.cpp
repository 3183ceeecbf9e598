#include "webcdu/server.h"

#include "webcdu/ServerLog.h"

#include <boost/asio/post.hpp>

namespace Quillon::server {

server::server(CduHandOver cdu, const std::string& address, const std::string& docroot,
               const std::string& port, const ServerLimits& limits)
    : core_(address, port, docroot, cdu, limits), thread_([this] { run(); }) {}

server::~server() {
    try {
        // stop() touches the held key presses, which belong to the server's thread.
        boost::asio::post(core_.ioContext(), [this] { core_.stop(); });
    } catch (...) {
        core_.ioContext().stop();
    }
    if (thread_.joinable())
        thread_.join();
}

void server::run() {
    runLoggingErrors(core_.ioContext(), "server's thread");
}

} // namespace Quillon::server
