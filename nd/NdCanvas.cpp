// The display's text routines and its fixed-geometry symbols.
#include "nd/NdCanvas.h"

#include "nav/Runway.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawRecord.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdShapes.h"
#include "simapi/Graphics.h"
#include "util/AircraftPath.h"
#include "util/graphics/FontCache.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace VorlundQ8 {

namespace {

// A symbol drawn as offsets from (x, y) in a frame turned about it.
class SymbolFrame {
public:
    // Pushes the matrix and moves the origin to (x, y) before turning, so symbol offsets rotate
    // about the symbol's own point. The destructor pops the matrix, so the caller's transform
    // returns when the frame's scope ends.
    SymbolFrame(int x, int y, float degrees) {
        glPushMatrix();
        glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    }
    ~SymbolFrame() { glPopMatrix(); }
    SymbolFrame(const SymbolFrame&) = delete;
    SymbolFrame& operator=(const SymbolFrame&) = delete;
};

// The box the glyphs of the text cover, drawn with its baseline at (x, y) as the font cache draws it; none
// for a text of blanks.
std::optional<NdTextureBox> glyphInkBox(const Sablek::Font& font, const std::string& text, float x, float y) {
    // Unions the boxes of the glyphs that have both width and height; blanks only move the pen. If
    // no glyph adds to the box, it stays empty and the function returns no box.
    std::optional<NdTextureBox> box;
    float pen = x;
    // The baseline is floored, as drawn: y = 10.7 measures from 10.
    const float baseline = std::floor(y);
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const float width = static_cast<float>(font.glyph_x1_[code] - font.glyph_x0_[code]);
        const float height = static_cast<float>(font.glyph_y1_[code] - font.glyph_y0_[code]);
        if (width > 0 && height > 0) {
            // Bearings and advances are divided by 64 to convert them to pixels.
            const float left = pen + font.bearing_x_[code] / 64.0f;
            const float bottom = baseline + font.bearing_y_[code] / 64.0f;
            const NdTextureBox glyph{left, bottom, left + width, bottom + height};
            box = box ? NdTextureBox{std::min(box->x0, glyph.x0), std::min(box->y0, glyph.y0),
                                     std::max(box->x1, glyph.x1), std::max(box->y1, glyph.y1)}
                      : glyph;
        }
        // Advances for every character, drawn or not, so a blank still pushes the glyphs after it
        // to the right.
        pen += font.advance_[code] / 64.0f;
    }
    return box;
}

constexpr const char* fontFile = "/plugins/Orlavex/Resources/ArialNarrowBold.ttf";
constexpr int largeFontPixels = 17;
constexpr int smallFontPixels = 14;
constexpr int loadFontFlag = 1;
// The dashed centre line runs this far beyond each end of the runway, at the current scale.
constexpr float extendedCentreLineNm = 14.2f;
constexpr float metresPerNauticalMile = 1852.0f;
// The runway edges stay 6 pixels apart at every range.
constexpr float runwayHalfWidthPixels = 3.0f;

} // namespace

// The large font is loaded first. If loading the small one throws, the large one is released
// before the exception propagates, so a failed construction keeps no font.
NdCanvas::NdCanvas(Sablek::FontCache* fonts) : fonts_(fonts) {
    const std::string font = Sablek::aircraftRelativePath(fontFile);
    font_large_ = fonts_->loadFont(font, 0, nullptr, largeFontPixels, loadFontFlag);
    try {
        font_small_ = fonts_->loadFont(font, 0, nullptr, smallFontPixels, loadFontFlag);
    } catch (...) {
        fonts_->releaseFont(font_large_);
        throw;
    }
}

// Releases both fonts the constructor loaded, one release for each load.
NdCanvas::~NdCanvas() {
    fonts_->releaseFont(font_large_);
    fonts_->releaseFont(font_small_);
}

void NdCanvas::useLineState() {
    // X-Plane graphics state: fog, texture units, lighting, alpha test, blending, depth test,
    // depth write. This one uses blending only and no texture, for lines.
    XPLMSetGraphicsState(0, 0, 0, 0, 1, 0, 0);
}

void NdCanvas::useTextState() {
    // One texture unit with alpha testing and blending, which the font cache's glyphs need.
    XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
}

void NdCanvas::useAlphaTestedLineState() {
    // Lines without a texture, with alpha testing on as well as blending.
    XPLMSetGraphicsState(0, 0, 0, 1, 1, 0, 0);
}

// ---- text

