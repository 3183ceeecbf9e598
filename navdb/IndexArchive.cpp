/*
 * Writes and checks the parts of a cache archive that surround the containers' own data. The
 * writer appends to the caller's string. Its constructor puts the signature and library version
 * first, each number after the first gets one blank before it, a class's "0 0" is written only
 * before its first object, and finish adds the closing line end. The reader checks the same
 * header, refuses tracked or versioned classes and rejects numbers beyond 64 bits.
 */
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

} // namespace

void IndexArchiveReader::inputError() {
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
}

IndexArchiveWriter::IndexArchiveWriter(std::string& text) : text_(text) {
    // The signature goes out as a string (its length, a blank, then its characters), so each
    // archive this writer makes starts "22 serialization::archive 9".
    writeString(kSignature);
    writeUnsigned(kWrittenLibraryVersion);
}

void IndexArchiveWriter::finish() {
    text_ += '\n';
}

void IndexArchiveWriter::delimit() {
    // Only the archive's first number has no blank before it.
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

void IndexArchiveWriter::writeUnsigned(std::uint64_t value) {
    writeNumber(value);
}

void IndexArchiveWriter::writeInteger(std::int64_t value) {
    writeNumber(value);
}

void IndexArchiveWriter::writeString(const std::string& text) {
    writeUnsigned(text.size());
    // The characters follow exactly one blank, which the reader skips before taking the length's
    // count of characters, blanks included.
    text_ += ' ';
    text_ += text;
}

IndexArchiveReader::IndexArchiveReader(std::string_view text)
    : cursor_(text.data()), end_(text.data() + text.size()) {
    if (readStringView() != kSignature)
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
    const std::uint64_t version = readUnsigned();
    // Older library versions are accepted and kept, since hasItemVersion depends on them.
    if (version > boost::archive::BOOST_ARCHIVE_VERSION())
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    libraryVersion_ = static_cast<unsigned int>(version);
}

void IndexArchiveReader::readClassInfo(ArchiveClass kind) {
    announced_[static_cast<int>(kind)] = true;
    const std::uint64_t tracking = readUnsigned();
    const std::uint64_t version = readUnsigned();
    // Tracked objects or newer class layouts are not ours.
    if (tracking != 0 || version != 0)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
}

std::uint64_t IndexArchiveReader::readLongNumber(std::uint64_t value) {
    for (; cursor_ != end_ && isDigit(*cursor_); ++cursor_) {
        const unsigned digit = static_cast<unsigned>(*cursor_ - '0');
        // Throws before value * 10 + digit would pass the largest 64-bit number: with value
        // 1844674407370955161, digit 5 reaches it exactly and digit 6 throws.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            inputError();
        value = value * 10 + digit;
    }
    return value;
}

void saveFilePosition(IndexArchiveWriter& archive, std::uint32_t position) {
    archive.classInfo(ArchiveClass::FilePosition);
    archive.writeUnsigned(position);
}

} // namespace Database
} // namespace Corvane
