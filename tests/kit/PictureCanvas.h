// Pictures that tests compose for a person: a canvas with lines, boxes, pictures laid in and text in
// the navigation display's font, and the marks every map needs (a scale bar, a north arrow).
#pragma once

#include "standin/Control.h"
#include "util/graphics/FontCache.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Rgba = std::array<std::uint8_t, 4>;

// The text colours of composed pictures, on their dark grounds.
constexpr Rgba titleWhite{245, 245, 245, 255};
constexpr Rgba textGrey{200, 202, 208, 255};

// A rectangle of pixels, left and bottom inside, right and top outside (y up).
struct PixelBox {
    int left, bottom, right, top;
};

// The glyphs of the navigation display's font (ArialNarrowBold.ttf of the Resources folder) at one
// size, rendered by the plugin's own font cache and read back from its atlas, so that text can be laid
// on a canvas. Needs the stand-in's OpenGL context while it is made, not after.
class PictureFont {
public:
    // `size` as the font cache takes it (points at 96 dots per inch).
    explicit PictureFont(int size);
    int lineHeight() const;
    int width(const std::string& text) const;
    // The font cache's own tables and its atlas, for tests that find text in a picture glyph by glyph.
    const Sablek::Font& metrics() const { return metrics_; }
    const standin::Picture& atlas() const { return atlas_; }

private:
    friend class PictureCanvas;
    Sablek::Font metrics_;
    standin::Picture atlas_; // rows as the atlas lays them out, the first at the top
};

// An RGBA canvas addressed from its top row down (x right, y down), handed back as a picture with
// rows bottom-up as OpenGL keeps them. Colours are blended by their alpha; nothing is drawn outside
// the clip box, which is the whole canvas unless set.
class PictureCanvas {
public:
    PictureCanvas(int width, int height, const Rgba& ground);
    int width() const { return width_; }
    int height() const { return height_; }

    // Left and top inside, right and bottom outside.
    void clipTo(int left, int top, int right, int bottom);
    void clipToCanvas() { clipTo(0, 0, width_, height_); }

    void blend(int x, int y, const Rgba& colour, int coverage = 255);
    void fill(int left, int top, int right, int bottom, const Rgba& colour);
    void outline(int left, int top, int right, int bottom, const Rgba& colour);
    void square(int x, int y, int halfSide, const Rgba& colour);
    // A line with a square pen of 2 * halfWidth + 1 pixels; `dash` pixels on and off when above 0.
    void line(int x0, int y0, int x1, int y1, const Rgba& colour, int halfWidth = 0, int dash = 0);
    void triangle(int x0, int y0, int x1, int y1, int x2, int y2, const Rgba& colour);
    // A picture read back from OpenGL with its top-left corner at (left, top), blended over the canvas.
    void paste(const standin::Picture& picture, int left, int top);
    // Text with the top of its line at `top`; the width it took.
    int text(const PictureFont& font, const std::string& text, int x, int top, const Rgba& colour);
    // Text on a box of `ground` a few pixels larger, readable over lines.
    void label(const PictureFont& font, const std::string& text, int x, int top, const Rgba& colour,
               const Rgba& ground);

    standin::Picture picture() const;

private:
    int width_, height_;
    int clip_left_, clip_top_, clip_right_, clip_bottom_;
    std::vector<std::uint8_t> rgba_;
};

// A round length of at most `longestPixels` (1, 2 or 5 times a power of ten NM) drawn as a bar with
// its length written above it, its left end at (left, bottom).
void drawScaleBar(PictureCanvas& canvas, const PictureFont& font, int left, int bottom, double pixelsPerNm,
                  int longestPixels, const Rgba& colour);
// An arrow pointing up with an N under it; the arrow's tip at (x, top).
void drawNorthArrow(PictureCanvas& canvas, const PictureFont& font, int x, int top, const Rgba& colour);

} // namespace testkit
