// NdLabelPlacer: where the map's labels of a frame go, so that no two overlap. A label (a symbol's ident,
// with the DATA lines under it on the map) takes the first of its places about its symbol that no label
// placed before it in the frame covers: right of the symbol and below its middle, where the layout puts
// it; then left of it; then right and left above it. A label with none of them free is left out, and so
// is a label of the same text as one already at the same point (a fix and the hold at it), which would
// only repeat it. Labels are placed in the order of their importance: the active route's active waypoint
// first, then its other waypoints, its vertical-path points, the other routes, the tuned stations with the
// radials the aircraft is on and the courses set, the nearby symbols. A label that the layout puts on a
// point rather than beside a symbol (a radial, a course) takes that place first.
#pragma once

#include "nd/NdColours.h"
#include "nd/NdDrawRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace VorlundQ8 {

// Where a label's first line starts, from its symbol's point: screen pixels, y up.
struct NdLabelOffset {
    int dx, dy;
};

class NdCanvas;

// One line of a label, in the small font.
struct NdLabelLine {
    std::string text;
    NdColour colour;
};

class NdLabelPlacer {
public:
    explicit NdLabelPlacer(NdCanvas& canvas) : canvas_(canvas) {}

    // A new frame: no label placed yet.
    void clear() { taken_.clear(); }
    // The layout's place of a symbol's label: 15 pixels right of the symbol, its first line's baseline
    // 10 below it.
    static constexpr NdLabelOffset beside{15, -10};

    // The label's lines, each 14 pixels under the one before, beside the symbol at (x, y) of a map
    // turned by `rotation` about (centreX, centreY), upright, where the labels placed before leave room
    // for them; nothing when they leave none. `first` is the place the layout gives it.
    void draw(const std::vector<NdLabelLine>& lines, int x, int y, float centreX, float centreY,
              float rotation, NdLabelOffset first = beside);
    // The place of a label of `text` (its first line) whose lines' ink, taken together and drawn from
    // (0, 0), covers `ink`, about the symbol at `anchor` on the screen: `first` when free, else the first
    // free one about the symbol; it is taken. None when it must be left out.
    std::optional<NdLabelOffset> place(const std::string& text, const NdTexturePoint& anchor,
                                       const NdTextureBox& ink, NdLabelOffset first = beside);

private:
    struct Taken {
        std::string text;
        NdTexturePoint anchor;
        NdTextureBox box;
    };
    NdCanvas& canvas_;
    std::vector<Taken> taken_;
};

// The screen point of a point of a map turned by `rotationDegrees` (counter-clockwise) about (centreX,
// centreY), as OpenGL turns it.
NdTexturePoint turnedAbout(float x, float y, float centreX, float centreY, float rotationDegrees);

} // namespace VorlundQ8
