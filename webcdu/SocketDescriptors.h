// Descriptors of the server's sockets are closed on exec: a program that the simulator or another
// plugin starts must not inherit them, since a child holding the listening socket would keep the
// port from the server of the next plugin enable.
#pragma once

namespace Quillon::server {

void closeOnExec(int descriptor);

} // namespace Quillon::server
