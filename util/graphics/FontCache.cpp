/*
 * Loads fonts through FreeType into one alpha texture atlas per file and size, and draws text from
 * that atlas as textured quads in immediate-mode OpenGL. loadFont reuses a cached font of the same
 * file and size by counting references. Otherwise it opens the face from memory or from a regular
 * file read with pread. It then measures the glyph layout, sizes a power-of-two atlas, lays the
 * glyphs out again into it and uploads it. releaseFont deletes a font's texture and the font
 * itself once its count reaches zero.
 */
#include "FontCache.h"

#include "simapi/Graphics.h"
#include "util/RegularFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace Sablek {

namespace {

// Each glyph keeps glyphMargin empty pixels around it in the atlas, so neighbours sit glyphSpacing
// apart. The quad drawn around a glyph can then take in its margin without picking up a neighbour.
constexpr int glyphMargin = 2;
constexpr int glyphSpacing = 2 * glyphMargin;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<std::remove_pointer<FT_Face>::type, FaceDeleter>;

// FreeType reads a font file through the descriptor of the regular file opened for it, only the
// bytes it asks for. A count of 0 is a seek, which a positioned read needs nothing for: 0 is success.
unsigned long readFontBytes(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count) {
    // A zero count only asks whether the offset lies within the stream. FreeType takes 0 as
    // success, so an offset past the size returns 1.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    ssize_t got = 0;
    do
        got = ::pread(static_cast<int>(stream->descriptor.value), buffer, count, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : static_cast<unsigned long>(got);
}

unsigned char pixelOf(const FT_Bitmap& bitmap, const unsigned char* row, unsigned int column) {
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
    return row[column];
}

// Copies the rendered glyph row by row (rows are `pitch` bytes apart, bottom-up when it is
// negative), clipped to the bitmap's own size and to the atlas.
void copyBitmap(const FT_Bitmap& bitmap, unsigned char* atlas, int atlasWidth, int atlasHeight, int x,
                int y) {
    const int pitch = bitmap.pitch;
    const int rows = std::min(static_cast<int>(bitmap.rows), atlasHeight - y);
    const int columns = std::min(static_cast<int>(bitmap.width), atlasWidth - x);
    for (int row = 0; row < rows; ++row) {
        const unsigned char* source =
            bitmap.buffer + (pitch >= 0 ? row * pitch : (static_cast<int>(bitmap.rows) - 1 - row) * -pitch);
        unsigned char* target = atlas + static_cast<size_t>(y + row) * static_cast<size_t>(atlasWidth) + x;
        for (int column = 0; column < columns; ++column)
            target[column] = pixelOf(bitmap, source, static_cast<unsigned int>(column));
    }
}

// Lays the glyphs of the font's codes out in rows, as they go into the atlas. Measuring
// (atlas null) and placing use this one walk, so the atlas is sized for exactly what is placed.
// Returns the height the layout needs; a glyph that does not fit a given atlas is left out.
int layOutGlyphs(FT_Face face, Font& font, unsigned char* atlas, int atlasHeight) {
    // rowHeight only grows over the whole walk, so each new row is spaced by the tallest glyph met
    // so far, not just the tallest in its own row.
    float penX = glyphMargin, penY = glyphMargin, rowHeight = 0;
    int needed = 0;
    for (int code = FontCache::firstCode; code <= FontCache::lastCode; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const float width = glyph->metrics.width / 64.0f;
        const float height = glyph->metrics.height / 64.0f;
        rowHeight = std::max(rowHeight, height);
        // A new row starts at column 0: the glyph's left margin then samples the atlas's last
        // columns (the texture repeats), which the row rule above always leaves empty.
        if (penX + width + glyphSpacing > FontCache::atlasWidth) {
            penX = 0;
            penY += rowHeight + glyphSpacing;
        }
        const int x0 = static_cast<int>(penX), x1 = static_cast<int>(penX + width);
        const int y0 = static_cast<int>(penY), y1 = static_cast<int>(penY + height);
        penX += width + glyphSpacing;
        // needed grows for every rendered glyph, placed or not. The measuring walk and the placing
        // walk therefore return the same height.
        needed = std::max(needed, y1 + glyphMargin);
        if (!atlas)
            continue;
        // No glyph entry is written for a glyph whose box plus margin passes the atlas's right or
        // bottom edge.
        if (x1 + glyphMargin > FontCache::atlasWidth || y1 + glyphMargin > atlasHeight)
            continue;
        font.glyph_x0_[code] = x0;
        font.glyph_x1_[code] = x1;
        font.glyph_y0_[code] = y0;
        font.glyph_y1_[code] = y1;
        // Bearings and advance stay in FreeType's 26.6 units. bearing_y_ is the height of the
        // glyph's bottom above the baseline: its top bearing less its height.
        font.bearing_x_[code] = static_cast<int>(glyph->metrics.horiBearingX);
        font.bearing_y_[code] = static_cast<int>(glyph->metrics.horiBearingY - glyph->metrics.height);
        font.advance_[code] = static_cast<int>(glyph->metrics.horiAdvance);
        copyBitmap(glyph->bitmap, atlas, FontCache::atlasWidth, atlasHeight, x0, y0);
    }
    return needed;
}

} // namespace

// Doubles from 1 while the height is at most the needed one and below maximumAtlasHeight. Needed
// 300 gives 512; needed 512 gives 1024, because equality still doubles.
int FontCache::atlasHeightFor(int neededHeight) {
    int height = 1;
    while (height <= neededHeight && height < maximumAtlasHeight)
        height *= 2;
    return height;
}

FontCache::FontCache() {
    if (FT_Init_FreeType(&library_) != 0)
        throw std::runtime_error("FreeType could not be initialised");
}

FontCache::~FontCache() {
    // Forcing the count to 1 makes releaseFont delete each font whatever references remain. One
    // entry goes per pass until the map is empty.
    while (!fonts_.empty()) {
        Font* font = fonts_.begin()->second;
        font->ref_count_ = 1;
        releaseFont(font);
    }
    FT_Done_FreeType(library_);
}

Font* FontCache::loadFont(const std::string& file, std::size_t dataSize, const unsigned char* data, int size,
                          int) {
    // Several sizes of one file share a key, so a match is found by size within the file's range.
    auto range = fonts_.equal_range(file);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->size_ == size) {
            ++it->second->ref_count_;
            return it->second;
        }

