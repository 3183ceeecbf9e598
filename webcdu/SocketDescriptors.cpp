#include "webcdu/SocketDescriptors.h"

#include <fcntl.h>

namespace Quillon::server {

void closeOnExec(int descriptor) {
    // The only descriptor flag there is: set without asking for the others.
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

} // namespace Quillon::server
