#include "NdFixedSymbology.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace flighttest {

using VorlundQ8::NdMode;
using VorlundQ8::NdTextureBox;
using VorlundQ8::NdTexturePoint;

namespace {

constexpr float symbologyTextureWidth = 500;
// What blending and rounding add about a text or a line.
constexpr float marginPixels = 2;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

class Places {
public:
    explicit Places(const NdFonts& fonts) : fonts_(fonts) {}

    // A text with its baseline at y, as wide as the widest it can read, left-aligned at x or centred on it.
    void text(float x, float y, bool large, std::initializer_list<const char*> widest, bool centred = false) {
        const testkit::PictureFont& font = large ? fonts_.large : fonts_.small;
        int width = 0;
        for (const char* text : widest)
            width = std::max(width, font.width(text));
        const float left = centred ? x - static_cast<float>(width) / 2 : x;
        add(left, y - font.metrics().descent_, left + static_cast<float>(width), y + font.metrics().ascent_);
    }
    // A text at the right of the display, whatever it reads, up to the edge.
    void toEdge(float x, float y, bool large) {
        const testkit::PictureFont& font = large ? fonts_.large : fonts_.small;
        add(x, y - font.metrics().descent_, symbologyTextureWidth, y + font.metrics().ascent_);
    }
    void add(float x0, float y0, float x1, float y1) {
        boxes_.push_back({x0 - marginPixels, y0 - marginPixels, x1 + marginPixels, y1 + marginPixels});
    }
    // The box of an outline turned by `degrees` counter-clockwise about `centre`.
    void turned(std::initializer_list<NdTexturePoint> outline, const NdTexturePoint& centre, double degrees) {
        const double angle = degrees * radiansPerDegree;
        bool first = true;
        NdTextureBox box{0, 0, 0, 0};
        for (const NdTexturePoint& point : outline) {
            const double dx = point.x - centre.x, dy = point.y - centre.y;
            const auto x = static_cast<float>(centre.x + dx * std::cos(angle) - dy * std::sin(angle));
            const auto y = static_cast<float>(centre.y + dx * std::sin(angle) + dy * std::cos(angle));
            box = first ? NdTextureBox{x, y, x, y}
                        : NdTextureBox{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                                       std::max(box.y1, y)};
            first = false;
        }
        add(box.x0, box.y0, box.x1, box.y1);
    }
    std::vector<NdTextureBox> boxes() const { return boxes_; }

private:
    const NdFonts& fonts_;
    std::vector<NdTextureBox> boxes_;
};

// The speed and wind boxes top left, the heading or track readout with its box, the legends and the
// receivers along the left and bottom edges, and the position source.
void aroundTheCompass(Places& places, bool centred) {
    const float readout = centred ? 375 : 420;
    places.add(232, readout - 5, 273, readout + 18); // the readout's box, yellow while unaligned
    places.text(250, readout, true, {"888", "---", "HDG", "TRK"}, true);
    places.text(197, readout, false, {"TRK", "HDG"});
    places.text(275, readout, false, {"MAG", "TRU"});

    places.text(10, 427, false, {"GS"});
    places.text(40, 427, true, {"888"});
    places.text(80, 427, false, {"TAS"});
    places.text(116, 427, true, {"888"});
    places.text(10, 407, true, {"TIME TO ALIGN", "888/888"});
    places.text(10, 387, true, {"88:88"});
    places.add(19, 374, 41, 396); // the wind arrow, 20 pixels long about (30, 385)

    places.text(10, 150, true, {"EXCESS DATA"});
    places.text(10, 135, false, {"STA"});
    places.text(10, 120, false, {"WPT"});
    places.text(10, 105, false, {"ARPT"});
    places.text(10, 90, false, {"WX+T"});
    places.text(10, 75, false, {"+0"});
    places.text(10, 60, false, {"TCAS OFF", "TA ONLY"});
    places.text(10, 40, true, {"VOR L", "ADF L"});
    places.text(10, 22, true, {"888.88", "HOLD", "WWWWW"});
    places.text(10, 4, false, {"DME"});
    places.text(45, 4, true, {"888.8", "----"});
    places.toEdge(415, 40, true);
    places.toEdge(415, 22, true);
    places.toEdge(415, 4, false);
    places.toEdge(340, 4, false); // the position source, and the right receiver's distance beyond it
}

void appOrVor(Places& places, const NdFixedPlaces& picture) {
    const bool centred = picture.centred;
    const float lubber = centred ? 360 : 405;
    places.add(245, lubber, 255, lubber + 10);
    // The receiver box top right.
    for (const float y : {427.0f, 407.0f, 387.0f})
        places.toEdge(340, y, true);
    places.toEdge(378, 66, true); // FROM or TO
    if (picture.mode == NdMode::Approach) {
        // The glide slope's scale and dots, and its diamond, which the deviation moves without limit.
        const float middle = centred ? 200 : 100;
        places.add(460 - 4, middle - 64 - 4, 480 + 4, middle + 64 + 4);
        places.add(463, 0, 477, 450);
    }
}

void map(Places& places, const NdFixedPlaces& picture) {
    const bool centred = picture.centred;
    const NdTexturePoint aircraft{250, centred ? 200.0f : 93.5f};
    // The heading pointer at the top of the scale, turned off the track line by the drift.
    if (centred)
        places.turned({{250, 360}, {255, 370}, {245, 370}}, aircraft, picture.driftDegrees);
    else
        places.turned({{250, 407}, {255, 415}, {245, 415}}, aircraft, picture.driftDegrees);
    // The active waypoint box top right.
    for (const float y : {427.0f, 407.0f, 387.0f})
        places.toEdge(400, y, true);
    if (!centred) {
        places.add(335, 400, 385, 440); // GRID
        places.text(359, 423, false, {"GRID"}, true);
        places.text(359, 406, true, {"888"}, true);
        // The vertical deviation scale of the descent with its pointer, and the deviation in feet beside
        // it, moved left as far as a figure too long for the edge needs.
        places.add(450, 70.5f, 476, 166.5f);
        places.toEdge(440, 53, false);
        places.toEdge(440, 163, false);
    }
}

// The letters and the ring distances: the S and the outer ring's bottom distance stand a little higher
// than the layout first put them, whole on the bottom edge and in the ring's gap above it.
void plan(Places& places, const NdFixedPlaces& picture) {
    places.add(252, 425, 264, 440); // the north arrow
    places.text(239, 425, true, {"N"});
    places.text(250, 1, true, {"S"}, true);
    places.text(20, 195, true, {"W"});
    places.text(470, 195, true, {"E"});
    for (const float y : {103.0f, 283.0f, 19.0f, 373.0f})
        places.text(250, y, false, {"888", "88.8"}, true);
    if (picture.planAircraftShown) {
        const NdTexturePoint at = picture.planAircraft;
        // The airplane reaches 16 pixels from its point, turned any way.
        places.add(at.x - 17, at.y - 17, at.x + 17, at.y + 17);
    }
}

} // namespace

std::vector<NdTextureBox> fixedSymbology(const NdFixedPlaces& picture, const NdFonts& fonts) {
    Places places(fonts);
    switch (picture.mode) {
    case NdMode::Approach:
    case NdMode::Vor:
        aroundTheCompass(places, picture.centred);
        appOrVor(places, picture);
        break;
    case NdMode::Map:
        aroundTheCompass(places, picture.centred);
        map(places, picture);
        break;
    case NdMode::Plan:
        plan(places, picture);
        break;
    }
    return places.boxes();
}

} // namespace flighttest
