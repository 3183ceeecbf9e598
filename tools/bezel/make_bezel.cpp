// Draws the CDU bezel "cdu.tga": a 450 x 730 uncompressed 32-bit TGA with its origin at the
// bottom left, the screen opening where the gauge draws its screen and every key inside the
// box the gauge tests its clicks against, labelled.
//   make_bezel <label font .ttf> <output .tga>
#include "BezelLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Colour {
    unsigned char red, green, blue, alpha;
};

// Every canvas pixel starts as this, so anything outside the rounded body stays see-through in the
// TGA.
const Colour transparent{0, 0, 0, 0};
const Colour body{58, 61, 66, 255};
const Colour bodyEdge{92, 96, 102, 255};
const Colour titleStrip{44, 46, 50, 255};
const Colour titleMarks{120, 124, 130, 255};
const Colour screenLip{24, 25, 28, 255};
const Colour screenGlass{8, 10, 12, 255};
const Colour keyFace{96, 100, 107, 255};
const Colour keyHighlight{132, 137, 145, 255};
const Colour keyShadow{38, 40, 44, 255};
const Colour labelColour{240, 240, 240, 255};
const Colour lampOff{54, 52, 36, 255};

// RGBA pixels, row 0 at the bottom as the TGA stores them.
class Canvas {
public:
    // Holds width × height pixels, all transparent at first.
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height, transparent) {}

    // Writes outside the canvas are dropped, so fills and lines may run past the edges.
    void set(int x, int y, const Colour& colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[size_t(y) * width_ + x] = colour;
    }
    // Blends `colour` over the pixel with the given coverage (0-255).
    void blend(int x, int y, const Colour& colour, int coverage) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
            return;
        Colour& p = pixels_[size_t(y) * width_ + x];
        auto mix = [&](unsigned char under, unsigned char over) {
            // Rounded blend per channel: with over 240, under 96 and coverage 128, (240·128 +
            // 96·127 + 127) / 255 = 168.
            return static_cast<unsigned char>((over * coverage + under * (255 - coverage) + 127) / 255);
        };
        // Alpha is forced to 255, so a blended pixel is opaque even if the pixel under it was
        // transparent.
        p = {mix(p.red, colour.red), mix(p.green, colour.green), mix(p.blue, colour.blue), 255};
    }
    // Fills [left, right) x [bottom, top) with corners rounded by `radius`.
    void fill(int left, int bottom, int right, int top, const Colour& colour, int radius = 0) {
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x) {
                // dx and dy are how far a pixel lies past the corner circle's centre, or 0 along a
                // straight edge. With left 0 and radius 4, x = 0 gives dx = 3. If the bottom edge
                // gives dy = 3 too, 9 + 9 > 16 leaves that corner pixel unset. With radius 0,
                // every pixel passes.
                int dx = std::max({left + radius - x - 1, x - (right - radius), 0});
                int dy = std::max({bottom + radius - y - 1, y - (top - radius), 0});
                if (dx * dx + dy * dy <= radius * radius)
                    set(x, y, colour);
            }
    }
    void line(int x0, int y0, int x1, int y1, const Colour& colour) {
        // Steps along the longer axis with integer division. Dividing by max(steps, 1) lets a
        // zero-length line draw its single pixel.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
            set(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1), colour);
    }

    void writeTga(const std::string& path) const {
        // 18-byte TGA header. Width and height are stored low byte first, so 450 becomes 0xC2,
        // 0x01.
        unsigned char header[18] = {};
        header[2] = 2; // uncompressed true colour
        header[12] = static_cast<unsigned char>(width_ & 0xff);
        header[13] = static_cast<unsigned char>(width_ >> 8);
        header[14] = static_cast<unsigned char>(height_ & 0xff);
        header[15] = static_cast<unsigned char>(height_ >> 8);
        header[16] = 32;
        // Bit 5 of this byte is clear, which marks a bottom-left origin. That matches pixels_
        // keeping row 0 at the bottom.
        header[17] = 8; // eight alpha bits, origin at the bottom left
        std::vector<unsigned char> data(header, header + sizeof header);
        // TGA stores each pixel as blue, green, red, alpha.
        for (const Colour& p : pixels_)
            data.insert(data.end(), {p.blue, p.green, p.red, p.alpha});
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Checked after the write, so a file that failed to open is reported here too.
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

class LabelFont {
public:
    explicit LabelFont(const std::string& path) {
        // Throws if either the library or the face fails to load.
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path.c_str(), 0, &face_) != 0)
            throw std::runtime_error("cannot load the label font " + path);
    }
    ~LabelFont() {
        // The face is released before the library it came from.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    // Draws the text (lines split at '\n') centred on (centreX, centreY).
    void drawCentred(Canvas& canvas, const std::string& text, int pixelSize, double centreX, double centreY,
                     const Colour& colour) {
        // The size is set before measuring with width() and drawing, so both use this pixel size.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
        std::vector<std::string> lines;
        // Looping while start <= size keeps a trailing empty line. An empty text yields one empty
        // line, and "A\nB" yields "A" and "B".
        for (size_t start = 0, end; start <= text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
        }
        // The block is centred on its cap heights. For size 10 with two lines: cap 7.3, step 11.8,
        // block 19.1. The first baseline is centreY + 9.55 − 7.3 = centreY + 2.25, and the second
        // is centreY − 9.55.
        const double capHeight = 0.73 * pixelSize;
        const double lineStep = capHeight + 0.45 * pixelSize;
        const double blockHeight = capHeight + lineStep * (double(lines.size()) - 1);
        double baseline = centreY + blockHeight / 2 - capHeight;
        for (const std::string& line : lines) {
            double penX = centreX - width(line) / 2;
            for (unsigned char c : line) {
                if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0)
                    continue;
                const FT_GlyphSlot glyph = face_->glyph;
                // Canvas y grows upward while bitmap rows go downward. So the glyph's top row sits
                // at baseline + bitmap_top − 1, and each later row is drawn one pixel lower.
                const int left = static_cast<int>(std::lround(penX)) + glyph->bitmap_left;
                const int top = static_cast<int>(std::lround(baseline)) + glyph->bitmap_top - 1;
                for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
                    for (unsigned column = 0; column < glyph->bitmap.width; ++column)
                        canvas.blend(left + int(column), top - int(row), colour,
                                     glyph->bitmap.buffer[row * glyph->bitmap.pitch + column]);
                // Advances are in 1/64 pixel units.
                penX += glyph->advance.x / 64.0;
            }
            baseline -= lineStep;
        }
    }

