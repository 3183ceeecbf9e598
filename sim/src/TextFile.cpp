/*
 * Reads a whole file into a string under a byte limit, refusing anything but a regular file and
 * setting problem to a readable reason on each failure. The type and size come from fstat on the
 * descriptor already opened, so they describe the very file that is read. The size check before
 * reading rejects a file that is already too large. The read loop checks again as bytes arrive,
 * since the file may grow after fstat. Descriptor closes the file on every return.
 */
#include "standin/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

// Tests the mode in this order; a type that none of them matches gets the general phrase.
const char* whatStandsThere(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a named pipe, not a regular file";
    if (S_ISDIR(mode))
        return "a folder, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "not a regular file";
}

class Descriptor {
public:
    // Takes the result of open; the destructor skips the -1 of a failed open and closes anything
    // else.
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

bool readTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem) {
    // Non-blocking, so that a named pipe without a writer opens at once to be refused.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = whatStandsThere(status.st_mode);
        return false;
    }
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        problem = std::to_string(status.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                  " such a file may have";
        return false;
    }
    std::string read;
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), block, sizeof block);
        if (got == 0)
            break;
        // A read interrupted by a signal is retried; any other error ends the read.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            problem = std::strerror(errno);
            return false;
        }
        read.append(block, static_cast<std::size_t>(got));
        if (read.size() > maxBytes) {
            problem = "grown beyond the " + std::to_string(maxBytes) + " bytes such a file may have";
            return false;
        }
    }
    text = std::move(read);
    return true;
}

} // namespace standin
