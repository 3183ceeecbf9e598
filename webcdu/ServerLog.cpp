/*
 * Sends server-thread errors to stderr as whole prefixed lines, and runs an io_context so that an
 * exception escaping a handler is logged and the loop carries on.
 */
#include "webcdu/ServerLog.h"

#include <cstdio>
#include <exception>

namespace Quillon::server {

void logServerError(const std::string& text) {
    const std::string line = "[Q8] remote CDU: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void runLoggingErrors(boost::asio::io_context& io, const std::string& thread) {
    for (;;) {
        try {
            // run returns normally only once the context is out of work; after an exception it is
            // called again.
            io.run();
            return;
        } catch (const std::exception& error) {
            logServerError("error in the " + thread + ": " + error.what());
        } catch (...) {
            logServerError("unknown error in the " + thread);
        }
    }
}

} // namespace Quillon::server
