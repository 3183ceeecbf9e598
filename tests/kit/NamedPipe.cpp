/*
 * Makes the pipe and starts a watchdog thread, which after the grace time tries a non-blocking
 * open for writing every 20 ms. Each success frees a reader waiting in open() and sets the flag
 * that the test reads. The destructor raises the stop flag and joins, so it may wait up to one
 * poll interval.
 */
#include "NamedPipe.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testkit {

namespace {
constexpr std::chrono::milliseconds kPollInterval(20);
}

NamedPipe::NamedPipe(const std::string& path, std::chrono::milliseconds grace) : path_(path) {
    // The thread starts only after mkfifo has succeeded, so a throw leaves no thread behind.
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make the named pipe " + path + ": " + std::strerror(errno));
    watchdog_ = std::thread([this, grace] { watch(grace); });
}

NamedPipe::~NamedPipe() {
    stop_ = true;
    watchdog_.join();
}

void NamedPipe::watch(std::chrono::milliseconds grace) {
    const auto freeReadersFrom = std::chrono::steady_clock::now() + grace;
    while (!stop_) {
        std::this_thread::sleep_for(kPollInterval);
        if (std::chrono::steady_clock::now() < freeReadersFrom)
            continue;
        // Opens only while a reader has the pipe open: one that waits in open() goes on.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            // The flag is only ever set, never cleared, so it stays true once any reader has been
            // freed.
            held_ = true;
            ::close(writer);
        }
    }
}

} // namespace testkit
