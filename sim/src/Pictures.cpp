// Read-back of frame buffers and textures, and PNG files of them for a person to look at.
#include "GraphicsContext.h"
#include "State.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace standin {

using namespace detail;

namespace {

// Where the pixel (x, y) of a picture of `width` starts in its bytes.
size_t pixelOffset(int width, int x, int y) {
    // Four RGBA bytes per pixel with rows bottom-up as OpenGL reads them, so y = 0 is the bottom
    // row. For width 100, pixel (3, 2) starts at (2 * 100 + 3) * 4 = 812.
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

} // namespace

std::array<std::uint8_t, 4> Picture::at(int x, int y) const {
    // Points outside the picture give transparent black instead of reading past the bytes, so
    // callers can probe near the edges.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[pixelOffset(width, x, y)];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

void requireGraphics(const char* what) {
    if (!graphicsUp())
        throw std::runtime_error(std::string("stand-in: ") + what + " needs initGraphics()");
}

Picture allocate(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The product is taken in size_t so a large width times height does not overflow int.
    picture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return picture;
}

Picture readFramebuffer(DrawTarget target) {
    requireGraphics("reading a frame buffer");
    // The read binding and pack alignment are saved and put back afterwards, so a read-back inside
    // a callback does not change the read frame buffer that checkAfterCallback compares.
    GLint previousRead = 0, previousAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    TargetInfo info = targetInfo(target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, info.framebuffer);
    Picture picture = allocate(info.width, info.height);
    // Alignment 1 packs each row right after the previous one with no padding, matching
    // pixelOffset whatever alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, info.width, info.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return picture;
}

} // namespace

Picture readScreen() {
    return readFramebuffer(DrawTarget::Screen);
}
Picture readPanel() {
    return readFramebuffer(DrawTarget::Panel);
}

Picture crop(const Picture& picture, int left, int bottom, int right, int top) {
    // The box is clamped to the picture, with left and bottom inclusive and right and top
    // exclusive. Cropping a 100 by 50 picture to (-5, 10, 120, 60) gives (0, 10, 100, 50), a 100
    // by 40 picture.
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, picture.width);
    top = std::min(top, picture.height);
    if (right <= left || top <= bottom)
        return {};
    Picture cropped = allocate(right - left, top - bottom);
    const size_t rowBytes = static_cast<size_t>(cropped.width) * 4;
    // Rows are copied one at a time because source rows are picture.width pixels long and the
    // cropped rows are shorter.
    for (int y = bottom; y < top; ++y)
        std::copy_n(&picture.rgba[pixelOffset(picture.width, left, y)], rowBytes,
                    &cropped.rgba[pixelOffset(cropped.width, 0, y - bottom)]);
    return cropped;
}