// The display's coordinates give the baseline of the text, as the font cache draws it: a text placed
// with its top at y would hang out of the bottom row and below the boxes drawn round the readouts.
void NdCanvas::drawText(const std::string& text, int x, int y, bool large, float red, float green, float blue,
                        float alpha) {
    // A missing font draws nothing and records nothing.
    const Sablek::Font* font = fontOf(large);
    if (font == nullptr)
        return;
    const float colour[4] = {red, green, blue, alpha};
    // A text with no inked glyph is not recorded, but it is still passed to drawString.
    if (NdDrawRecord::recording())
        if (const std::optional<NdTextureBox> ink =
                glyphInkBox(*font, text, static_cast<float>(x), static_cast<float>(y)))
            NdDrawRecord::text(text, *ink, {red, green, blue, alpha});
    fonts_->drawString(font, colour, static_cast<float>(x), static_cast<float>(y), text);
}

void NdCanvas::drawText(const std::string& text, int x, int y, bool large, const NdColour& colour) {
    drawText(text, x, y, large, colour.red, colour.green, colour.blue, colour.alpha);
}

float NdCanvas::textWidth(const std::string& text, bool large) const {
    const Sablek::Font* font = fontOf(large);
    return font == nullptr ? 0.0f : fonts_->textWidth(font, font->line_height_, text);
}

// Measured at the origin, so the box is an offset from the start of the baseline.
std::optional<NdTextureBox> NdCanvas::inkBox(const std::string& text, bool large) const {
    const Sablek::Font* font = fontOf(large);
    return font == nullptr ? std::nullopt : glyphInkBox(*font, text, 0.0f, 0.0f);
}

void NdCanvas::drawCenteredText(const std::string& text, int x, int y, bool large, float red, float green,
                                float blue, float alpha) {
    // Truncated to an int: centre x = 250 with a width of 41 gives a left edge of 229.5, which
    // becomes 229.
    const int left = static_cast<int>(static_cast<float>(x) - textWidth(text, large) / 2.0f);
    drawText(text, left, y, large, red, green, blue, alpha);
}

void NdCanvas::drawCenteredText(const std::string& text, int x, int y, bool large, const NdColour& colour) {
    drawCenteredText(text, x, y, large, colour.red, colour.green, colour.blue, colour.alpha);
}

void NdCanvas::drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy,
                               bool large, float red, float green, float blue, float alpha) {
    // Turns the frame about (x, y) by -rotation and then draws at the offset (dx, dy) from that
    // point, so the text orbits the point and stays upright in the turned frame.
    ScopedRotation frame(static_cast<float>(x), static_cast<float>(y), -rotation);
    drawText(text, x + dx, y + dy, large, red, green, blue, alpha);
}

void NdCanvas::drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy,
                               bool large, const NdColour& colour) {
    drawRotatedText(text, x, y, rotation, dx, dy, large, colour.red, colour.green, colour.blue, colour.alpha);
}

// ---- symbols

void NdCanvas::drawWaypointStar(int x, int y, float rotation) {
    // Symbols turn by -rotation, so a positive rotation turns them clockwise on the display.
    SymbolFrame frame(x, y, -rotation);
    const float star[] = {-2, -2, 0, -10, 2, -2, 10, 0, 2, 2, 0, 10, -2, 2, -10, 0};
    drawLoop(star);
}

void NdCanvas::drawWaypointTriangle(int x, int y, float rotation) {
    SymbolFrame frame(x, y, -rotation);
    const float triangle[] = {-6, -4, 0, 4, 6, -4};
    drawLoop(triangle);
}

// Five spokes 72 degrees apart from straight up: cos and sin of 36 and 72 degrees from sqrt(5).
void NdCanvas::drawInertialPositionSymbol(int x, int y, float rotation) {
    SymbolFrame frame(x, y, -rotation);
    const float spokes[] = {0,       0,       0, 6, 0,      0,       -5.706f, 1.854f, 0,      0,
                            -3.527f, -4.854f, 0, 0, 3.527f, -4.854f, 0,       0,      5.706f, 1.854f};
    drawSegments(spokes);
}

void NdCanvas::drawGpsPositionSymbol(int x, int y, float rotation) {
    {
        SymbolFrame frame(x, y, -rotation);
        const float leftBar[] = {-5, 0, -9, 0, -14, -5, -9, 0, -14, 5};
        const float rightBar[] = {5, 0, 9, 0, 14, -5, 9, 0, 14, 5};
        drawStrip(leftBar);
        drawStrip(rightBar);
    }
    // Drawn after the frame ends: a circle about (x, y) looks the same at any turn.
    drawCircle(static_cast<float>(x), static_cast<float>(y), 5.0f, automaticSegments);
}

