/*
 * Software drawing for composed pictures. A font object copies the font cache's metrics and reads
 * back its atlas, and the canvas blends every primitive through one clipped per-pixel blend. Text
 * is laid out in 64ths of a pixel, and the canvas is flipped to bottom-up rows only when handed
 * back. Scale bar and north arrow are built from fill, triangle and text.
 */
#include "PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testkit {

PictureFont::PictureFont(int size) {
    Sablek::FontCache cache;
    const std::string path = std::string(ORLAVEX_RESOURCES_DIR) + "/ArialNarrowBold.ttf";
    Sablek::Font* font = cache.loadFont(path, 0, nullptr, size, 0);
    if (font == nullptr)
        throw std::runtime_error("no texture for the pictures' font");
    // The metrics are copied and the atlas read back before releaseFont, so nothing here reads
    // *font after the release.
    metrics_ = *font;
    // The atlas is an alpha texture: its coverage comes back in the alpha channel.
    atlas_ = standin::readTexture(font->texture_);
    cache.releaseFont(font);
}

int PictureFont::lineHeight() const {
    // Rounded up, so that a box of this height never cuts off part of a line.
    return static_cast<int>(std::ceil(metrics_.line_height_));
}

int PictureFont::width(const std::string& text) const {
    int width64 = 0;
    for (const char c : text)
        width64 += metrics_.advance_[static_cast<unsigned char>(c)];
    // Advances are summed in 64ths and rounded up once: three advances of 600 give 1800, and (1800
    // + 63) / 64 = 29 pixels.
    return (width64 + 63) / 64;
}

// Both sizes are at least 1, so the buffer is never empty; the clip box is initialised from width_
// and height_, which are declared before the clip fields.
PictureCanvas::PictureCanvas(int width, int height, const Rgba& ground)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), clip_left_(0), clip_top_(0),
      clip_right_(width_), clip_bottom_(height_) {
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < rgba_.size(); i += 4)
        std::copy(ground.begin(), ground.end(), rgba_.begin() + static_cast<long>(i));
}

void PictureCanvas::clipTo(int left, int top, int right, int bottom) {
    // Right and bottom are clamped to at least left and top, so an inverted box becomes empty:
    // clipTo(50, 0, 10, 10) gives left 50 and right 50.
    clip_left_ = std::clamp(left, 0, width_);
    clip_top_ = std::clamp(top, 0, height_);
    clip_right_ = std::clamp(right, clip_left_, width_);
    clip_bottom_ = std::clamp(bottom, clip_top_, height_);
}

void PictureCanvas::blend(int x, int y, const Rgba& colour, int coverage) {
    // Every primitive draws through here, so this test alone keeps all drawing inside the clip box
    // and the buffer.
    if (x < clip_left_ || y < clip_top_ || x >= clip_right_ || y >= clip_bottom_)
        return;
    // Colour alpha scaled by coverage: alpha 200 at coverage 128 gives 200 * 128 / 255 = 100.
    const int alpha = colour[3] * std::clamp(coverage, 0, 255) / 255;
    std::uint8_t* pixel = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x)) *
                                 4];
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] =
            static_cast<std::uint8_t>((colour[channel] * alpha + pixel[channel] * (255 - alpha)) / 255);
    // Destination alpha grows toward 255: alpha 100 over 255 gives 100 + 255 * 155 / 255 = 255.
    pixel[3] = static_cast<std::uint8_t>(alpha + pixel[3] * (255 - alpha) / 255);
}

// Half-open; empty when right <= left or bottom <= top.
void PictureCanvas::fill(int left, int top, int right, int bottom, const Rgba& colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            blend(x, y, colour);
}

void PictureCanvas::outline(int left, int top, int right, int bottom, const Rgba& colour) {
    fill(left, top, right, top + 1, colour);
    fill(left, bottom - 1, right, bottom, colour);
    // The sides run only between the top and bottom rows, so no corner is blended twice, which
    // would darken translucent colours.
    fill(left, top + 1, left + 1, bottom - 1, colour);
    fill(right - 1, top + 1, right, bottom - 1, colour);
}

void PictureCanvas::square(int x, int y, int halfSide, const Rgba& colour) {
    // A square of side 2 * halfSide + 1 centred on (x, y).
    fill(x - halfSide, y - halfSide, x + halfSide + 1, y + halfSide + 1, colour);
}

// Bresenham's line; a dashed line counts its steps along the longer axis.
void PictureCanvas::line(int x0, int y0, int x1, int y1, const Rgba& colour, int halfWidth, int dash) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    // Trace (0,0) to (3,1): dx 3, dy -1, error 2; the loop plots (0,0), (1,0), (2,1), (3,1).
    int error = dx + dy;
    // A line far off the canvas is still walked only as far as it is long: bounded by the guard.
    for (int step = 0; step < 100000; ++step) {
        // Dashes count steps, not length: with dash 4, steps 0 to 3 are drawn and steps 4 to 7 are
        // skipped.
        if (dash <= 0 || (step / dash) % 2 == 0)
            square(x0, y0, halfWidth, colour);
        // Checked after plotting, so the end point is drawn and a zero-length line draws one
        // square.
        if (x0 == x1 && y0 == y1)
            return;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

// Scans the bounding box, edges included; a point is inside when all three edge cross products
// share a sign, so either winding works and points on an edge count.
void PictureCanvas::triangle(int x0, int y0, int x1, int y1, int x2, int y2, const Rgba& colour) {
    const int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
    const int top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
    const auto side = [](int ax, int ay, int bx, int by, int px, int py) {
        // Widened to long before multiplying.
        return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const long a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y),
                       c = side(x2, y2, x0, y0, x, y);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                blend(x, y, colour);
        }
}

