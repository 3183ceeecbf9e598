/*
 * Reads the display's picture pixel by pixel to find where symbols and texts stand. textInk turns
 * a font's atlas into pixel offsets from the pen at the baseline, and starOutline and
 * pseudoWaypointCircleOutline give sample points about a symbol's centre. An NdPictureReader holds
 * the picture with a clip box cut to its bounds. findOutline and findText try each offset near an
 * expected place and keep the best score, ties going to the nearest, while findTextAnywhere scans
 * every origin whose ink box can reach the clip. Every pixel test goes through shows and unlit.
 */
#include "NdPictureReader.h"

#include <algorithm>
#include <cmath>

namespace flighttest {

using VorlundQ8::NdTextureBox;
using VorlundQ8::NdTexturePoint;

namespace {

// A line of the display is opaque; a glyph's pixel that is at least half covered is at least half as
// bright as its colour.
constexpr int darkestInk = 96;
// Each channel may differ by this much from the colour scaled to the pixel's brightness.
constexpr int colourTolerance = 48;
// A pixel counts as dark only when its brightest colour channel and its alpha are both below this.
constexpr int unlitLevel = 24;
// An atlas texel whose alpha is at least this counts as ink.
constexpr int halfCovered = 128;
// The ink of one glyph may stand this many pixels beside its place.
constexpr int glyphJitter = 1;
// Outline samples are taken along each edge, off its ends where lines meet and are rounded.
constexpr double sampleStepPixels = 0.5;
// Only the middle of each edge is sampled: the share at each end is dropped.
constexpr double edgeEndShare = 0.1;

// The vertices form a closed loop, the last joined back to the first. Each edge is cut into
// half-pixel steps, at least one, so a 10-pixel edge gives 20 steps before its ends are dropped.
// An empty list gives no samples.
std::vector<NdTexturePoint> loopSamples(const std::vector<NdTexturePoint>& vertices) {
    std::vector<NdTexturePoint> samples;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const NdTexturePoint a = vertices[i], b = vertices[(i + 1) % vertices.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, static_cast<int>(length / sampleStepPixels));
        for (int step = 0; step <= steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            if (t < edgeEndShare || t > 1 - edgeEndShare)
                continue;
            samples.push_back(
                {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)});
        }
    }
    return samples;
}

// Alpha is left out, so only the colour sets the level.
int brightest(const testkit::Rgba& pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]});
}

} // namespace

// The colour is scaled to the pixel's level, so dimmed or blended ink still matches its hue. For
// example, colour (0,255,0) and pixel (10,128,10) have level 128 and expect (0,128,0); each
// difference is at most 10, so the pixel shows. A black colour never shows anything.
bool shows(const testkit::Rgba& pixel, const testkit::Rgba& colour) {
    const int level = brightest(pixel);
    const int full = brightest(colour);
    if (level < darkestInk || full == 0)
        return false;
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(pixel[channel] - colour[channel] * level / full) > colourTolerance)
            return false;
    return true;
}

bool unlit(const testkit::Rgba& pixel) {
    return brightest(pixel) < unlitLevel && pixel[3] < unlitLevel;
}

// findTextAnywhere compares visible pixels against this total.
int NdTextInk::pixelCount() const {
    int count = 0;
    for (const auto& glyph : glyphs)
        count += static_cast<int>(glyph.size());
    return count;
}

// The font cache puts a glyph's texel column c on the pixel whose centre lies in [left + c, left + c + 1),
// left being the pen plus the glyph's bearing; its rows from the glyph's bottom, which stands the bearing
// above the baseline.
NdTextInk textInk(const testkit::PictureFont& font, const std::string& text) {
    const Sablek::Font& metrics = font.metrics();
    const standin::Picture& atlas = font.atlas();
    NdTextInk ink;
    double pen = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const int width = metrics.glyph_x1_[code] - metrics.glyph_x0_[code];
        const int height = metrics.glyph_y1_[code] - metrics.glyph_y0_[code];
        // The metrics are in 64ths of a pixel, as the division shows.
        const double left = pen + metrics.bearing_x_[code] / 64.0;
        const double bottom = metrics.bearing_y_[code] / 64.0;
        std::vector<NdPixel> glyph;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (atlas.at(metrics.glyph_x0_[code] + column, metrics.glyph_y0_[code] + row)[3] >=
                    halfCovered)
                    glyph.push_back({static_cast<int>(std::ceil(left + column - 0.5)),
                                     static_cast<int>(std::ceil(bottom + (height - 1 - row) - 0.5))});
        // Inkless glyphs such as spaces are skipped, so glyph indices need not match character
        // positions.
        if (!glyph.empty())
            ink.glyphs.push_back(std::move(glyph));
        pen += metrics.advance_[code] / 64.0;
    }
    ink.box = inkBox(font, text);
    // True for an empty or all-blank text; findTextAnywhere then finds nothing.
    ink.empty = ink.glyphs.empty();
    return ink;
}

