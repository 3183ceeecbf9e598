// The cache files' text archive: the layout the serialization library's text archives give a container
// of a path, a CRC-32 and two multimaps of line positions, written and read directly because the
// library's own stream reader needs most of the start-up time budget for the world-size data set.
// Every class in it has version 0 and is not tracked, so each writes "0 0" before its first object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Reads an archive held in memory, in place; malformed input throws boost::archive::archive_exception,
// as the library's own reader would. The caches hold a few million small numbers, so the reading of
// one is inline here, where the containers' loading loops can take it in.
class IndexArchiveReader {
public:
    // Checks the header of the archive's text, which must outlive the reader.
    explicit IndexArchiveReader(std::string_view text);
    // A temporary would be gone before the archive is read.
    explicit IndexArchiveReader(std::string&& text) = delete;
    unsigned int libraryVersion() const { return libraryVersion_; }

    void classInfo(ArchiveClass kind) {
        if (!announced_[static_cast<int>(kind)])
            readClassInfo(kind);
    }
    std::uint64_t readUnsigned();
    // The same for a number that must fit in 32 bits.
    std::uint32_t readUnsigned32() {
        const std::uint64_t value = readUnsigned();
        if (value > 0xFFFFFFFFu)
            inputError();
        return static_cast<std::uint32_t>(value);
    }
    std::int64_t readInteger();
    std::string readString() { return std::string(readStringView()); }
    // The same without a copy: valid while the archive's text is.
    std::string_view readStringView();
    // Collections carry an item version from library version 4 on.
    bool hasItemVersion() const { return libraryVersion_ > 3; }

private:
    void readClassInfo(ArchiveClass kind);
    [[noreturn]] static void inputError();
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void skipSpace() {
        while (cursor_ != end_ &&
               (*cursor_ == ' ' || *cursor_ == '\n' || *cursor_ == '\t' || *cursor_ == '\r'))
            ++cursor_;
    }
    // The digits after the 19 that cannot overflow.
    std::uint64_t readLongNumber(std::uint64_t value);

    const char* cursor_;
    const char* end_;
    unsigned int libraryVersion_ = 0;
    bool announced_[static_cast<int>(ArchiveClass::Count)] = {};
};

inline std::uint64_t IndexArchiveReader::readUnsigned() {
    skipSpace();
    const char* const start = cursor_;
    // Nineteen digits fit in 64 bits whatever they are.
    const char* const safeEnd = end_ - cursor_ > 19 ? cursor_ + 19 : end_;
    std::uint64_t value = 0;
    for (; cursor_ != safeEnd && isDigit(*cursor_); ++cursor_)
        value = value * 10 + static_cast<unsigned>(*cursor_ - '0');
    if (cursor_ == start)
        inputError();
    if (cursor_ == safeEnd && cursor_ != end_ && isDigit(*cursor_))
        return readLongNumber(value);
    return value;
}

inline std::int64_t IndexArchiveReader::readInteger() {
    skipSpace();
    const bool negative = cursor_ != end_ && *cursor_ == '-';
    if (negative)
        ++cursor_;
    // The digits follow the sign directly.
    if (cursor_ == end_ || !isDigit(*cursor_))
        inputError();
    const std::uint64_t magnitude = readUnsigned();
    const std::uint64_t limit = (std::uint64_t(1) << 63) - (negative ? 0 : 1);
    if (magnitude > limit)
        inputError();
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

inline std::string_view IndexArchiveReader::readStringView() {
    const std::uint64_t size = readUnsigned();
    // One separator, then exactly `size` characters (which may hold blanks).
    if (cursor_ == end_ || size > static_cast<std::uint64_t>(end_ - cursor_ - 1))
        inputError();
    ++cursor_;
    const std::string_view text(cursor_, static_cast<std::size_t>(size));
    cursor_ += size;
    return text;
}

// The archive form of a line position: one 32-bit unsigned element "u".
void saveFilePosition(IndexArchiveWriter& archive, std::uint32_t position);
inline std::uint32_t loadFilePosition(IndexArchiveReader& archive) {
    archive.classInfo(ArchiveClass::FilePosition);
    return archive.readUnsigned32();
}

} // namespace Database
} // namespace Corvane
