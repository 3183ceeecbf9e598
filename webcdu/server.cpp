#include "webcdu/server.h"

#include "webcdu/ServerLog.h"

#include <boost/asio/post.hpp>
#include <exception>

namespace Quillon::server {

server::server(CduHandOver cdu, const std::string& address, const std::string& docroot, const std::string& port,
               const ServerLimits& limits)
    : core_(address, port, docroot, cdu, limits), thread_([this] { run(); }) {}

server::~server() {
    try {
        // stop() touches the acceptor and the connections, which belong to the server's thread.
        boost::asio::post(core_.ioContext(), [this] { core_.stop(); });
    } catch (...) {
        core_.ioContext().stop();
    }
    if (thread_.joinable())
        thread_.join();
}

void server::run() {
    for (;;) {
        try {
            core_.ioContext().run();
            return;
        } catch (const std::exception& error) {
            logServerError(std::string("error in the server's thread: ") + error.what());
        } catch (...) {
            logServerError("unknown error in the server's thread");
        }
    }
}

} // namespace Quillon::server
