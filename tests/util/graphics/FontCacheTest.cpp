// The font cache with the plugin's CDU font: sharing and releasing, the glyph atlas, widths, and
// text drawn into a gauge's texture and read back.
#include "util/graphics/FontCache.h"
#include "TestGauge.h"
#include "tests/kit/GraphicsTest.h"

#include <GL/glew.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using testkit::Rgba;
using testutil::TestGauge;

// Every test loads the font from this path under the resources folder, so file-keyed checks such
// as fontCount(cduFont) all refer to the same cache entries.
const std::string cduFont = std::string(ORLAVEX_RESOURCES_DIR) + "/Inconsolata-Bold-CDU.ttf";
const float whiteColour[4] = {1, 1, 1, 1};

// Lit pixels (alpha above half) of a picture within [left, right) x [bottom, top).
struct Region {
    // Half-open on both axes, as litBounds scans it: a region {15, 90, 45, 130} covers x 15 to 44
    // and y 90 to 129.
    int left, bottom, right, top;
};
bool lit(const standin::Picture& picture, int x, int y) {
    // The fourth byte of a pixel is its alpha, so a pixel counts as lit at 129 or more. Glyph
    // edges that are only partly covered stay out of the bounds.
    return picture.at(x, y)[3] > 128;
}

struct Bounds {
    // The starting values make the first lit pixel set all four edges. A right still at -1 means
    // nothing was lit. Width and height count both edges: left 20 and right 29 give a width of 10.
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1; // inclusive
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};
Bounds litBounds(const standin::Picture& picture, const Region& region) {
    // Scans every pixel of the region row by row from the bottom, widening the bounds around each
    // lit one. A region with nothing lit returns the starting values, and empty() then reports
    // true.
    Bounds b;
    for (int y = region.bottom; y < region.top; ++y)
        for (int x = region.left; x < region.right; ++x)
            if (lit(picture, x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.bottom = std::min(b.bottom, y);
                b.top = std::max(b.top, y);
            }
    return b;
}
int litInRow(const standin::Picture& picture, int y, int left, int right) {
    // Unlike Region, both column bounds are inclusive here, so a Bounds' left and right can be
    // passed straight in.
    int count = 0;
    for (int x = left; x <= right; ++x)
        count += lit(picture, x, y);
    return count;
}

class FontCacheTest : public testkit::GraphicsTest {
protected:
    // Runs the drawing inside a gauge (transparent texture, blending on) and reads the texture.
    standin::Picture render(const std::string& name, std::function<void()> drawing) {
        // Each render builds a fresh gauge. onDraw captures gauge and drawing by reference, which
        // is only valid because step(1) runs the drawing before this function returns.
        TestGauge gauge;
        gauge.transparent = true;
        gauge.onDraw = [&](int, int, int, int) {
            // Set at the start of each draw so the state holds for whatever the drawing does next.
            gauge.setGraphicsState(0, 1, 0, 0, 1, 0, 0);
            drawing();
        };
        // One simulator step makes the gauge draw once into its texture. That texture is then read
        // back and saved under the given name.
        standin::step(1);
        standin::Picture picture = standin::readTexture(gauge.texture());
        testkit::savePicture(name, picture);
        return picture;
    }
};

TEST_F(FontCacheTest, SameFileAndSizeIsSharedAndCounted) {
    Sablek::FontCache cache;
    // Loading the same path at the same size returns the same Font and raises its ref_count_. A
    // different size makes a separate Font with its own texture, so fontCount(cduFont) counts
    // entries per size, not calls.
    Sablek::Font* first = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    Sablek::Font* second = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->ref_count_, 2);
    Sablek::Font* small = cache.loadFont(cduFont, 0, nullptr, 11, 1);
    EXPECT_NE(small, first);
    EXPECT_NE(small->texture_, first->texture_);
    EXPECT_EQ(cache.fontCount(cduFont), 2u);

    // The texture name is kept before any release, because after the last release the Font it came
    // from is gone.
    const GLuint texture = static_cast<GLuint>(first->texture_);
    // The first release only lowers the count. The texture stays alive and the entry stays listed
    // until the second release.
    cache.releaseFont(first);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(cache.fontCount(cduFont), 2u);
    cache.releaseFont(second);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(cache.fontCount(cduFont), 1u);
    // Releasing null changes nothing: the 11-point font is still the one entry left.
    cache.releaseFont(nullptr);
    EXPECT_EQ(cache.fontCount(), 1u);
}

