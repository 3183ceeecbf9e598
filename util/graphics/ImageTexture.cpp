#include "ImageTexture.h"

#include "simapi/Graphics.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <stdexcept>

namespace Sablek {

namespace {

// Only the file's own name counts: a folder called "x.bmp" does not make a TGA a bitmap.
ImageFile::Format formatOf(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.find(".bmp") != std::string::npos)
        return ImageFile::Format::Bmp;
    if (name.find(".tga") != std::string::npos)
        return ImageFile::Format::Tga;
    throw std::runtime_error("Cannot read image " + path + ": neither a BMP nor a TGA");
}

} // namespace

ImageTexture::ImageTexture(const std::string& path) : image_(path, formatOf(path)) {
    createTexture();
}

ImageTexture::~ImageTexture() {
    if (texture_) {
        GLuint name = static_cast<GLuint>(texture_);
        glDeleteTextures(1, &name);
    }
}

void ImageTexture::createTexture() {
    XPLMGenerateTextureNumbers(&texture_, 1);
    XPLMBindTexture2d(texture_, 0);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    if (image_.bytesPerPixel() == 3) {
        // Bitmap rows are padded to 4 bytes, which is the unpack alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image_.width(), image_.height(), GL_RGB, GL_UNSIGNED_BYTE,
                          image_.pixels().data());
    } else {
        // TGA rows are not padded: an odd-width 24-bit image needs byte alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum format = image_.bitsPerPixel() == 24 ? GL_RGB : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image_.width(), image_.height(), 0, format,
                     GL_UNSIGNED_BYTE, image_.pixels().data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

} // namespace Sablek
