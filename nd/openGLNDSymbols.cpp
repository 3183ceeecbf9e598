// The ND's text routines and its fixed-geometry symbols.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdShapes.h"
#include "util/graphics/FontCache.h"

#include <GL/glew.h>

namespace VorlundQ8 {

namespace {

// A symbol drawn as offsets from (x, y) in a frame turned about it.
class SymbolFrame {
public:
    // Pushes the matrix, moves the origin to (x, y) and turns about the z axis, so a symbol's
    // vertex offsets are drawn around that point; the destructor's pop gives back the caller's
    // matrix when the frame leaves scope.
    SymbolFrame(int x, int y, float degrees) {
        glPushMatrix();
        glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    }
    ~SymbolFrame() { glPopMatrix(); }
    // Copying is removed so that no second object pops the one matrix that was pushed.
    SymbolFrame(const SymbolFrame&) = delete;
    SymbolFrame& operator=(const SymbolFrame&) = delete;
};

// Length in nautical miles of each extended centre line, drawn beyond both ends of the runway.
constexpr float extendedCentreLineNm = 14.2f;
constexpr float metresPerNauticalMile = 1852.0f;
// Each edge line is this far either side of the centre line, so the runway is 6 pixels wide.
constexpr float runwayHalfWidthPixels = 3.0f;

} // namespace

// ---- text

// The display's coordinates give the baseline of the text, as the font cache draws it: a text placed
// with its top at y would hang out of the bottom row and below the boxes drawn round the readouts.
template <class GaugeBase>
void openGLND<GaugeBase>::drawText(const std::string& text, int x, int y, bool large, float red, float green,
                                   float blue, float alpha) {
    // With no font for the size asked, nothing is drawn.
    const Sablek::Font* font = fontOf(large);
    if (font == nullptr)
        return;
    const float colour[4] = {red, green, blue, alpha};
    fonts_->drawString(font, colour, static_cast<float>(x), static_cast<float>(y), text);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawText(const std::string& text, int x, int y, bool large, const NdColour& colour) {
    drawText(text, x, y, large, colour.red, colour.green, colour.blue, colour.alpha);
}

template <class GaugeBase> float openGLND<GaugeBase>::textWidth(const std::string& text, bool large) const {
    const Sablek::Font* font = fontOf(large);
    // Measured at the font's own line height. It is 0 when there is no font, so centred text then
    // stays at x.
    return font == nullptr ? 0.0f : fonts_->textWidth(font, font->line_height_, text);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawCenteredText(const std::string& text, int x, int y, bool large, float red,
                                           float green, float blue, float alpha) {
    // The left edge is x less half the width, truncated towards zero: x = 100 with a width of 35
    // gives 82.5, drawn from 82.
    const int left = static_cast<int>(static_cast<float>(x) - textWidth(text, large) / 2.0f);
    drawText(text, left, y, large, red, green, blue, alpha);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawCenteredText(const std::string& text, int x, int y, bool large,
                                           const NdColour& colour) {
    drawCenteredText(text, x, y, large, colour.red, colour.green, colour.blue, colour.alpha);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy,
                                          bool large, float red, float green, float blue, float alpha) {
    // The text is drawn in a frame turned by the negated rotation about (x, y), so the offset (dx,
    // dy) turns with the text around that point.
    ScopedRotation frame(static_cast<float>(x), static_cast<float>(y), -rotation);
    drawText(text, x + dx, y + dy, large, red, green, blue, alpha);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy,
                                          bool large, const NdColour& colour) {
    drawRotatedText(text, x, y, rotation, dx, dy, large, colour.red, colour.green, colour.blue, colour.alpha);
}

// ---- symbols

template <class GaugeBase> void openGLND<GaugeBase>::drawWaypointStar(int x, int y, float rotation) {
    // Eight vertices alternate between tips 10 pixels out along each axis and inner corners at (2,
    // 2) and its mirror images, closed into a four-pointed star.
    SymbolFrame frame(x, y, -rotation);
    const float star[] = {-2, -2, 0, -10, 2, -2, 10, 0, 2, 2, 0, 10, -2, 2, -10, 0};
    drawLoop(star);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawWaypointTriangle(int x, int y, float rotation) {
    SymbolFrame frame(x, y, -rotation);
    // Vertices (-6, -4), (0, 4) and (6, -4), closed into a triangle 12 pixels wide and 8 high.
    const float triangle[] = {-6, -4, 0, 4, 6, -4};
    drawLoop(triangle);
}

// Five spokes 72 degrees apart from straight up: cos and sin of 36 and 72 degrees from sqrt(5).
template <class GaugeBase> void openGLND<GaugeBase>::drawInertialPositionSymbol(int x, int y, float rotation) {
    SymbolFrame frame(x, y, -rotation);
    // Each pair of points is one segment from the centre, and every spoke is 6 long: for example 6
    // sin 72 = 5.706 and 6 cos 72 = 1.854.
    const float spokes[] = {0, 0, 0,      6,      0, 0, -5.706f, 1.854f, 0, 0, -3.527f, -4.854f,
                            0, 0, 3.527f, -4.854f, 0, 0, 5.706f,  1.854f};
    drawSegments(spokes);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawGpsPositionSymbol(int x, int y, float rotation) {
    {
        // The inner block pops the turned frame before the circle is drawn, because the circle is
        // round and needs no rotation.
        SymbolFrame frame(x, y, -rotation);
        // Each strip is a bar from 5 to 9 pixels out that forks into two strokes ending 14 out and
        // 5 to either side. Its inner end touches the circle of radius 5.
        const float leftBar[] = {-5, 0, -9, 0, -14, -5, -9, 0, -14, 5};
        const float rightBar[] = {5, 0, 9, 0, 14, -5, 9, 0, 14, 5};
        drawStrip(leftBar);
        drawStrip(rightBar);
    }
    drawCircle(static_cast<float>(x), static_cast<float>(y), 5.0f, automaticSegments);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawNavaidSymbol(int x, int y, float rotation, bool hexagon, bool ears, bool circle) {
    {
        SymbolFrame frame(x, y, -rotation);
        if (hexagon) {
            // Six vertices about 8 pixels from the centre, closed into a hexagon.
            const float outline[] = {8, 0, 4, -7, -4, -7, -8, 0, -4, 7, 4, 7};
            drawLoop(outline);
        }
        if (ears) {
            // An open three-sided box standing on the hexagon edge from (4, -7) to (-4, -7) and
            // reaching out to y = -15.
            const float ear[] = {4, -7, 4, -15, -4, -15, -4, -7};
            // Turned by 0, 120 and 240 degrees, the ear lands on the three edges that the segments
            // below leave out, whichever way the turn goes.
            for (float turn : {0.0f, 120.0f, 240.0f}) {
                ScopedRotation earFrame(0.0f, 0.0f, turn);
                drawStrip(ear);
            }
            // Read as pairs of points, these values give three segments, the alternate edges (8,
            // 0)-(4, -7), (-4, -7)-(-8, 0) and (-4, 7)-(4, 7). The ears' bases close the other
            // three.
            const float flats[] = {8, 0, 4, -7, -4, -7, -8, 0, -4, 7, 4, 7};
            drawSegments(flats);
        }
    }
    // Radius 15 touches the middle of each ear's outer side.
    if (circle)
        drawCircle(static_cast<float>(x), static_cast<float>(y), 15.0f, automaticSegments);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawAirplaneSymbol(int x, int y, float rotation) {
    // Turned by rotation as given, while the other symbols here pass its negation.
    SymbolFrame frame(x, y, rotation);
    // Eighteen vertices symmetric about x = 0, running from the nose at (0, 12) round the wingtips
    // at x = 15 and x = -15 and the tail at y = -16.
    const float outline[] = {0,  12,  -3, 9,  -3, 2,  -15, -4, -15, -7, -3, -5, -3, -10, -6, -14, -6, -16,
                             0,  -14, 6,  -16, 6, -14, 3,  -10, 3,  -5, 15, -7, 15, -4, 3,  2,   3,  9};
    drawLoop(outline);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawPseudoWaypointCircle(int x, int y) {
    setColour(NdColours::green);
    drawCircle(static_cast<float>(x), static_cast<float>(y), 7.0f, automaticSegments);
}

template <class GaugeBase>
void openGLND<GaugeBase>::drawRunway(const Corvane::Navigation::Runway& runway, double x, double y, RouteKind kind,
                                     bool centred) {
    {
        // The edges are drawn solid and in white, the centre lines stippled; stipple is switched
        // off again before the block ends.
        setStipple(false);
        setColour(NdColours::white);
        const float scale = static_cast<float>(projection_.scale_);
        // Metres become nautical miles, then pixels by the projection's scale: a 3704 m runway at
        // a scale of 20 is 2 NM, or 40 pixels.
        const float length = static_cast<float>(runway.length_m_.get()) / metresPerNauticalMile * scale;
        const float extension = extendedCentreLineNm * scale;
        const float aircraftY = centred ? ndCentredAircraftY : ndExpandedAircraftY;
        // The origin is the threshold. (x, y) is an offset from the aircraft symbol, whose height
        // on the display depends on whether the view is centred.
        ScopedTranslation threshold(ndCentreX + static_cast<float>(x), static_cast<float>(y) + aircraftY);
        // Turned by the magnetic variation less the runway heading, so the runway's length lies
        // along the frame's y axis.
        glRotatef(inputs_.irs.magneticVariation - static_cast<float>(runway.hdg_), 0.0f, 0.0f, 1.0f);
        const float edges[] = {-runwayHalfWidthPixels, 0, -runwayHalfWidthPixels, length,
                               runwayHalfWidthPixels,  0, runwayHalfWidthPixels,  length};
        drawSegments(edges);
        setStipple(true);
        // Two stippled segments: one from the far end out by the extension, and one from the
        // extension before the threshold up to it.
        const float centreLines[] = {0, length, 0, length + extension, 0, -extension, 0, 0};
        drawSegments(centreLines);
        setStipple(false);
    }
    // After the runway, the kind only sets colour and stipple for what the caller draws next;
    // nothing more is drawn here. A modification keeps the white set above.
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

// Explicit instantiations for the overlay gauge, so other translation units can call these members
// without seeing their definitions.
template void openGLND<Sablek::OverlayGauge>::drawText(const std::string&, int, int, bool, float, float, float,
                                                        float);
template void openGLND<Sablek::OverlayGauge>::drawText(const std::string&, int, int, bool, const NdColour&);
template float openGLND<Sablek::OverlayGauge>::textWidth(const std::string&, bool) const;
template void openGLND<Sablek::OverlayGauge>::drawCenteredText(const std::string&, int, int, bool, float, float,
                                                                float, float);
template void openGLND<Sablek::OverlayGauge>::drawCenteredText(const std::string&, int, int, bool,
                                                                const NdColour&);
template void openGLND<Sablek::OverlayGauge>::drawRotatedText(const std::string&, int, int, float, int, int, bool,
                                                               float, float, float, float);
template void openGLND<Sablek::OverlayGauge>::drawRotatedText(const std::string&, int, int, float, int, int, bool,
                                                               const NdColour&);
template void openGLND<Sablek::OverlayGauge>::drawWaypointStar(int, int, float);
template void openGLND<Sablek::OverlayGauge>::drawWaypointTriangle(int, int, float);
template void openGLND<Sablek::OverlayGauge>::drawInertialPositionSymbol(int, int, float);
template void openGLND<Sablek::OverlayGauge>::drawGpsPositionSymbol(int, int, float);
template void openGLND<Sablek::OverlayGauge>::drawNavaidSymbol(int, int, float, bool, bool, bool);
template void openGLND<Sablek::OverlayGauge>::drawAirplaneSymbol(int, int, float);
template void openGLND<Sablek::OverlayGauge>::drawPseudoWaypointCircle(int, int);
template void openGLND<Sablek::OverlayGauge>::drawRunway(const Corvane::Navigation::Runway&, double, double,
                                                          RouteKind, bool);

} // namespace VorlundQ8
