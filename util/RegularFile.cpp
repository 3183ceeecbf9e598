/*
 * Opens a path for reading without waiting, and keeps the descriptor only when fstat shows a
 * regular file. Anything else is closed, and a reason is recorded for it. Both constructors end in
 * checkOpened, which sets the missing, refused and special flags and the size that the accessors
 * report. The object owns the descriptor until close, release or destruction. A move hands the
 * descriptor over and leaves -1 in the source, so only one object ever closes it.
 */
#include "util/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Sablek {

namespace {

// Non-blocking so that a named pipe without a writer opens at once; no controlling terminal from a
// terminal device.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

} // namespace

RegularFile::RegularFile(const std::string& path) : path_(path) {
    checkOpened(::open(path.c_str(), kOpenFlags));
}

RegularFile::RegularFile(int folder, const std::string& name, const std::string& path) : path_(path) {
    checkOpened(::openat(folder, name.c_str(), kOpenFlags | O_NOFOLLOW));
}

void RegularFile::checkOpened(int descriptor) {
    if (descriptor < 0) {
        // errno is read before anything else can change it. Only ENOENT counts as missing, so a
        // permission error is a failure but not a missing file.
        missing_ = errno == ENOENT;
        // O_NOFOLLOW's answer to a symbolic link
        refused_ = errno == ELOOP;
        reason_ = refused_ ? "a symbolic link, not a regular file" : std::strerror(errno);
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        reason_ = std::strerror(errno);
        ::close(descriptor);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refused_ = true;
        // A folder is refused but not special; a pipe, a device or a socket is both.
        special_ = !S_ISDIR(status.st_mode);
        reason_ = whatStandsThere(status.st_mode);
        ::close(descriptor);
        return;
    }
    // Reads of a regular file never wait anyway; blocking again keeps fdopen and streams as usual.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    descriptor_ = descriptor;
    // fstat found a regular file here, whose st_size is the byte count the cast keeps.
    size_ = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile() {
    close();
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : path_(std::move(other.path_)), reason_(std::move(other.reason_)),
      descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_), missing_(other.missing_),
      refused_(other.refused_), special_(other.special_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The self check keeps an object from closing the very descriptor it would then keep.
        close();
        path_ = std::move(other.path_);
        reason_ = std::move(other.reason_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
        missing_ = other.missing_;
        refused_ = other.refused_;
        special_ = other.special_;
    }
    return *this;
}

int RegularFile::release() {
    return std::exchange(descriptor_, -1);
}

void RegularFile::close() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

} // namespace Sablek