// Glyph rectangles are placed as in textInk but unrounded and without regard to the atlas. Blank
// glyphs still advance the pen, and an empty text gives {0,0,0,0}.
NdTextureBox inkBox(const testkit::PictureFont& font, const std::string& text) {
    const Sablek::Font& metrics = font.metrics();
    bool any = false;
    NdTextureBox box{0, 0, 0, 0};
    float pen = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const float width = static_cast<float>(metrics.glyph_x1_[code] - metrics.glyph_x0_[code]);
        const float height = static_cast<float>(metrics.glyph_y1_[code] - metrics.glyph_y0_[code]);
        if (width > 0 && height > 0) {
            const float left = pen + metrics.bearing_x_[code] / 64.0f;
            const float bottom = metrics.bearing_y_[code] / 64.0f;
            const NdTextureBox glyph{left, bottom, left + width, bottom + height};
            box = any ? NdTextureBox{std::min(box.x0, glyph.x0), std::min(box.y0, glyph.y0),
                                     std::max(box.x1, glyph.x1), std::max(box.y1, glyph.y1)}
                      : glyph;
            any = true;
        }
        pen += metrics.advance_[code] / 64.0f;
    }
    return box;
}

// The waypoint star: arms of 10 pixels, a waist of 2.
std::vector<NdTexturePoint> starOutline() {
    // Arm tips alternate with waist corners, in pixels about the symbol's centre.
    return loopSamples({{-2, -2}, {0, -10}, {2, -2}, {10, 0}, {2, 2}, {0, 10}, {-2, 2}, {-10, 0}});
}

