#include "navdb/FileCrc32.h"

#include "util/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace Corvane {
namespace Database {

namespace {

const char kReadError[] = "Error reading file for CRC generation.";
// Large reads for the tens of megabytes of the world's files, small enough to stay in the cache.
constexpr std::size_t kChunkSize = 1 << 17;

} // namespace

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
    // zlib's routine: table-driven over several bytes a step, the standard reflected CRC-32.
    return static_cast<std::uint32_t>(crc32_z(crc, bytes, size));
}

void fileCrc32(std::istream& file, std::uint32_t& crc) {
    static_assert(sizeof(std::uint32_t) == 4, "CRC words are four bytes");
    crc = 0;
    char chunk[8192];
    for (;;) {
        file.read(chunk, sizeof chunk);
        const std::streamsize got = file.gcount();
        if (file.bad())
            throw std::runtime_error(kReadError);
        if (got <= 0)
            break;
        crc = crc32Update(crc, reinterpret_cast<const unsigned char*>(chunk), static_cast<std::size_t>(got));
    }
}

std::uint32_t fileCrc32(const Sablek::RegularFile& file) {
    // Every byte is written by the read before it is used: no need to clear the buffer.
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunkSize]);
    std::uint32_t crc = 0;
    for (;;) {
        const ssize_t got = ::read(file.descriptor(), chunk.get(), kChunkSize);
        if (got < 0 && errno == EINTR)
            continue;
        // Which file, and why: the message reaches the window that says the plugin cannot start.
        if (got < 0) {
            const int error = errno;
            throw std::runtime_error(std::string("Error reading file for CRC generation: ") + file.path() +
                                     ": " + std::strerror(error));
        }
        if (got == 0)
            return crc;
        crc = crc32Update(crc, chunk.get(), static_cast<std::size_t>(got));
    }
}

} // namespace Database
} // namespace Corvane
