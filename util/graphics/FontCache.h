// FontCache: TrueType fonts rendered once into a glyph atlas (one alpha texture per font and
// size) and drawn as textured quads. Fonts are shared by file name and size, counted by users.
#pragma once

#include <cstddef>
#include <map>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;

namespace Sablek {

// One font at one size. The tables are indexed by the character code as an unsigned byte.
struct Font {
    int ref_count_ = 0;
    int texture_ = 0;
    int atlas_width_ = 0;
    int atlas_height_ = 0;
    int size_ = 0;
    float line_height_ = 0;
    float descent_ = 0; // positive
    float ascent_ = 0;
    // Atlas rectangle of each glyph; rows count from the top of the atlas (texture row 0).
    int glyph_x0_[256] = {};
    int glyph_x1_[256] = {};
    int glyph_y0_[256] = {};
    int glyph_y1_[256] = {};
    // In 1/64 pixel: horizontal bearing, the glyph bottom's offset from the baseline, advance.
    int bearing_x_[256] = {};
    int bearing_y_[256] = {};
    int advance_[256] = {};
};

class FontCache {
public:
    static constexpr int firstCode = 28;
    static constexpr int lastCode = 254;
    static constexpr int atlasWidth = 1024;
    static constexpr int maximumAtlasHeight = 1024;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of `file` at `size` pixels, loaded from `data` (dataSize bytes) when that is not
    // null, else from the file. Shared with earlier callers of the same file name and size.
    // `flag` has no effect. A font that cannot be read raises std::runtime_error naming the path;
    // null when the simulator gives no texture number.
    Font* loadFont(const std::string& file, std::size_t dataSize, const unsigned char* data, int size,
                   int flag);
    // Drops one user; the last one frees the font and its texture.
    void releaseFont(Font* font);

    // Widths at `size` pixels (the font's line height scaled to it).
    float textWidthOfRange(const Font* font, float size, const char* first, const char* last) const;
    float textWidth(const Font* font, float size, const char* text) const;
    float textWidth(const Font* font, float size, const std::string& text) const;

    // Draws [first, last) in the box; alignment 0 left, 1 centred, 2 right. Colour is RGBA.
    void drawText(const Font* font, const float colour[4], float left, float bottom, float right, float top,
                  const char* first, const char* last, int alignment);
    // Left-aligned at the font's own size with the baseline at y.
    void drawString(const Font* font, const float colour[4], float x, float y, const char* text);
    void drawString(const Font* font, const float colour[4], float x, float y, const std::string& text);

    // The atlas height for a laid-out height: the smallest power of two above it, at most 1024.
    static int atlasHeightFor(int neededHeight);

    std::size_t fontCount() const { return fonts_.size(); }
    std::size_t fontCount(const std::string& file) const { return fonts_.count(file); }

private:
    FT_Library library_ = nullptr;
    std::multimap<std::string, Font*> fonts_; // owns the fonts
};

} // namespace Sablek