    // Both outlive the face, which reads through them.
    RegularFile opened;
    FT_StreamRec stream{};
    FT_Face rawFace = nullptr;
    FT_Error error = 0;
    // With data given, FreeType reads the caller's bytes in place. Otherwise the file is opened as
    // a regular file and read through readFontBytes.
    if (data) {
        error = FT_New_Memory_Face(library_, data, static_cast<FT_Long>(dataSize), 0, &rawFace);
    } else {
        opened = RegularFile(file);
        if (!opened.isOpen())
            throw std::runtime_error("Font could not be loaded: " + opened.failure());
        stream.descriptor.value = opened.descriptor();
        stream.size = static_cast<unsigned long>(opened.size());
        stream.read = readFontBytes;
        FT_Open_Args arguments{};
        arguments.flags = FT_OPEN_STREAM;
        arguments.stream = &stream;
        error = FT_Open_Face(library_, &arguments, 0, &rawFace);
    }
    if (error != 0 || !rawFace)
        throw std::runtime_error("Font could not be loaded: " + file);
    FaceHandle face(rawFace);
    // The character size is given in 26.6 units at 96 dpi. Size 12, for example, asks for 768
    // units: 12 points, which is 16 pixels.
    if (FT_Set_Char_Size(face.get(), size * 64, size * 64, 96, 96) != 0)
        throw std::runtime_error("Font size " + std::to_string(size) + " not available: " + file);

    auto font = std::make_unique<Font>();
    font->size_ = size;
    font->atlas_width_ = atlasWidth;
    // The first walk passes no atlas and only measures, so the atlas is allocated at the height
    // the second walk needs.
    font->atlas_height_ = atlasHeightFor(layOutGlyphs(face.get(), *font, nullptr, 0));
    std::vector<unsigned char> atlas(static_cast<size_t>(font->atlas_width_) * font->atlas_height_, 0);
    XPLMGenerateTextureNumbers(&font->texture_, 1);
    if (font->texture_ == 0)
        return nullptr;
    XPLMBindTexture2d(font->texture_, 0);
    layOutGlyphs(face.get(), *font, atlas.data(), font->atlas_height_);

    const float unitsPerEm = face->units_per_EM;
    // Line metrics are scaled from font units to the requested size. With units_per_EM 2048 and
    // height 2400, size 12 gives a line height of 14.0625. The descender is negative, so its
    // negation gives a positive descent.
    font->line_height_ = size * face->height / unitsPerEm;
    font->descent_ = size * -face->descender / unitsPerEm;
    font->ascent_ = size * face->ascender / unitsPerEm;
    font->ref_count_ = 1;

    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // Alpha rows are one byte per pixel and need not be 4-aligned. Byte alignment is set for the
    // upload, and the previous alignment is restored afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_ALPHA, font->atlas_width_, font->atlas_height_, GL_ALPHA,
                      GL_UNSIGNED_BYTE, atlas.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    Font* loaded = font.release();
    fonts_.emplace(file, loaded);
    return loaded;
}