// The T/C, FL100, S/C and T/D circle: 26 vertices on a radius of 7 pixels.
std::vector<NdTexturePoint> pseudoWaypointCircleOutline() {
    // The samples lie on the chords, a little inside the radius.
    constexpr int vertices = 26;
    constexpr double radius = 7;
    std::vector<NdTexturePoint> polygon;
    for (int k = 0; k < vertices; ++k) {
        const double angle = 2 * 3.14159265358979323846 * k / vertices;
        polygon.push_back(
            {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
    }
    return loopSamples(polygon);
}

// The clip is cut to the picture's bounds, so every pixel the reader tests lies in the picture.
NdPictureReader::NdPictureReader(const standin::Picture& picture, const NdTextureBox& clip)
    : picture_(picture), clip_{std::max(clip.x0, 0.0f), std::max(clip.y0, 0.0f),
                               std::min(clip.x1, static_cast<float>(picture.width)),
                               std::min(clip.y1, static_cast<float>(picture.height))} {}

// A pixel covers [x, x+1) by [y, y+1) and counts only when it lies wholly within the clip.
bool NdPictureReader::visible(int x, int y) const {
    return x >= clip_.x0 && x + 1 <= clip_.x1 && y >= clip_.y0 && y + 1 <= clip_.y1;
}

bool NdPictureReader::inside(const NdTextureBox& box) const {
    return box.x0 >= clip_.x0 && box.x1 <= clip_.x1 && box.y0 >= clip_.y0 && box.y1 <= clip_.y1;
}

// Tries every whole-pixel offset within the radius. When counted is not empty, only the samples it
// marks, indexed like outline, are read. The score is the share in colour less the share dark, so
// ink covered by other colours scores 0 and an empty place scores -1. If no sample is visible at
// any offset, the default match with zero samples is returned.
NdOutlineMatch NdPictureReader::findOutline(const std::vector<NdTexturePoint>& outline,
                                            const NdTexturePoint& point, const testkit::Rgba& colour,
                                            double radius, const std::vector<bool>& counted) const {
    NdOutlineMatch best;
    double bestScore = 0, bestDistance = 0;
    const int reach = static_cast<int>(radius);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            if (std::hypot(dx, dy) > radius)
                continue;
            int samples = 0, inColour = 0, empty = 0;
            for (std::size_t i = 0; i < outline.size(); ++i) {
                if (!counted.empty() && !counted[i])
                    continue;
                const int x = static_cast<int>(std::floor(point.x + outline[i].x)) + dx;
                const int y = static_cast<int>(std::floor(point.y + outline[i].y)) + dy;
                if (!visible(x, y))
                    continue;
                ++samples;
                const testkit::Rgba pixel = picture_.at(x, y);
                inColour += shows(pixel, colour) ? 1 : 0;
                empty += unlit(pixel) ? 1 : 0;
            }
            if (samples == 0)
                continue;
            const NdOutlineMatch match{{point.x + static_cast<float>(dx), point.y + static_cast<float>(dy)},
                                       static_cast<double>(inColour) / samples,
                                       static_cast<double>(empty) / samples,
                                       samples};
            // Where the symbol stands its outline is in its colour or under others', not dark.
            const double score = match.inColour - match.unlit;
            const double distance = std::hypot(dx, dy);
            // The first offset with visible samples always takes the place of the empty default.
            if (best.samples == 0 || score > bestScore || (score == bestScore && distance < bestDistance)) {
                best = match;
                bestScore = score;
                bestDistance = distance;
            }
        }
    return best;
}

// Each glyph may slide one pixel sideways on its own, and the best of its three shifts counts. A
// hit needs both the unshifted and the shifted pixel visible. worstGlyph is the lowest hit share
// among glyphs at least half visible: 12 of 20 pixels visible with 9 hits gives 0.75. When nothing
// is visible, the score and worstGlyph are 0.
NdTextMatch NdPictureReader::matchText(const NdTextInk& ink, const NdPixel& origin,
                                       const testkit::Rgba& colour) const {
    NdTextMatch match{origin, 0, 0, 1};
    int hits = 0;
    for (const auto& glyph : ink.glyphs) {
        int bestHits = 0, glyphVisible = 0;
        for (int shift = -glyphJitter; shift <= glyphJitter; ++shift) {
            int glyphHits = 0;
            for (const NdPixel& pixel : glyph) {
                const int x = origin.x + pixel.x, y = origin.y + pixel.y;
                if (shift == 0 && visible(x, y))
                    ++glyphVisible;
                if (visible(x, y) && visible(x + shift, y) && shows(picture_.at(x + shift, y), colour))
                    ++glyphHits;
            }
            bestHits = std::max(bestHits, glyphHits);
        }
        hits += bestHits;
        match.visible += glyphVisible;
        if (glyphVisible > 0 && 2 * glyphVisible >= static_cast<int>(glyph.size()))
            match.worstGlyph = std::min(match.worstGlyph, static_cast<double>(bestHits) / glyphVisible);
    }
    match.score = match.visible > 0 ? static_cast<double>(hits) / match.visible : 0.0;
    if (match.visible == 0)
        match.worstGlyph = 0;
    return match;
}

// Searches a square, not a circle, of side 2 * radius + 1 about the origin.
NdTextMatch NdPictureReader::findText(const NdTextInk& ink, const NdPixel& origin,
                                      const testkit::Rgba& colour, int radius) const {
    NdTextMatch best;
    double bestDistance = 0;
    bool any = false;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const NdTextMatch match = matchText(ink, {origin.x + dx, origin.y + dy}, colour);
            const double distance = std::hypot(dx, dy);
            if (!any || match.score > best.score || (match.score == best.score && distance < bestDistance)) {
                best = match;
                bestDistance = distance;
                any = true;
            }
        }
    return best;
}

NdTextMatch NdPictureReader::findTextAnywhere(const NdTextInk& ink, const testkit::Rgba& colour,
                                              double least) const {
    NdTextMatch best;
    if (ink.empty)
        return best;
    const int total = ink.pixelCount();
    // The first glyph is checked with the whole text's box as a quicker filter.
    const NdTextInk first{{ink.glyphs.front()}, ink.box, false};
    for (int y = static_cast<int>(clip_.y0 - ink.box.y1); y <= static_cast<int>(clip_.y1 - ink.box.y0); ++y)
        for (int x = static_cast<int>(clip_.x0 - ink.box.x1); x <= static_cast<int>(clip_.x1 - ink.box.x0);
             ++x) {
            // The first glyph alone rules out most places.
            if (matchText(first, {x, y}, colour).score < least)
                continue;
            const NdTextMatch match = matchText(ink, {x, y}, colour);
            // Needs at least half the ink visible. The comparison is strict, so among equal scores
            // the first origin scanned (lowest y, then lowest x) is kept.
            if (match.score >= least && match.visible * 2 >= total && match.score > best.score)
                best = match;
        }
    return best;
}

} // namespace flighttest
