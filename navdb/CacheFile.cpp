#include "navdb/CacheFile.h"

#include "navdb/FileCrc32.h"
#include "util/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Corvane {
namespace Database {

namespace {

const char kChecksumPrefix[] = "crc32 ";
constexpr std::size_t kChecksumDigits = 8;
// "crc32 " + eight hexadecimal digits + line end
constexpr std::size_t kChecksumLineLength = sizeof kChecksumPrefix - 1 + kChecksumDigits + 1;

std::uint32_t crcOf(std::string_view text) {
    return crc32Update(0, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::optional<std::uint32_t> hexadecimal(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

std::uint64_t CacheFile::largestFor(std::uint64_t textFileBytes) {
    // Each line of a text file gives at most a key entry and a cell entry. The shortest line that does
    // ("A,0,0" and its line end: six bytes) gives two entries of at most fifteen bytes with ten-digit
    // positions, five times its length; the path, the header and the checksum line take a few kilobytes.
    constexpr std::uint64_t kBytesPerTextByte = 8;
    constexpr std::uint64_t kFixedPart = 64 * 1024;
    return textFileBytes * kBytesPerTextByte + kFixedPart;
}

CacheFile::Read CacheFile::read(const std::string& path, std::uint64_t textFileBytes) {
    bytes_.reset();
    size_ = 0;
    Sablek::RegularFile file(path);
    if (!file.isOpen()) {
        failure_ = file.reason();
        return file.missing() ? Read::Missing : Read::Failed;
    }
    // Before any byte is read: a cache extended to gigabytes would otherwise cost its size in memory
    // and time before its checksum could refuse it.
    if (file.size() > largestFor(textFileBytes)) {
        failure_ = std::to_string(file.size()) + " bytes";
        return Read::TooLarge;
    }
    // One buffer of the file's size, filled by the reads alone.
    const std::size_t size = static_cast<std::size_t>(file.size());
    bytes_.reset(new char[size]);
    while (size_ < size) {
        const ssize_t got = ::read(file.descriptor(), bytes_.get() + size_, size - size_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure_ = std::strerror(errno);
            return Read::Failed;
        }
        if (got == 0)
            break; // shorter now than when it was measured: the checksum will tell
        size_ += static_cast<std::size_t>(got);
    }
    return Read::Whole;
}

std::optional<std::string_view> CacheFile::checkedArchive(std::string& problem) const {
    const std::string_view text(bytes_.get(), size_);
    const bool hasLine =
        text.size() >= kChecksumLineLength && text.back() == '\n' &&
        text.compare(text.size() - kChecksumLineLength, sizeof kChecksumPrefix - 1, kChecksumPrefix) == 0;
    const std::optional<std::uint32_t> stored =
        hasLine ? hexadecimal(text.substr(text.size() - 1 - kChecksumDigits, kChecksumDigits)) : std::nullopt;
    if (!stored) {
        problem = "no checksum at its end";
        return std::nullopt;
    }
    const std::string_view archive = text.substr(0, text.size() - kChecksumLineLength);
    if (crcOf(archive) != *stored) {
        problem = "its checksum does not match its contents";
        return std::nullopt;
    }
    return archive;
}

void CacheFile::appendChecksum(std::string& archive) {
    char line[kChecksumLineLength + 1];
    std::snprintf(line, sizeof line, "%s%08x\n", kChecksumPrefix, static_cast<unsigned>(crcOf(archive)));
    archive.append(line, kChecksumLineLength);
}

} // namespace Database
} // namespace Corvane
