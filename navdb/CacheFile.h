// The index cache files on disk. Each is read whole into one buffer of its size, once its size is known
// to be what an index of its text file can take. Each ends with a line
// that holds the CRC-32 of everything before it, so that damage the archive's layout cannot show (a
// changed letter of a key, a dropped entry) is found: the archive itself stays as the serialization
// library writes and reads it, which stops reading before that line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {
namespace Database {

class CacheFile {
public:
    enum class Read { Whole, Missing, Failed, TooLarge };

    // Reads the file at `path` whole, unless it is larger than a cache of an index of a text file of
    // `textFileBytes` can be (TooLarge: it is not read at all). On Failed, failure() tells why; on
    // TooLarge, the file's size.
    Read read(const std::string& path, std::uint64_t textFileBytes);
    const std::string& failure() const { return failure_; }
    // The most an index of a text file of that size can take in a cache.
    static std::uint64_t largestFor(std::uint64_t textFileBytes);

    // The archive that the checksum line vouches for, or nothing, with the reason in `problem`.
    std::optional<std::string_view> checkedArchive(std::string& problem) const;

    // Appends the checksum line of everything in `archive`.
    static void appendChecksum(std::string& archive);

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::string failure_;
};

} // namespace Database
} // namespace Corvane
