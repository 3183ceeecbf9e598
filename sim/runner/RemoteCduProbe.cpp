/*
 * Tries a non-blocking TCP connection to the loopback address at the port and reports whether it
 * was accepted within the timeout, waiting on poll rather than a blocking connect.
 */
#include "RemoteCduProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace runner {

bool answersOnLoopback(int port, int timeoutMilliseconds) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // EINPROGRESS means the connection is still pending, so its outcome is decided after the wait.
    if (!answered && errno == EINPROGRESS) {
        pollfd waiting{socket, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // The socket turns writable on failure too; SO_ERROR tells a refused connection from an
        // accepted one.
        answered = ::poll(&waiting, 1, timeoutMilliseconds) == 1 &&
                   ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(socket);
    return answered;
}

} // namespace runner
