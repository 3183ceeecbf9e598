// NdCanvas: the surface every layer and mode of the navigation display draws on. It holds the two
// fonts and draws the texts and the fixed-geometry symbols (waypoints, navaids, positions, airplane,
// runways) in texture pixels (origin bottom left, y up, rotations in degrees counter-clockwise), and
// switches between the line and the text graphics states.
#pragma once

#include "nd/NdColours.h"
#include "nd/NdDrawRecord.h"
#include "nd/RouteSymbols.h"

#include <optional>
#include <string>

namespace Sablek {
class FontCache;
struct Font;
} // namespace Sablek

namespace Corvane::Navigation {
class Runway;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class NdCanvas {
public:
    // Loads the 17- and 14-pixel fonts; a font that cannot be read leaves as its exception, none kept.
    explicit NdCanvas(Sablek::FontCache* fonts);
    ~NdCanvas();
    NdCanvas(const NdCanvas&) = delete;
    NdCanvas& operator=(const NdCanvas&) = delete;

    // The graphics states of the layers: lines without texture, text with one texture unit.
    void useLineState();
    void useTextState();
    // Lines with alpha testing, as the plan draws.
    void useAlphaTestedLineState();

    // ---- text: the baseline of the text at y; "large" is the 17-pixel font, otherwise the 14-pixel one
    void drawText(const std::string& text, int x, int y, bool large, float red, float green, float blue,
                  float alpha);
    void drawText(const std::string& text, int x, int y, bool large, const NdColour& colour);
    void drawCenteredText(const std::string& text, int x, int y, bool large, float red, float green,
                          float blue, float alpha);
    void drawCenteredText(const std::string& text, int x, int y, bool large, const NdColour& colour);
    // The text at (x + dx, y + dy) in a frame turned by minus the rotation about (x, y): a label turning
    // with the map stays upright.
    void drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy, bool large,
                         float red, float green, float blue, float alpha);
    void drawRotatedText(const std::string& text, int x, int y, float rotation, int dx, int dy, bool large,
                         const NdColour& colour);
    // Width of the text as drawn, in pixels.
    float textWidth(const std::string& text, bool large) const;
    // The box its glyphs cover when drawn at (0, 0); none for a text of blanks.
    std::optional<NdTextureBox> inkBox(const std::string& text, bool large) const;

    // ---- symbols, in the caller's colour unless stated, upright on a map turned by the rotation
    void drawWaypointStar(int x, int y, float rotation);
    void drawWaypointTriangle(int x, int y, float rotation);
    void drawInertialPositionSymbol(int x, int y, float rotation);
    void drawGpsPositionSymbol(int x, int y, float rotation);
    void drawNavaidSymbol(int x, int y, float rotation, bool hexagon, bool ears, bool circle);
    // Turned by plus the rotation: the nose points along it.
    void drawAirplaneSymbol(int x, int y, float rotation);
    // Green.
    void drawPseudoWaypointCircle(int x, int y);
    // White edges and dashed extended centre lines from the threshold at (x, y) off the aircraft point
    // (centre, aircraftY), `pixelsPerNm` to the nautical mile, the runway heading magnetic; then the
    // colour and dashes of the route kind for what the caller draws next.
    void drawRunway(const Corvane::Navigation::Runway& runway, double x, double y, RouteKind kind,
                    float aircraftY, double pixelsPerNm, float magneticVariationDegrees);
    void drawRunway(int headingDegrees, double lengthMetres, double x, double y, RouteKind kind,
                    float aircraftY, double pixelsPerNm, float magneticVariationDegrees);

private:
    const Sablek::Font* fontOf(bool large) const { return large ? font_large_ : font_small_; }

    Sablek::FontCache* fonts_;
    Sablek::Font* font_large_ = nullptr;
    Sablek::Font* font_small_ = nullptr;
};

} // namespace VorlundQ8
