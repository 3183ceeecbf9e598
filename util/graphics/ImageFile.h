// ImageFile: the pixels of an uncompressed 24-bit BMP or 24/32-bit TGA file, read and checked
// without any graphics, as ImageTexture uploads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Sablek {

class ImageFile {
public:
    enum class Format { Bmp, Tga };

    // Every failure is a std::runtime_error; a file whose headers promise more than it holds, or
    // more than can be allocated, is refused before its pixels are read.
    ImageFile(const std::string& path, Format format);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // Rows bottom-up as stored in the file, red first; BMP rows keep their padding.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    std::int32_t rowPadding() const { return row_padding_; }
    std::uint32_t bitsPerPixel() const { return bits_per_pixel_; }
    // 3 for a bitmap, whose rows are padded to 4 bytes; 0 for a TGA, whose rows are not padded.
    std::uint16_t bytesPerPixel() const { return bytes_per_pixel_; }

private:
    void readTga(const std::string& path);
    void readBmp(const std::string& path);
    void swapRedBlue();

    std::vector<unsigned char> pixels_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t row_padding_ = 0;
    std::uint16_t bytes_per_pixel_ = 0;
    std::uint32_t bits_per_pixel_ = 0;
};

} // namespace Sablek
