// ImageTexture: an uncompressed 24-bit BMP or 24/32-bit TGA file turned into an OpenGL texture
// through the simulator's texture numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Sablek {

class ImageTexture {
public:
    // The format follows the file's name (".bmp" before ".tga"). Every failure is a
    // std::runtime_error; no texture exists after one.
    explicit ImageTexture(const std::string& path);
    ~ImageTexture();
    ImageTexture(const ImageTexture&) = delete;
    ImageTexture& operator=(const ImageTexture&) = delete;

    int texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // As uploaded: rows bottom-up as stored in the file, red first; BMP rows keep their padding.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    int rowPadding() const { return row_padding_; }
    unsigned bitsPerPixel() const { return bits_per_pixel_; }

private:
    void readTga(const std::string& path);
    void readBmp(const std::string& path);
    void swapRedBlue();
    void createTexture();

    std::vector<unsigned char> pixels_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t row_padding_ = 0;
    std::uint16_t bytes_per_pixel_ = 0;
    std::uint32_t bits_per_pixel_ = 0;
    int texture_ = 0;
};

} // namespace Sablek
