// Raw-byte line reading of a navigation text file, from the start or from a stored line position.
#pragma once

#include "util/RegularFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Corvane {
namespace Database {

class NavTextFile {
public:
    enum class Read { Line, TooLong, End };

    // Not open yet.
    NavTextFile();
    // Opens the file for reading; isOpen() tells whether that worked.
    explicit NavTextFile(const std::string& path);
    ~NavTextFile();
    NavTextFile(const NavTextFile&) = delete;
    NavTextFile& operator=(const NavTextFile&) = delete;

    // Opens the file, unless one is open already; true when one is open. Only a regular file opens
    // (Sablek::RegularFile); failure() then tells why not.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    const std::string& failure() const { return file_.reason(); }
    // Something other than a regular file stands there.
    bool refused() const { return file_.refused(); }
    // Byte offset of the next line to be read.
    std::uint64_t position() const { return bufferOffset_ + cursor_; }
    void seek(std::uint64_t position);
    // Forgets what was read ahead, so that the next read sees the file as it is now.
    void discardReadAhead();
    // The next line without its line feed (a carriage return before it stays). A line of more than
    // kMaxLineLength characters gives TooLong and is passed over, so the next read starts after it.
    // `line` stays valid until the next call.
    Read readLine(std::string_view& line);

private:
    // Makes at least `wanted` bytes from the cursor available unless the file ends first.
    void fill(std::size_t wanted);
    std::size_t available() const { return bufferEnd_ - cursor_; }

    Sablek::RegularFile file_;
    // Filled by reads only, so never cleared.
    std::unique_ptr<char[]> buffer_;
    std::uint64_t bufferOffset_ = 0; // file offset of buffer_[0]
    std::size_t cursor_ = 0;
    std::size_t bufferEnd_ = 0;
    bool atEnd_ = false; // nothing after bufferEnd_
    std::size_t readAhead_;
};

} // namespace Database
} // namespace Corvane
