// The index cache files on disk. Each is read whole into one buffer of its size. Each ends with a line
// that holds the CRC-32 of everything before it, so that damage the archive's layout cannot show (a
// changed letter of a key, a dropped entry) is found: the archive itself stays as the serialization
// library writes and reads it, which stops reading before that line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {
namespace Database {

class CacheFile {
public:
    enum class Read { Whole, Missing, Failed };

    // Reads the file at `path` whole; on Failed, failure() tells why.
    Read read(const std::string& path);
    const std::string& failure() const { return failure_; }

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