void PictureCanvas::paste(const standin::Picture& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // The picture's rows are bottom-up, so canvas row y reads picture row height - 1 - y;
            // its alpha becomes coverage over an opaque colour.
            const Rgba pixel = picture.at(x, picture.height - 1 - y);
            blend(left + x, top + y, {pixel[0], pixel[1], pixel[2], 255}, pixel[3]);
        }
}

int PictureCanvas::text(const PictureFont& font, const std::string& text, int x, int top,
                        const Rgba& colour) {
    const Sablek::Font& metrics = font.metrics_;
    const int baseline = top + static_cast<int>(std::lround(metrics.ascent_));
    // The pen is kept in 64ths, so rounding does not build up over many glyphs.
    int pen64 = x * 64;
    for (const char c : text) {
        const unsigned char code = static_cast<unsigned char>(c);
        const int glyphLeft = (pen64 + metrics.bearing_x_[code]) / 64;
        const int glyphHeight = metrics.glyph_y1_[code] - metrics.glyph_y0_[code];
        // The glyph's bottom lies bearing_y above the baseline (below it when negative).
        const int glyphTop = baseline - metrics.bearing_y_[code] / 64 - glyphHeight;
        for (int row = 0; row < glyphHeight; ++row)
            for (int column = 0; column < metrics.glyph_x1_[code] - metrics.glyph_x0_[code]; ++column)
                blend(glyphLeft + column, glyphTop + row, colour,
                      font.atlas_.at(metrics.glyph_x0_[code] + column, metrics.glyph_y0_[code] + row)[3]);
        pen64 += metrics.advance_[code];
    }
    // Truncates where width() rounds up: a pen at 1800 from x = 0 gives 28, against width()'s 29.
    return pen64 / 64 - x;
}

void PictureCanvas::label(const PictureFont& font, const std::string& text, int x, int top,
                          const Rgba& colour, const Rgba& ground) {
    // The box reaches 3 pixels past each end of the text.
    fill(x - 3, top, x + font.width(text) + 3, top + font.lineHeight(), ground);
    // this-> is needed because the parameter text hides the member function.
    this->text(font, text, x, top, colour);
}

standin::Picture PictureCanvas::picture() const {
    standin::Picture result;
    result.width = width_;
    result.height = height_;
    result.rgba.resize(rgba_.size());
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // Canvas row y goes to row height - 1 - y of the result, giving OpenGL's bottom-up order.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rgba_.begin() + static_cast<long>(static_cast<std::size_t>(y) * rowBytes), rowBytes,
                    result.rgba.begin() +
                        static_cast<long>(static_cast<std::size_t>(height_ - 1 - y) * rowBytes));
    return result;
}

namespace {

std::string nmText(double nm) {
    char text[32];
    // One decimal below 1 NM (0.5 gives "0.5 NM"), none above (2 gives "2 NM").
    std::snprintf(text, sizeof text, nm < 1.0 ? "%.1f NM" : "%.0f NM", nm);
    return text;
}

} // namespace

void drawScaleBar(PictureCanvas& canvas, const PictureFont& font, int left, int bottom, double pixelsPerNm,
                  int longestPixels, const Rgba& colour) {
    // Written as a negation, so zero, negative and NaN scales all draw nothing.
    if (!(pixelsPerNm > 0.0))
        return;
    double lengthNm = 0.0;
    // The candidates rise, so the last one that fits wins: at 12 pixels per NM and 100 pixels at
    // most, 5 NM (60 px) fits and 10 NM (120 px) does not.
    for (double decade = 0.1; decade <= 10000.0; decade *= 10.0)
        for (const double step : {1.0, 2.0, 5.0})
            if (step * decade * pixelsPerNm <= longestPixels)
                lengthNm = step * decade;
    // Not even 0.1 NM fits within longestPixels.
    if (lengthNm == 0.0)
        return;
    const int right = left + static_cast<int>(std::lround(lengthNm * pixelsPerNm));
    // A bar 3 pixels high with 9-pixel ticks at both ends; right + 1 includes the end column.
    canvas.fill(left, bottom - 3, right + 1, bottom, colour);
    canvas.fill(left, bottom - 9, left + 2, bottom, colour);
    canvas.fill(right - 1, bottom - 9, right + 1, bottom, colour);
    const std::string text = nmText(lengthNm);
    canvas.text(font, text, (left + right - font.width(text)) / 2, bottom - 9 - font.lineHeight(), colour);
}

void drawNorthArrow(PictureCanvas& canvas, const PictureFont& font, int x, int top, const Rgba& colour) {
    constexpr int length = 34, halfWidth = 8;
    // Two halves share the tip and a notch 8 pixels above the base, and the right half is drawn at
    // a third of the alpha.
    canvas.triangle(x, top, x - halfWidth, top + length, x, top + length - 8, colour);
    canvas.triangle(x, top, x + halfWidth, top + length, x, top + length - 8,
                    {colour[0], colour[1], colour[2], static_cast<std::uint8_t>(colour[3] / 3)});
    canvas.text(font, "N", x - font.width("N") / 2, top + length + 2, colour);
}

} // namespace testkit
