#include "webcdu/SocketDescriptors.h"

#include <fcntl.h>

namespace Quillon::server {

void closeOnExec(int descriptor) {
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

} // namespace Quillon::server
