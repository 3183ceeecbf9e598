// Problems on the remote CDU server's threads go to the standard error stream, one whole line per
// write, since the simulator's log may only be written from the main thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <string>

namespace Quillon::server {

void logServerError(const std::string& text);

// A server thread's body: runs `io` until it has no more work; an error escaping a handler is logged
// (naming `thread`) and the service goes on.
void runLoggingErrors(boost::asio::io_context& io, const std::string& thread);

} // namespace Quillon::server