void NdCanvas::drawNavaidSymbol(int x, int y, float rotation, bool hexagon, bool ears, bool circle) {
    {
        SymbolFrame frame(x, y, -rotation);
        if (hexagon) {
            const float outline[] = {8, 0, 4, -7, -4, -7, -8, 0, -4, 7, 4, 7};
            drawLoop(outline);
        }
        if (ears) {
            const float ear[] = {4, -7, 4, -15, -4, -15, -4, -7};
            // Three copies of one ear, turned 120 degrees apart about the symbol's centre inside
            // the symbol frame.
            for (float turn : {0.0f, 120.0f, 240.0f}) {
                ScopedRotation earFrame(0.0f, 0.0f, turn);
                drawStrip(ear);
            }
            const float flats[] = {8, 0, 4, -7, -4, -7, -8, 0, -4, 7, 4, 7};
            drawSegments(flats);
        }
    }
    // Like the GPS circle, drawn outside the symbol frame about (x, y).
    if (circle)
        drawCircle(static_cast<float>(x), static_cast<float>(y), 15.0f, automaticSegments);
}

void NdCanvas::drawAirplaneSymbol(int x, int y, float rotation) {
    // Unlike the other symbols, this one turns by +rotation.
    SymbolFrame frame(x, y, rotation);
    const float outline[] = {0, 12,  -3, 9,   -3, 2,   -15, -4,  -15, -7, -3, -5, -3, -10, -6, -14, -6, -16,
                             0, -14, 6,  -16, 6,  -14, 3,   -10, 3,   -5, 15, -7, 15, -4,  3,  2,   3,  9};
    drawLoop(outline);
}

void NdCanvas::drawPseudoWaypointCircle(int x, int y) {
    setColour(NdColours::green);
    drawCircle(static_cast<float>(x), static_cast<float>(y), 7.0f, automaticSegments);
}

void NdCanvas::drawRunway(const Corvane::Navigation::Runway& runway, double x, double y, RouteKind kind,
                          float aircraftY, double pixelsPerNm, float magneticVariationDegrees) {
    // Forwards the runway's heading and length in metres.
    drawRunway(runway.hdg_, runway.length_m_.get(), x, y, kind, aircraftY, pixelsPerNm,
               magneticVariationDegrees);
}

void NdCanvas::drawRunway(int headingDegrees, double lengthMetres, double x, double y, RouteKind kind,
                          float aircraftY, double pixelsPerNm, float magneticVariationDegrees) {
    {
        setStipple(false);
        setColour(NdColours::white);
        const float scale = static_cast<float>(pixelsPerNm);
        // Metres to NM to pixels. Example: 3000 m at 20 pixels per NM gives 3000 / 1852 ≈ 1.62 NM,
        // about 32.4 pixels. The extension is 14.2 · 20 = 284 pixels.
        const float length = static_cast<float>(lengthMetres) / metresPerNauticalMile * scale;
        const float extension = extendedCentreLineNm * scale;
        // x is measured from the display's centre line and y from the aircraft symbol, matching
        // the projection's offsets.
        ScopedTranslation threshold(ndCentreX + static_cast<float>(x), static_cast<float>(y) + aircraftY);
        // A GL rotation is counter-clockwise while headings run clockwise, hence the heading is
        // subtracted; the variation is added.
        glRotatef(magneticVariationDegrees - static_cast<float>(headingDegrees), 0.0f, 0.0f, 1.0f);
        const float edges[] = {-runwayHalfWidthPixels, 0, -runwayHalfWidthPixels, length,
                               runwayHalfWidthPixels,  0, runwayHalfWidthPixels,  length};
        drawSegments(edges);
        // The dashed centre line covers the part beyond the far end and the part before the
        // threshold, not the runway itself.
        setStipple(true);
        const float centreLines[] = {0, length, 0, length + extension, 0, -extension, 0, 0};
        drawSegments(centreLines);
        setStipple(false);
    }
    // Leaves the colour and stipple set for whatever the caller draws next. Active gives magenta
    // solid lines; a modification keeps the white set above but dashed; inactive gives cyan dashed
    // lines.
    switch (kind) {
    case RouteKind::Active:
        setColour(NdColours::magenta);
        break;
    case RouteKind::Modification:
        setStipple(true);
        break;
    case RouteKind::Inactive:
        setColour(NdColours::cyan);
        setStipple(true);
        break;
    }
}

} // namespace VorlundQ8