TEST_F(FontCacheTest, DestructionFreesEveryFontWhateverItsCount) {
    auto cache = std::make_unique<Sablek::FontCache>();
    cache->loadFont(cduFont, 0, nullptr, 14, 1);
    cache->loadFont(cduFont, 0, nullptr, 14, 1);
    cache->loadFont(cduFont, 0, nullptr, 11, 1);
    // Three loads make only two textures, because the two 14-point loads share one Font.
    EXPECT_EQ(standin::liveTextures().size(), 2u);
    // Destroying the cache deletes both textures, although the 14-point font still holds a count
    // of two.
    cache.reset();
    EXPECT_TRUE(standin::liveTextures().empty());
}

TEST_F(FontCacheTest, MissingFileRaisesAnErrorNamingIt) {
    Sablek::FontCache cache;
    const std::string missing = aircraft_.pluginPath("Resources/NoSuchFont.ttf");
    try {
        cache.loadFont(missing, 0, nullptr, 14, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message only has to contain the path somewhere. The checks after it require that a
        // failed load adds no entry and leaves no texture.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(cache.fontCount(), 0u);
    EXPECT_TRUE(standin::liveTextures().empty());
}

TEST_F(FontCacheTest, FontFromMemoryMatchesTheFile) {
    std::ifstream in(cduFont, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(data.empty());
    Sablek::FontCache cache;
    Sablek::Font* fromFile = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    // A non-zero size and a data pointer make the cache read the bytes in memory, keyed by the
    // given name. The result is a separate entry whose metrics must match the file's own.
    Sablek::Font* fromMemory = cache.loadFont("in memory", data.size(), data.data(), 14, 1);
    ASSERT_NE(fromMemory, fromFile);
    EXPECT_TRUE(
        std::equal(std::begin(fromFile->advance_), std::end(fromFile->advance_), fromMemory->advance_));
    EXPECT_FLOAT_EQ(fromFile->line_height_, fromMemory->line_height_);
}

TEST_F(FontCacheTest, AtlasHeightIsThePowerOfTwoAboveTheLayout) {
    // Each pair maps a layout height to an atlas height. The result is the smallest power of two
    // strictly above the layout, so 511 gives 512 but 512 gives 1024. It is capped at 1024, so
    // 2000 also gives 1024, and 0 gives 1.
    const int cases[][2] = {{0, 1}, {300, 512}, {511, 512}, {512, 1024}, {1023, 1024}, {2000, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(Sablek::FontCache::atlasHeightFor(c[0]), c[1]) << c[0];
}

TEST_F(FontCacheTest, GlyphTablesCoverTheCodesTheFontHolds) {
    Sablek::FontCache cache;
    for (int size : {11, 14}) {
        Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, size, 1);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->atlas_width_, 1024);
        EXPECT_GT(font->descent_, 0);
        EXPECT_GT(font->ascent_, 0);
        // At 14 points this is 14 × 2384 / 2048 ≈ 16.30, within 0.01.
        EXPECT_NEAR(font->line_height_, size * 2384.0f / 2048.0f, 0.01) << "face height over units per em";
        // Codes 28 and 29 and the degree sign 176 must all have a placed glyph, alongside ordinary
        // letters and digits.
        for (int code : {28, 29, int('A'), int('0'), 176}) {
            EXPECT_GT(font->glyph_x1_[code], font->glyph_x0_[code]) << code;
            EXPECT_GT(font->glyph_y1_[code], font->glyph_y0_[code]) << code;
            EXPECT_GT(font->advance_[code], 0) << code;
        }
        // The degree sign at 28 is the font's own degree glyph.
        EXPECT_EQ(font->glyph_x1_[28] - font->glyph_x0_[28], font->glyph_x1_[176] - font->glyph_x0_[176]);
        EXPECT_EQ(font->bearing_y_[28], font->bearing_y_[176]);
        for (int code : {0, 27, 255})
            EXPECT_EQ(font->advance_[code] | font->glyph_x1_[code] | font->glyph_y1_[code], 0) << code;
    }
}

TEST_F(FontCacheTest, GlyphsThatDoNotFitTheAtlasAreLeftOut) {
    Sablek::FontCache cache;
    // At 120 points the glyphs no longer all fit a 1024 × 1024 atlas. Every glyph that is placed
    // must stay at least 2 pixels inside the right and top edges.
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 120, 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->atlas_height_, 1024);
    int placed = 0;
    for (int code = 28; code <= 254; ++code) {
        // A glyph left out has both far edges at zero, so it is skipped rather than checked
        // against the atlas.
        if (font->glyph_x1_[code] == 0 && font->glyph_y1_[code] == 0)
            continue;
        ++placed;
        EXPECT_LE(font->glyph_x1_[code] + 2, font->atlas_width_) << code;
        EXPECT_LE(font->glyph_y1_[code] + 2, font->atlas_height_) << code;
    }
    EXPECT_GT(placed, 10);
    // More than 10 but fewer than 195 of the 227 codes from 28 to 254 are placed: some glyphs must
    // have been left out.
    EXPECT_LT(placed, 227 - 32);
    // The packing starts at (2, 2); every later row starts at column 0.
    EXPECT_EQ(font->glyph_x0_[28], 2);
    EXPECT_EQ(font->glyph_y0_[28], 2);
    // rowTop holds the y0 of the row being walked. A glyph whose y0 differs from it opens a new
    // row.
    int rowTop = 2, rows = 1;
    // Up to the first glyph left out, after which shorter glyphs may still fill gaps.
    for (int code = 28; code <= 254 && font->glyph_y1_[code] != 0; ++code) {
        if (font->glyph_y0_[code] == rowTop)
            continue;
        rowTop = font->glyph_y0_[code];
        ++rows;
        EXPECT_EQ(font->glyph_x0_[code], 0) << "code " << code << " starts a row";
    }
    EXPECT_GT(rows, 2);
}

TEST_F(FontCacheTest, WidthsComeFromTheAdvances) {
    Sablek::FontCache cache;
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    const char* text = "HHH";
    // An empty range, with begin equal to end, has width 0.
    EXPECT_EQ(cache.textWidthOfRange(font, 14, text, text), 0.0f);
    // The width is the character count × requested size / line height × advance / 64. The advances
    // are stored in 64ths of a pixel at the loaded size, then scaled from the font's line height
    // to the requested size.
    EXPECT_FLOAT_EQ(cache.textWidth(font, 20, text),
                    3 * 20 / font->line_height_ * font->advance_[int('H')] / 64.0f);
    EXPECT_FLOAT_EQ(cache.textWidth(font, 20, std::string(text)), cache.textWidth(font, 20, text));
    // A null font measures as 0 rather than failing.
    EXPECT_EQ(cache.textWidth(nullptr, 14, text), 0.0f);
}

TEST_F(FontCacheTest, GlyphShapesComeOutRightWayUp) {
    Sablek::FontCache cache;
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    standin::Picture picture = render("font-T-H", [&] {
        // Two glyphs on the same baseline, y 100, at x 20 and x 60. The search regions around them
        // do not overlap.
        cache.drawString(font, whiteColour, 20, 100, "T");
        cache.drawString(font, whiteColour, 60, 100, "H");
    });
    Bounds t = litBounds(picture, {15, 90, 45, 130});
    ASSERT_FALSE(t.empty());
    ASSERT_GE(t.height(), 10);
    // The top row of the T's bounds is lit across all but at most 2 pixels. The bottom row is at
    // most half lit, which only holds if the glyph is not flipped.
    EXPECT_GE(litInRow(picture, t.top, t.left, t.right), t.width() - 2) << "the bar of the T is on top";
    EXPECT_LE(litInRow(picture, t.bottom, t.left, t.right), t.width() / 2) << "only the stem at the bottom";
    // The bottom-left corner of the T's box is unlit, because only the stem reaches down to the
    // baseline.
    EXPECT_FALSE(lit(picture, t.left, t.bottom));

    Bounds h = litBounds(picture, {55, 90, 85, 130});
    ASSERT_FALSE(h.empty());
    // The middle column falls between the H's two stems. It must be dark in the top and bottom
    // rows but lit in the crossbar row.
    const int middle = (h.left + h.right) / 2;
    for (int y : {h.top, h.bottom}) {
        EXPECT_TRUE(lit(picture, h.left, y)) << y;
        EXPECT_TRUE(lit(picture, h.right, y)) << y;
        EXPECT_FALSE(lit(picture, middle, y)) << "gap between the stems at row " << y;
    }
    EXPECT_EQ(litInRow(picture, (h.top + h.bottom) / 2, h.left, h.right), h.width()) << "the crossbar";
    // The baseline lies at y.
    EXPECT_EQ(h.bottom, 100);
    EXPECT_EQ(t.bottom, 100);
}

TEST_F(FontCacheTest, SpecialCodesDrawTheirGlyphsInTheAskedColour) {
    Sablek::FontCache cache;
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    // Glyph pixels are compared with this colour as bytes (100, 239, 241, 255), within 3 per
    // channel.
    const float cyan[4] = {100 / 255.0f, 239 / 255.0f, 241 / 255.0f, 1};
    const char codes[] = {char(28), char(29), char(176)};
    standin::Picture picture = render("font-codes-28-29-176", [&] {
        for (int i = 0; i < 3; ++i)
            cache.drawText(font, cyan, 20 + 40 * i, 100 - font->descent_, 20 + 40 * i,
                           100 - font->descent_ + font->line_height_, &codes[i], &codes[i] + 1, 0);
    });
    for (int i = 0; i < 3; ++i) {
        const Region region{15 + 40 * i, 90, 50 + 40 * i, 130};
        Bounds b = litBounds(picture, region);
        ASSERT_FALSE(b.empty()) << "code " << int(static_cast<unsigned char>(codes[i]));
        int inColour = 0;
        for (int y = b.bottom; y <= b.top; ++y)
            for (int x = b.left; x <= b.right; ++x)
                inColour += !testkit::differs(picture.at(x, y), {100, 239, 241, 255}, 3);
        EXPECT_GT(inColour, 4) << "code " << int(static_cast<unsigned char>(codes[i]));
    }
    // The degree sign sits high; the entry box stands on the baseline and is hollow.
    EXPECT_GT(litBounds(picture, {15, 90, 50, 130}).bottom, 105);
    Bounds box = litBounds(picture, {55, 90, 90, 130});
    EXPECT_EQ(box.bottom, 100);
    // For code 29 the box's centre is unlit while its left edge and top edge are lit, which shows
    // the box is hollow.
    EXPECT_FALSE(lit(picture, (box.left + box.right) / 2, (box.bottom + box.top) / 2));
    EXPECT_TRUE(lit(picture, box.left, (box.bottom + box.top) / 2));
    EXPECT_TRUE(lit(picture, (box.left + box.right) / 2, box.top));
}

TEST_F(FontCacheTest, AlignmentShiftsByTheFreeSpace) {
    Sablek::FontCache cache;
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    const char* text = "HI";
    // The box is 5 pixels wider than the text. Alignment 0, 1 and 2 then place the text at the
    // left, in the middle and at the right of that free space.
    const float width = cache.textWidth(font, font->line_height_, text);
    const float left = 50;
    const float right = left + width + 5;
    standin::Picture picture = render("font-alignment", [&] {
        for (int alignment = 0; alignment < 3; ++alignment) {
            // The three lines are drawn at bottoms 40, 100 and 160, and the regions 30–90, 90–150
            // and 150–210 each hold one of them.
            const float bottom = 40 + 60 * alignment;
            cache.drawText(font, whiteColour, left, bottom, right, bottom + font->line_height_, text,
                           text + 2, alignment);
        }
    });
    const int leftAligned = litBounds(picture, {40, 30, 100, 90}).left;
    const int centred = litBounds(picture, {40, 90, 100, 150}).left;
    const int rightAligned = litBounds(picture, {40, 150, 100, 210}).left;
    // The centred line moves by 5 / 2 rounded down, which is 2. The right-aligned line moves by
    // the whole 5.
    EXPECT_EQ(centred - leftAligned, 2) << "5 pixels of free space, halved and rounded down";
    EXPECT_EQ(rightAligned - leftAligned, 5);
}

TEST_F(FontCacheTest, NullFontOrTextDrawsNothing) {
    Sablek::FontCache cache;
    Sablek::Font* font = cache.loadFont(cduFont, 0, nullptr, 14, 1);
    standin::Picture picture = render("font-nothing", [&] {
        // A null font, a null string and a null character range each draw nothing. The whole
        // texture is scanned to confirm no pixel is lit.
        cache.drawString(nullptr, whiteColour, 20, 100, "T");
        cache.drawString(font, whiteColour, 20, 100, static_cast<const char*>(nullptr));
        cache.drawText(font, whiteColour, 0, 0, 100, 20, nullptr, nullptr, 1);
    });
    EXPECT_TRUE(litBounds(picture, {0, 0, picture.width, picture.height}).empty());
}

} // namespace