namespace {

// The frame buffers are cleared to opaque black.
bool drawnOn(const Picture& picture, int x, int y) {
    const std::uint8_t* p = &picture.rgba[pixelOffset(picture.width, x, y)];
    // Any pixel other than opaque black counts as drawn, fully transparent black included.
    return p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 255;
}

struct Box {
    int left, bottom, right, top;
    bool empty() const { return right <= left || top <= bottom; }
};

// The smallest box around the drawn pixels inside `within`; empty when there are none.
Box drawnBounds(const Picture& picture, Box within) {
    within = {std::max(within.left, 0), std::max(within.bottom, 0), std::min(within.right, picture.width),
              std::min(within.top, picture.height)};
    // Bounds start inverted, right edge as left and so on, so with no drawn pixel the box stays
    // empty and the first drawn pixel sets all four edges; x + 1 and y + 1 keep right and top
    // exclusive.
    Box bounds{within.right, within.top, within.left, within.bottom};
    for (int y = within.bottom; y < within.top; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (drawnOn(picture, x, y)) {
                bounds.left = std::min(bounds.left, x);
                bounds.bottom = std::min(bounds.bottom, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.top = std::max(bounds.top, y + 1);
            }
    return bounds;
}

} // namespace

Picture readPanelDrawn(int marginPixels) {
    const Picture panel = readPanel();
    const Box drawn = drawnBounds(panel, {0, 0, panel.width, panel.height});
    if (drawn.empty())
        return {};
    // A drawn area of (10, 20) to (30, 40) with a margin of 5 crops (5, 15) to (35, 45); crop
    // clamps margins that run off the panel.
    return crop(panel, drawn.left - marginPixels, drawn.bottom - marginPixels, drawn.right + marginPixels,
                drawn.top + marginPixels);
}

Picture readOpenWindows() {
    const Picture screen = readScreen();
    // Starting from the extreme int values, the first qualifying window sets every edge; with none
    // the box stays empty.
    Box open{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
             std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const WindowInfo& window : liveWindows()) {
        // Window geometry runs top down: its top lies above its bottom. A pop-up that is closed may
        // keep a visible window that draws nothing.
        const Box area{window.left, window.bottom, window.right, window.top};
        // A window counts only when visible, flagged as drawing, and with at least one drawn pixel
        // of the screen inside its area.
        if (!window.visible || !window.draws || drawnBounds(screen, area).empty())
            continue;
        // The union of whole window areas is kept, not of their drawn pixels, so blank parts of a
        // window and gaps between windows are included.
        open = {std::min(open.left, area.left), std::min(open.bottom, area.bottom),
                std::max(open.right, area.right), std::max(open.top, area.top)};
    }
    if (open.empty())
        return {};
    return crop(screen, open.left, open.bottom, open.right, open.top);
}

Picture readTexture(int texture) {
    requireGraphics("reading a texture");
    // Mesa's software renderer may still be drawing into a texture that a frame buffer rendered to
    // frames ago; reading it without waiting can return what it held before.
    glFinish();
    // The texture binding is read only after switching to unit 0, and it is restored before the
    // active unit, so unit 0 gets its own texture back.
    GLint previousUnit = GL_TEXTURE0, previousTexture = 0, previousAlignment = 4;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // A texture with no level 0 image reports 0 by 0, leaving the picture empty, so glGetTexImage
    // is skipped.
    Picture picture = allocate(width, height);
    if (!picture.rgba.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glActiveTexture(static_cast<GLenum>(previousUnit));
    return picture;
}

bool writePng(const std::string& path, const Picture& picture) {
    // Empty pictures, and any whose byte count does not match width times height times 4, are
    // refused before a file is made.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return false;
    std::error_code error;
    std::filesystem::path target(path);
    // A failure to create the folders is left to show up as fopen failing.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false; // survives libpng's longjmp
    // setjmp returns nonzero when libpng jumps back on an error, skipping the rest so written
    // stays false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                     static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // PNG rows run top-down, OpenGL's bottom-up.
        for (int row = picture.height - 1; row >= 0; --row)
            png_write_row(png, picture.rgba.data() +
                                   static_cast<size_t>(row) * static_cast<size_t>(picture.width) * 4);
        png_write_end(png, nullptr);
        written = true;
    }
    // Either pointer may be missing if creation failed, and libpng accepts null for the parts not
    // made.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The file is closed on every path; success needs both a complete write and a clean close.
    return std::fclose(file) == 0 && written;
}

Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Larger than any frame buffer or texture: not one of ours.
    constexpr png_uint_32 largestSide = 16384;
    // The image's resources are already held here, so they must be freed before giving up.
    if (image.width > largestSide || image.height > largestSide) {
        png_image_free(&image);
        return {};
    }
    // Asking for RGBA makes libpng convert any colour type to four bytes per pixel, matching
    // Picture's layout. It must be set before PNG_IMAGE_ROW_STRIDE, which reads the format.
    image.format = PNG_FORMAT_RGBA;
    Picture picture = allocate(static_cast<int>(image.width), static_cast<int>(image.height));
    // A negative row stride reads the file's top row into the last row: rows bottom-up as OpenGL keeps them.
    const int rowStride = -static_cast<int>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), rowStride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return picture;
}

} // namespace standin
