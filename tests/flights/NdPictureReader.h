// Reading a picture of the navigation display as a crew does: a symbol is there when its outline shows in
// its colour where it should stand, a text when its glyphs do. The outlines are the symbols' own
// geometry and the glyphs the font cache's, not taken from the display.
#pragma once

#include "tests/kit/PictureCanvas.h"

#include "nd/NdDrawRecord.h"

#include <string>
#include <vector>

namespace flighttest {

// The display's two fonts, as the font cache renders them: the small (14 pixels) of the map's labels
// and the large (17 pixels).
struct NdFonts {
    testkit::PictureFont small{14};
    testkit::PictureFont large{17};
};

// Whether the pixel shows the colour: a line of it, or a glyph of it blended over the black ground.
bool shows(const testkit::Rgba& pixel, const testkit::Rgba& colour);
// Nothing drawn there.
bool unlit(const testkit::Rgba& pixel);

struct NdPixel {
    int x, y;
};

// A text's ink in one font, glyph by glyph: the pixels each glyph covers (at least half), from the start
// of the text's baseline, and the box all its glyphs cover.
struct NdTextInk {
    std::vector<std::vector<NdPixel>> glyphs;
    VorlundQ8::NdTextureBox box{0, 0, 0, 0};
    bool empty = true;
    int pixelCount() const;
};

NdTextInk textInk(const testkit::PictureFont& font, const std::string& text);
// The box of the text's glyphs as drawn from (0, 0); 0 by 0 for blanks.
VorlundQ8::NdTextureBox inkBox(const testkit::PictureFont& font, const std::string& text);

// A symbol's outline about its point: sample points a pixel apart along its edges.
std::vector<VorlundQ8::NdTexturePoint> starOutline();
std::vector<VorlundQ8::NdTexturePoint> pseudoWaypointCircleOutline();

struct NdOutlineMatch {
    VorlundQ8::NdTexturePoint at{0, 0};
    double inColour = 0; // share of the samples that show the colour
    double unlit = 1;    // share with nothing drawn; the rest show other colours drawn over it
    int samples = 0;
};

struct NdTextMatch {
    NdPixel origin{0, 0};
    double score = 0; // share of the visible ink pixels that show the colour
    int visible = 0;  // ink pixels inside the clip box
    // The least share of one glyph's visible ink in the colour, over the glyphs that mostly show: a
    // wrong character among right ones.
    double worstGlyph = 0;
};

class NdPictureReader {
public:
    // Only what lies inside `clip` (and the picture) is read.
    NdPictureReader(const standin::Picture& picture, const VorlundQ8::NdTextureBox& clip);

    bool visible(int x, int y) const;
    bool inside(const VorlundQ8::NdTextureBox& box) const;
    const standin::Picture& picture() const { return picture_; }

    // The best place within `radius` pixels of `point`, whole pixels apart, for the outline in the colour,
    // counting only the samples `counted` allows (all when empty): most samples in the colour and fewest
    // dark, the nearest of equals.
    NdOutlineMatch findOutline(const std::vector<VorlundQ8::NdTexturePoint>& outline,
                               const VorlundQ8::NdTexturePoint& point, const testkit::Rgba& colour,
                               double radius, const std::vector<bool>& counted = {}) const;

    // The text's ink in the colour with its baseline starting at `origin`; each glyph may stand a pixel
    // left or right of its place, as the font cache rounds a glyph's fractional place.
    NdTextMatch matchText(const NdTextInk& ink, const NdPixel& origin, const testkit::Rgba& colour) const;
    // The best origin within `radius` whole pixels of `origin`, the nearest of equals.
    NdTextMatch findText(const NdTextInk& ink, const NdPixel& origin, const testkit::Rgba& colour,
                         int radius) const;
    // The best origin anywhere in the clip box with at least `least` of the ink in the colour; score 0
    // when there is none.
    NdTextMatch findTextAnywhere(const NdTextInk& ink, const testkit::Rgba& colour, double least) const;

private:
    const standin::Picture& picture_;
    VorlundQ8::NdTextureBox clip_;
};

} // namespace flighttest
