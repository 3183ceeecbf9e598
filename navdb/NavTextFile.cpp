/*
 * Reads a navigation text file line by line through one 64 KiB buffer filled with pread, handing
 * each line out as a view into that buffer. bufferOffset_ ties buffer_[0] to a file offset, while
 * cursor_ and bufferEnd_ mark the bytes already read and the bytes filled. seek stays inside the
 * buffer when it can; otherwise it empties the buffer and starts with small reads that double as
 * reading goes on. readLine asks fill for one longest line's worth of bytes before it looks for
 * the line feed.
 */
#include "navdb/NavTextFile.h"

#include "navdb/NavTextLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Corvane {
namespace Database {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
// After a jump the reads are 4096, then 8192, 16384, 32768 and 65536 bytes, each also capped by
// the room left in the buffer.
constexpr std::size_t kRecordReadSize = 4096;
} // namespace

NavTextFile::NavTextFile() : buffer_(new char[kBufferSize]), readAhead_(kBufferSize) {}

NavTextFile::NavTextFile(const std::string& path) : NavTextFile() {
    open(path);
}

bool NavTextFile::open(const std::string& path) {
    if (!file_.isOpen())
        file_ = Sablek::RegularFile(path);
    return file_.isOpen();
}

NavTextFile::~NavTextFile() = default;

void NavTextFile::seek(std::uint64_t position) {
    // A position just past the filled bytes also stays in the buffer; the next fill reads on from
    // there without resetting the read size.
    if (position >= bufferOffset_ && position <= bufferOffset_ + bufferEnd_) {
        cursor_ = static_cast<std::size_t>(position - bufferOffset_);
        return;
    }
    bufferOffset_ = position;
    cursor_ = 0;
    bufferEnd_ = 0;
    atEnd_ = false;
    // A record is a few lines: read little after a jump, more as reading goes on from there.
    readAhead_ = kRecordReadSize;
}

void NavTextFile::discardReadAhead() {
    // Afterwards position() gives 0, so the next read starts at the file's start unless seek comes
    // first; the read size is left as it was.
    bufferOffset_ = 0;
    cursor_ = 0;
    bufferEnd_ = 0;
    atEnd_ = false;
}

void NavTextFile::fill(std::size_t wanted) {
    if (available() >= wanted || atEnd_ || !file_.isOpen())
        return;
    // Keep the unread bytes and append behind them.
    std::memmove(buffer_.get(), buffer_.get() + cursor_, available());
    // Moving the unread bytes to the front and advancing bufferOffset_ by cursor_ keeps the tie
    // between buffer and file offsets.
    bufferOffset_ += cursor_;
    bufferEnd_ -= cursor_;
    cursor_ = 0;
    while (bufferEnd_ < kBufferSize) {
        const std::size_t size = std::min(kBufferSize - bufferEnd_, readAhead_);
        readAhead_ = std::min(readAhead_ * 2, kBufferSize);
        const ssize_t got = ::pread(file_.descriptor(), buffer_.get() + bufferEnd_, size,
                                    static_cast<off_t>(bufferOffset_ + bufferEnd_));
        // An interrupted read is tried again; any other error ends the reading just as the end of
        // the file does.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            atEnd_ = true;
            return;
        }
        bufferEnd_ += static_cast<std::size_t>(got);
        if (bufferEnd_ - cursor_ >= wanted)
            return;
    }
}

NavTextFile::Read NavTextFile::readLine(std::string_view& line) {
    // One more than the longest line lets a line of exactly kMaxLineLength characters show its
    // line feed as the last byte of the window.
    fill(kMaxLineLength + 1);
    if (available() == 0)
        return Read::End;
    const char* start = buffer_.get() + cursor_;
    const std::size_t window = std::min(available(), kMaxLineLength + 1);
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', window));
    if (feed) {
        const std::size_t length = static_cast<std::size_t>(feed - start);
        line = std::string_view(start, length);
        cursor_ += length + 1;
        return Read::Line;
    }
    // No line feed in a window shorter than the limit means fill stopped at the end of the file.
    if (window <= kMaxLineLength) {
        // The last line of a file that does not end with a line feed.
        line = std::string_view(start, window);
        cursor_ += window;
        return Read::Line;
    }
    // Too long: pass over the rest of it.
    for (;;) {
        const char* from = buffer_.get() + cursor_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', available()));
        if (end) {
            cursor_ += static_cast<std::size_t>(end - from) + 1;
            break;
        }
        cursor_ = bufferEnd_;
        // Each pass takes whatever fill brings next; a long line that runs to the end of the file
        // consumes everything left.
        fill(1);
        if (available() == 0)
            break;
    }
    line = std::string_view();
    return Read::TooLong;
}

} // namespace Database
} // namespace Corvane
