#include "navdb/IndexArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>

#include <charconv>
#include <limits>

namespace Corvane {
namespace Database {

namespace {

const char kSignature[] = "serialization::archive";
// The library version our caches have always carried; the layout of these classes is the same in
// every later version.
constexpr unsigned int kWrittenLibraryVersion = 9;

[[noreturn]] void inputError() {
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
}

} // namespace

IndexArchiveWriter::IndexArchiveWriter(std::string& text) : text_(text) {
    writeString(kSignature);
    writeUnsigned(kWrittenLibraryVersion);
}

void IndexArchiveWriter::finish() { text_ += '\n'; }

void IndexArchiveWriter::delimit() {
    if (!first_)
        text_ += ' ';
    first_ = false;
}

void IndexArchiveWriter::classInfo(ArchiveClass kind) {
    bool& announced = announced_[static_cast<int>(kind)];
    if (announced)
        return;
    announced = true;
    writeUnsigned(0); // not tracked
    writeUnsigned(0); // class version
}

template <class Number> void IndexArchiveWriter::writeNumber(Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    delimit();
    text_.append(digits, static_cast<std::size_t>(end - digits));
}

void IndexArchiveWriter::writeUnsigned(std::uint64_t value) { writeNumber(value); }

void IndexArchiveWriter::writeInteger(std::int64_t value) { writeNumber(value); }

void IndexArchiveWriter::writeString(const std::string& text) {
    writeUnsigned(text.size());
    text_ += ' ';
    text_ += text;
}

IndexArchiveReader::IndexArchiveReader(std::string text) : text_(std::move(text)) {
    if (readString() != kSignature)
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
    const std::uint64_t version = readUnsigned();
    if (version > boost::archive::BOOST_ARCHIVE_VERSION())
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    libraryVersion_ = static_cast<unsigned int>(version);
}

void IndexArchiveReader::skipSpace() {
    while (cursor_ < text_.size() && (text_[cursor_] == ' ' || text_[cursor_] == '\n' || text_[cursor_] == '\t' ||
                                      text_[cursor_] == '\r'))
        ++cursor_;
}

void IndexArchiveReader::classInfo(ArchiveClass kind) {
    bool& announced = announced_[static_cast<int>(kind)];
    if (announced)
        return;
    announced = true;
    const std::uint64_t tracking = readUnsigned();
    const std::uint64_t version = readUnsigned();
    // Tracked objects or newer class layouts are not ours.
    if (tracking != 0 || version != 0)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
}

template <class Number> Number IndexArchiveReader::readNumber() {
    skipSpace();
    Number value = 0;
    const char* begin = text_.data() + cursor_;
    const auto result = std::from_chars(begin, text_.data() + text_.size(), value);
    if (result.ec != std::errc())
        inputError();
    cursor_ += static_cast<std::size_t>(result.ptr - begin);
    return value;
}

std::uint64_t IndexArchiveReader::readUnsigned() { return readNumber<std::uint64_t>(); }

std::int64_t IndexArchiveReader::readInteger() { return readNumber<std::int64_t>(); }

std::string IndexArchiveReader::readString() {
    const std::uint64_t size = readUnsigned();
    // One separator, then exactly `size` characters (which may hold blanks).
    if (cursor_ >= text_.size() || size > text_.size() - cursor_ - 1)
        inputError();
    ++cursor_;
    std::string text = text_.substr(cursor_, static_cast<std::size_t>(size));
    cursor_ += static_cast<std::size_t>(size);
    return text;
}

void saveFilePosition(IndexArchiveWriter& archive, std::uint32_t position) {
    archive.classInfo(ArchiveClass::FilePosition);
    archive.writeUnsigned(position);
}

std::uint32_t loadFilePosition(IndexArchiveReader& archive) {
    archive.classInfo(ArchiveClass::FilePosition);
    const std::uint64_t position = archive.readUnsigned();
    if (position > std::numeric_limits<std::uint32_t>::max())
        inputError();
    return static_cast<std::uint32_t>(position);
}

} // namespace Database
} // namespace Corvane
