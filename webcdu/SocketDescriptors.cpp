#include "webcdu/SocketDescriptors.h"

#include <boost/system/system_error.hpp>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Quillon::server {

void closeOnExec(int descriptor) {
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

int duplicateDescriptor(int descriptor) {
    const int duplicate = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        throw boost::system::system_error(boost::system::error_code(errno, boost::system::system_category()),
                                          "dup");
    return duplicate;
}

DescriptorCloser::~DescriptorCloser() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace Quillon::server