private:
    // Sums the same advances as drawCentred without rendering, at the size drawCentred has set.
    double width(const std::string& line) {
        double total = 0;
        for (unsigned char c : line)
            if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0)
                total += face_->glyph->advance.x / 64.0;
        return total;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void drawKey(Canvas& canvas, LabelFont& font, const bezel::KeyBox& key) {
    // One pixel inside the box on every side: keys that share an edge stay apart.
    const int left = key.left + 1, right = key.right - 1, bottom = key.bottom + 1, top = key.top - 1;
    // Shadow, then highlight raised 2 pixels and one narrower, then the face inset. The highlight
    // shows on the left column and top row, and the shadow on the right column and bottom two
    // rows.
    canvas.fill(left, bottom, right, top, keyShadow, 4);
    canvas.fill(left, bottom + 2, right - 1, top, keyHighlight, 4);
    canvas.fill(left + 1, bottom + 3, right - 2, top - 1, keyFace, 3);
    double centreY = (bottom + top) / 2.0;
    if (key.label == "EXEC") {
        canvas.fill(bezel::execLampLeft, bezel::execLampBottom, bezel::execLampRight, bezel::execLampTop,
                    lampOff);
        // The EXEC label is centred between the key's bottom and the lamp's bottom, not on the
        // whole key.
        centreY = (bottom + bezel::execLampBottom) / 2.0;
    }
    font.drawCentred(canvas, key.label, key.labelSize, (left + right) / 2.0, centreY, labelColour);
}

void drawTitleStrip(Canvas& canvas) {
    using namespace bezel;
    // The pop-up's title strip is the top 50 pixels; the screen reaches into its lower part.
    canvas.fill(4, imageHeight - 40, imageWidth - 4, imageHeight - 4, titleStrip, 14);
    // Keyboard-focus square on the left, close cross on the right, grip in between.
    for (int i = 0; i < 20; ++i) {
        // Outline of a 20-pixel square, 15 pixels from the left.
        canvas.set(15 + i, imageHeight - 37, titleMarks);
        canvas.set(15 + i, imageHeight - 17, titleMarks);
        canvas.set(15, imageHeight - 37 + i, titleMarks);
        canvas.set(35, imageHeight - 37 + i, titleMarks);
    }
    // Two diagonals forming the cross, 20 pixels across.
    canvas.line(imageWidth - 35, imageHeight - 37, imageWidth - 15, imageHeight - 17, titleMarks);
    canvas.line(imageWidth - 35, imageHeight - 17, imageWidth - 15, imageHeight - 37, titleMarks);
    // Three grip lines, 5 pixels apart, from x 195 to 255.
    for (int y = imageHeight - 32; y <= imageHeight - 22; y += 5)
        canvas.line(195, y, 255, y, titleMarks);
}

} // namespace

// Exits with 2 on wrong arguments, 1 on any exception (font load or write), and 0 once the TGA is
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <label font .ttf> <output .tga>\n", argv[0]);
        return 2;
    }
    try {
        using namespace bezel;
        Canvas canvas(imageWidth, imageHeight);
        LabelFont font(argv[1]);
        // Later fills cover earlier ones. The edge colour shows only as a 2-pixel rim around the
        // body, and corners outside radius 18 stay transparent.
        canvas.fill(0, 0, imageWidth, imageHeight, bodyEdge, 18);
        canvas.fill(2, 2, imageWidth - 2, imageHeight - 2, body, 16);
        drawTitleStrip(canvas);
        // A 4-pixel dark lip around the opening. The glass fill then covers its inside exactly.
        canvas.fill(screenLeft - 4, screenBottom - 4, screenRight + 4, screenTop + 4, screenLip, 4);
        canvas.fill(screenLeft, screenBottom, screenRight, screenTop, screenGlass);
        for (const KeyBox& key : keyBoxes())
            drawKey(canvas, font, key);
        canvas.writeTga(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bezel: %s\n", e.what());
        return 1;
    }
    return 0;
}
