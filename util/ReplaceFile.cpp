#include "util/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sablek {

namespace {

const char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kUniqueLength = 6;
// A replacement writes its temporary file in milliseconds: one untouched this long was left by a kill.
constexpr time_t kLeftoverAgeSeconds = 60;
const char kUniqueCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string reason() {
    return std::strerror(errno);
}

// Six lower-case letters and digits that differ between calls and between processes.
std::string uniquePart() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t mixed =
        (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64, so that neighbouring inputs give unrelated names
    mixed += 0x9e3779b97f4a7c15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebull;
    mixed ^= mixed >> 31;
    std::string unique;
    for (std::size_t i = 0; i < kUniqueLength; ++i, mixed /= sizeof kUniqueCharacters - 1)
        unique += kUniqueCharacters[mixed % (sizeof kUniqueCharacters - 1)];
    return unique;
}

// The folder part of the path, with its separator; empty for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Creates a new temporary file beside `path`; O_EXCL and O_NOFOLLOW refuse anything already there,
// a symbolic link above all.
int createTemporary(const std::string& path, std::string& temporaryPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folderOf(path) + "." + nameOf(path) + "." + uniquePart() + kTemporarySuffix;
        const int descriptor =
            ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST)
            break;
    }
    throw FileCreateError("Could not create a temporary file for " + path + ": " + reason());
}

void writeAll(int descriptor, std::string_view contents, const std::string& path) {
    while (!contents.empty()) {
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::runtime_error("Could not write " + path + ": " + reason());
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void replaceFile(const std::string& path, std::string_view contents) {
    removeLeftoverTemporaryFiles(folderOf(path).empty() ? "." : folderOf(path));
    std::string temporaryPath;
    int descriptor = createTemporary(path, temporaryPath);
    try {
        writeAll(descriptor, contents, path);
        // On disk before the rename: a crash after it must not leave an empty or partial file.
        if (::fsync(descriptor) != 0)
            throw std::runtime_error("Could not write " + path + ": " + reason());
        const int closed = ::close(descriptor);
        descriptor = -1;
        if (closed != 0)
            throw std::runtime_error("Could not write " + path + ": " + reason());
        if (std::rename(temporaryPath.c_str(), path.c_str()) != 0)
            throw std::runtime_error("Could not replace " + path + ": " + reason());
    } catch (...) {
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporaryPath.c_str());
        throw;
    }
}

bool isTemporaryFileName(const std::string& fileName) {
    const std::size_t suffixLength = sizeof kTemporarySuffix - 1;
    // "." + name + "." + unique part + ".tmp", the name at least one character
    if (fileName.size() < 1 + 1 + 1 + kUniqueLength + suffixLength || fileName.front() != '.' ||
        fileName.compare(fileName.size() - suffixLength, suffixLength, kTemporarySuffix) != 0)
        return false;
    const std::size_t uniqueStart = fileName.size() - suffixLength - kUniqueLength;
    if (fileName[uniqueStart - 1] != '.')
        return false;
    for (std::size_t i = uniqueStart; i < uniqueStart + kUniqueLength; ++i)
        if (std::strchr(kUniqueCharacters, fileName[i]) == nullptr || fileName[i] == '\0')
            return false;
    return true;
}

void removeLeftoverTemporaryFiles(const std::string& folder) {
    // Entries are looked at and removed by name within the folder opened once, so that no link,
    // whether the entry or one put in the folder's place meanwhile, leads elsewhere.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return;
    DIR* entries = ::fdopendir(folderDescriptor);
    if (entries == nullptr) {
        ::close(folderDescriptor);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryFileName(entry->d_name))
            continue;
        struct stat status {};
        if (::fstatat(folderDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && now - status.st_mtime > kLeftoverAgeSeconds)
            ::unlinkat(folderDescriptor, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace Sablek
