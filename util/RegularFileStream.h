// An input stream over a regular file of the plugin's folders (see RegularFile), for the readers that
// parse streams. It seeks as a file stream does. A file that is not opened leaves the stream failed,
// and a read error sets its bad bit.
#pragma once

#include "util/RegularFile.h"

#include <istream>
#include <streambuf>
#include <string>

namespace Sablek {

class RegularFileStream : public std::istream {
public:
    explicit RegularFileStream(const std::string& path);
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    // Whether it opened, and why not.
    const RegularFile& file() const { return file_; }

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int descriptor) : descriptor_(descriptor) {}

    protected:
        int_type underflow() override;
        pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    private:
        int descriptor_;
        char bytes_[1 << 14];
    };

    RegularFile file_;
    Buffer buffer_;
};

} // namespace Sablek
