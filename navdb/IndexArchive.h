// The cache files' text archive: the layout the serialization library's text archives give a container
// of a path, a CRC-32 and two multimaps of line positions, written and read directly because the
// library's own stream reader needs most of the start-up time budget for the world-size data set.
// Every class in it has version 0 and is not tracked, so each writes "0 0" before its first object.
#pragma once

#include <cstdint>
#include <string>

namespace Corvane {
namespace Database {

// The classes of a cache archive, each announced once before its first object.
enum class ArchiveClass { Container, KeyIndex, KeyEntry, CellIndex, CellEntry, Cell, FilePosition, Count };

class IndexArchiveWriter {
public:
    // Appends the header, signature and library version, to `text`, and then the archive.
    explicit IndexArchiveWriter(std::string& text);
    // Ends the archive with its line end.
    void finish();

    void classInfo(ArchiveClass kind);
    void writeUnsigned(std::uint64_t value);
    void writeInteger(std::int64_t value);
    void writeString(const std::string& text);

private:
    template <class Number> void writeNumber(Number value);
    void delimit();
    std::string& text_;
    bool first_ = true;
    bool announced_[static_cast<int>(ArchiveClass::Count)] = {};
};

// Reads an archive held in memory; malformed input throws boost::archive::archive_exception, as the
// library's own reader would.
class IndexArchiveReader {
public:
    // Takes the archive's text and checks its header.
    explicit IndexArchiveReader(std::string text);
    unsigned int libraryVersion() const { return libraryVersion_; }

    void classInfo(ArchiveClass kind);
    std::uint64_t readUnsigned();
    std::int64_t readInteger();
    std::string readString();
    // Collections carry an item version from library version 4 on.
    bool hasItemVersion() const { return libraryVersion_ > 3; }

private:
    template <class Number> Number readNumber();
    void skipSpace();
    std::string text_;
    std::size_t cursor_ = 0;
    unsigned int libraryVersion_ = 0;
    bool announced_[static_cast<int>(ArchiveClass::Count)] = {};
};

// The archive form of a line position: one 32-bit unsigned element "u".
void saveFilePosition(IndexArchiveWriter& archive, std::uint32_t position);
std::uint32_t loadFilePosition(IndexArchiveReader& archive);

} // namespace Database
} // namespace Corvane
