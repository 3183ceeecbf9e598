/*
 * Wraps a RegularFile in an istream whose buffer reads the descriptor in blocks of 16 KiB with
 * read and seeks with lseek. The buffer is built after file_, from file_'s descriptor, which is -1
 * when the open failed. The constructor sets failbit right away in that case, so the stream
 * refuses reads.
 */
#include "util/RegularFileStream.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <unistd.h>

namespace Sablek {

RegularFileStream::RegularFileStream(const std::string& path)
    : std::istream(nullptr), file_(path), buffer_(file_.descriptor()) {
    rdbuf(&buffer_);
    if (!file_.isOpen())
        setstate(std::ios_base::failbit);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    ssize_t got = 0;
    // A read interrupted by a signal is tried again. A result of 0 is end of file.
    do
        got = ::read(descriptor_, bytes_, sizeof bytes_);
    while (got < 0 && errno == EINTR);
    // The stream turns this into its bad bit.
    if (got < 0)
        throw std::ios_base::failure(std::string("read error: ") + std::strerror(errno));
    if (got == 0)
        return traits_type::eof();
    setg(bytes_, bytes_, bytes_ + got);
    return traits_type::to_int_type(*gptr());
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekoff(off_type offset,
                                                                       std::ios_base::seekdir direction,
                                                                       std::ios_base::openmode) {
    int whence = SEEK_SET;
    if (direction == std::ios_base::cur) {
        // The file stands past what is buffered and not yet read.
        offset -= egptr() - gptr();
        whence = SEEK_CUR;
    } else if (direction == std::ios_base::end) {
        whence = SEEK_END;
    }
    const off_t position = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
    if (position < 0)
        return pos_type(off_type(-1));
    // An empty get area makes the next read fetch from the new position.
    setg(bytes_, bytes_, bytes_);
    return pos_type(static_cast<off_type>(position));
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekpos(pos_type position,
                                                                       std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace Sablek
