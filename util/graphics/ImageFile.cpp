/*
 * Reads an uncompressed BMP or TGA into memory, checking each size its headers claim against the
 * file's length before anything is allocated or read. The constructor picks readBmp or readTga.
 * Each reader reads fixed headers through readBytes, takes fields apart with littleEndian, sizes
 * pixels_ through allocate and reads the pixel block in one call. swapRedBlue then puts red first,
 * row by row. Every problem surfaces as the std::runtime_error built by unreadable.
 */
#include "ImageFile.h"

#include "util/RegularFileStream.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace Sablek {

namespace {

constexpr std::size_t bmpFileHeaderSize = 14;
constexpr std::size_t bmpInfoHeaderSize = 40;
constexpr std::size_t tgaHeaderSize = 18;

// Builds the value from the last byte down, so the lowest address is least significant: bytes {1,
// 2} with count 2 give 2·256 + 1 = 513.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// What is wrong with the image file at `path`.
std::runtime_error unreadable(const std::string& path, const char* reason) {
    return std::runtime_error("Cannot read image " + path + ": " + reason);
}

const char kNoMemory[] = "no memory for its pixels";

// The length of the opened file; one that did not open (missing, or no regular file) is refused.
std::uint64_t lengthOf(const RegularFileStream& in) {
    if (!in)
        throw std::runtime_error("Cannot open image " + in.file().failure());
    return in.file().size();
}

// A short read at end of file leaves gcount below count and yields false.
bool readBytes(std::istream& in, unsigned char* target, std::uint64_t count) {
    in.read(reinterpret_cast<char*>(target), static_cast<std::streamsize>(count));
    return static_cast<std::uint64_t>(in.gcount()) == count;
}

// resize throws bad_alloc when memory runs out and length_error past the vector's maximum size;
// both become one runtime_error, so the constructor raises no other type.
void allocate(std::vector<unsigned char>& pixels, std::uint64_t size, const std::string& path) {
    try {
        pixels.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw unreadable(path, kNoMemory);
    } catch (const std::length_error&) {
        throw unreadable(path, kNoMemory);
    }
}

} // namespace

// swapRedBlue must follow the read because it uses the width, height, depth and padding that the
// reader sets.
ImageFile::ImageFile(const std::string& path, Format format) {
    if (format == Format::Bmp)
        readBmp(path);
    else
        readTga(path);
    swapRedBlue();
}

void ImageFile::readTga(const std::string& path) {
    RegularFileStream in(path);
    const std::uint64_t length = lengthOf(in);
    static const unsigned char uncompressedTrueColour[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char header[tgaHeaderSize];
    // The first 12 bytes must match the accepted pattern exactly; only then are the 6 bytes
    // holding width, height and depth read.
    if (!readBytes(in, header, 12) || std::memcmp(header, uncompressedTrueColour, 12) != 0 ||
        !readBytes(in, header + 12, 6))
        throw unreadable(path, "not an uncompressed true-colour TGA");
    width_ = static_cast<std::int32_t>(littleEndian(header + 12, 2));
    height_ = static_cast<std::int32_t>(littleEndian(header + 14, 2));
    bits_per_pixel_ = header[16];
    if (width_ == 0 || height_ == 0 || (bits_per_pixel_ != 24 && bits_per_pixel_ != 32))
        throw unreadable(path, "a TGA needs at least one pixel of 24 or 32 bits");
    // Computed in 64 bits so a 65535 by 65535 header at 4 bytes per pixel cannot wrap; TGA rows
    // carry no padding.
    const std::uint64_t size = std::uint64_t(width_) * std::uint64_t(height_) * (bits_per_pixel_ / 8);
    const char* const cutShort = "the TGA holds fewer pixels than its header gives";
    // Refuses a file whose bytes after the 18-byte header are fewer than the pixels claimed,
    // before anything is allocated.
    if (length - tgaHeaderSize < size)
        throw unreadable(path, cutShort);
    allocate(pixels_, size, path);
    if (!readBytes(in, pixels_.data(), size))
        throw unreadable(path, cutShort);
}

void ImageFile::readBmp(const std::string& path) {
    RegularFileStream in(path);
    const std::uint64_t length = lengthOf(in);
    unsigned char fileHeader[bmpFileHeaderSize];
    unsigned char info[bmpInfoHeaderSize];
    if (!readBytes(in, fileHeader, sizeof fileHeader))
        throw unreadable(path, "the BMP file header is cut short");
    if (!readBytes(in, info, sizeof info))
        throw unreadable(path, "the BMP information header is cut short");
    const std::uint64_t claimedFileSize = littleEndian(fileHeader + 2, 4);
    const std::uint64_t pixelOffset = littleEndian(fileHeader + 10, 4);
    const std::uint64_t infoSize = littleEndian(info, 4);
    width_ = static_cast<std::int32_t>(littleEndian(info + 4, 4));
    height_ = static_cast<std::int32_t>(littleEndian(info + 8, 4));
    const std::uint32_t bitCount = littleEndian(info + 14, 2);
    const std::uint32_t compression = littleEndian(info + 16, 4);
    // A negative height, which BMP uses for top-down rows, is refused along with any other depth
    // or compression.
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M' || bitCount != 24 || compression != 0 || width_ < 1 ||
        height_ < 1 || pixelOffset < bmpFileHeaderSize + bmpInfoHeaderSize)
        throw unreadable(path, "not an uncompressed 24-bit BMP");
    // Rows are rounded up to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) / 4 * 4 = 16,
    // so row_padding_ is 1.
    const std::uint64_t rowLength = (std::uint64_t(width_) * 3 + 3) / 4 * 4;
    const std::uint64_t size = rowLength * std::uint64_t(height_);
    // The headers' own sizes must leave room for the pixels; besides, the pixels are where the
    // header says, and the file must hold them and all it claims to hold.
    const std::uint64_t claimedRoom = infoSize + claimedFileSize;
    const bool headersTooSmall =
        claimedRoom < pixelOffset ||
        claimedRoom - pixelOffset < std::uint64_t(width_) * std::uint64_t(height_) * 3;
    const char* const cutShort = "the BMP holds fewer pixels than its headers give";
    if (headersTooSmall || length < claimedFileSize || length < pixelOffset || length - pixelOffset < size)
        throw unreadable(path, cutShort);
    row_padding_ = static_cast<std::int32_t>(rowLength - std::uint64_t(width_) * 3);
    bytes_per_pixel_ = 3;
    bits_per_pixel_ = 24;
    allocate(pixels_, size, path);
    // The pixels need not follow the 54 header bytes directly, so reading starts at the offset the
    // file header gives.
    in.seekg(static_cast<std::streamoff>(pixelOffset));
    if (!readBytes(in, pixels_.data(), size))
        throw unreadable(path, cutShort);
}

void ImageFile::swapRedBlue() {
    // rowBytes includes the padding, so every row starts at its stored offset and padding bytes
    // are never swapped; a TGA's padding is 0.
    const std::size_t pixelBytes = bits_per_pixel_ / 8;
    const std::size_t rowBytes = std::size_t(width_) * pixelBytes + std::size_t(row_padding_);
    for (std::size_t row = 0; row < std::size_t(height_); ++row) {
        unsigned char* pixel = pixels_.data() + row * rowBytes;
        for (std::int32_t column = 0; column < width_; ++column, pixel += pixelBytes)
            std::swap(pixel[0], pixel[2]);
    }
}

} // namespace Sablek