void FontCache::releaseFont(Font* font) {
    if (!font)
        return;
    // The font is looked up by pointer. A pointer the cache does not hold, such as one already
    // deleted, returns here without being dereferenced.
    auto entry = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& e) { return e.second == font; });
    if (entry == fonts_.end())
        return;
    if (--font->ref_count_ > 0)
        return;
    GLuint texture = static_cast<GLuint>(font->texture_);
    glDeleteTextures(1, &texture);
    fonts_.erase(entry);
    delete font;
}

float FontCache::textWidthOfRange(const Font* font, float size, const char* first, const char* last) const {
    if (!font || !first || font->line_height_ <= 0)
        return 0;
    // Advances are scaled by the drawn height over the font's line height. A font with a 14.0625
    // line height drawn 28.125 high doubles every advance.
    const float scale = size / font->line_height_;
    float width = 0;
    for (const char* c = first; c < last; ++c)
        width += scale * font->advance_[static_cast<unsigned char>(*c)] / 64.0f;
    return width;
}

float FontCache::textWidth(const Font* font, float size, const char* text) const {
    return text ? textWidthOfRange(font, size, text, text + std::strlen(text)) : 0.0f;
}

float FontCache::textWidth(const Font* font, float size, const std::string& text) const {
    return textWidthOfRange(font, size, text.data(), text.data() + text.size());
}

void FontCache::drawText(const Font* font, const float colour[4], float left, float bottom, float right,
                         float top, const char* first, const char* last, int alignment) {
    if (!font || !first || font->line_height_ <= 0)
        return;
    XPLMBindTexture2d(font->texture_, 0);
    float penX = left;
    if (alignment != 0) {
        // Free space is measured at the drawn height. Alignment 1 centres the text, floored to a
        // whole pixel; any other non-zero value sets the text against `right`.
        float freeSpace = (right - left) - textWidthOfRange(font, top - bottom, first, last);
        if (alignment == 1)
            freeSpace = std::floor(freeSpace / 2);
        penX += freeSpace;
    }
    const float scale = (top - bottom) / font->line_height_;
    const float baseline = std::floor(bottom + font->descent_ * scale);
    const float atlasWidth = static_cast<float>(font->atlas_width_);
    const float atlasHeight = static_cast<float>(font->atlas_height_);
    glColor4fv(colour);
    glBegin(GL_QUADS);
    for (const char* c = first; c < last; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        const float x0 = static_cast<float>(font->glyph_x0_[code]),
                    x1 = static_cast<float>(font->glyph_x1_[code]);
        const float y0 = static_cast<float>(font->glyph_y0_[code]),
                    y1 = static_cast<float>(font->glyph_y1_[code]);
        // Each quad is widened by the margin on every side, and its texture coordinates widen to
        // match, so the margin's empty texels are drawn too.
        const float quadLeft = penX + scale * (font->bearing_x_[code] / 64.0f - glyphMargin);
        const float quadBottom = baseline + scale * (font->bearing_y_[code] / 64.0f - glyphMargin);
        const float quadRight = quadLeft + scale * (x1 - x0) + glyphSpacing * scale;
        const float quadTop = quadBottom + scale * (y1 - y0) + glyphSpacing * scale;
        const float s0 = (x0 - glyphMargin) / atlasWidth, s1 = (x1 + glyphMargin) / atlasWidth;
        const float t0 = (y0 - glyphMargin) / atlasHeight, t1 = (y1 + glyphMargin) / atlasHeight;
        // Atlas rows run downward from y0, so the quad's bottom takes t1 and its top takes t0.
        glTexCoord2f(s0, t1);
        glVertex2f(quadLeft, quadBottom);
        glTexCoord2f(s0, t0);
        glVertex2f(quadLeft, quadTop);
        glTexCoord2f(s1, t0);
        glVertex2f(quadRight, quadTop);
        glTexCoord2f(s1, t1);
        glVertex2f(quadRight, quadBottom);
        penX += scale * font->advance_[code] / 64.0f;
    }
    glEnd();
}

void FontCache::drawString(const Font* font, const float colour[4], float x, float y, const char* text) {
    if (!font || !text)
        return;
    // y is the baseline, and the box is one line height tall starting descent below it. The scale
    // is therefore 1, and the text is drawn at the loaded size.
    const float bottom = y - font->descent_;
    drawText(font, colour, x, bottom, x, bottom + font->line_height_, text, text + std::strlen(text), 0);
}

void FontCache::drawString(const Font* font, const float colour[4], float x, float y,
                           const std::string& text) {
    if (!font)
        return;
    const float bottom = y - font->descent_;
    drawText(font, colour, x, bottom, x, bottom + font->line_height_, text.data(), text.data() + text.size(),
             0);
}

} // namespace Sablek
