// CRC-32 of a file, as zlib and PKZIP compute it: it tells whether a cached index still fits its text file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace Sablek {
class RegularFile;
}

namespace Corvane {
namespace Database {

// CRC-32 of everything from the stream's current position to its end; an empty rest gives 0.
// A read error throws std::runtime_error "Error reading file for CRC generation.".
void fileCrc32(std::istream& file, std::uint32_t& crc);

// The same for the whole of a file just opened, read straight from the system; a read error throws
// std::runtime_error "Error reading file for CRC generation: " with the file's path and the system's
// reason.
std::uint32_t fileCrc32(const Sablek::RegularFile& file);

// CRC-32 of `size` more bytes, continuing from `crc` (0 to start).
std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* bytes, std::size_t size);

} // namespace Database
} // namespace Corvane
