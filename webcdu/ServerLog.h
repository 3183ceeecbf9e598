// Problems on the remote CDU server's thread go to the standard error stream, one whole line per
// write, since the simulator's log may only be written from the main thread.
#pragma once

#include <string>

namespace Quillon::server {

void logServerError(const std::string& text);

} // namespace Quillon::server
