#include "navdb/FileCrc32.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace Corvane {
namespace Database {

namespace {

// Eight tables so that eight bytes are folded per step: the world data set is tens of megabytes and
// is checked on every start.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables makeTables() {
    Tables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n)
        for (std::size_t k = 1; k < 8; ++k)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    return tables;
}

const Tables& tables() {
    static const Tables instance = makeTables();
    return instance;
}

} // namespace

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
    const Tables& t = tables();
    std::uint32_t c = ~crc;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (size >= 8) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + 4, 4);
        // Little-endian byte order of the loads is what the reflected tables expect.
        low ^= c;
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
            t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
        bytes += 8;
        size -= 8;
    }
#endif
    while (size-- > 0)
        c = (c >> 8) ^ t[0][(c ^ *bytes++) & 0xFFu];
    return ~c;
}

void fileCrc32(std::istream& file, std::uint32_t& crc) {
    static_assert(sizeof(std::uint32_t) == 4, "CRC words are four bytes");
    crc = 0;
    char chunk[8192];
    for (;;) {
        file.read(chunk, sizeof chunk);
        const std::streamsize got = file.gcount();
        if (file.bad())
            throw std::runtime_error("Error reading file for CRC generation.");
        if (got <= 0)
            break;
        crc = crc32Update(crc, reinterpret_cast<const unsigned char*>(chunk), static_cast<std::size_t>(got));
    }
}

} // namespace Database
} // namespace Corvane
