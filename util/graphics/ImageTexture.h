// ImageTexture: an uncompressed 24-bit BMP or 24/32-bit TGA file turned into an OpenGL texture
// through the simulator's texture numbers.
#pragma once

#include "ImageFile.h"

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
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // As uploaded: rows bottom-up as stored in the file, red first; BMP rows keep their padding.
    const std::vector<unsigned char>& pixels() const { return image_.pixels(); }
    int rowPadding() const { return image_.rowPadding(); }
    unsigned bitsPerPixel() const { return image_.bitsPerPixel(); }

private:
    void createTexture();

    ImageFile image_;
    int texture_ = 0;
};

} // namespace Sablek
