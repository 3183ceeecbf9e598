// What a crew expects to see of the routes on the navigation display, worked out from the routes, their
// predictions and the aircraft by the map's own rules (where the projection puts a point, how the map
// turns and where it is clipped), without asking the display: each route waypoint with a symbol (a star,
// magenta for the active route's active waypoint, white otherwise) and each vertical-path point (a green
// circle) where the map projection puts it, with the label that goes beside it. The drawing rules then look
// for them in the picture's pixels.
#pragma once

#include "tests/kit/PictureCanvas.h"

#include "nd/NdDrawRecord.h"
#include "nd/NdInputs.h"

#include <string>
#include <vector>

namespace VorlundQ8 {
class FMS;
}

namespace flighttest {

enum class NdMarkShape { Star, Circle };

struct NdExpectedLine {
    std::string text;
    testkit::Rgba colour;
};

// One route point as it should show.
struct NdRouteMark {
    // What a report calls it: the ident and its route, or the vertical point's name.
    std::string name;
    NdMarkShape shape = NdMarkShape::Star;
    testkit::Rgba colour{};
    // Where it projects on the texture (pixels, y up), before the display truncates it to whole pixels.
    VorlundQ8::NdTexturePoint point{0, 0};
    // The label: the ident (or the point's name) and, with DATA on the map, the predicted altitude and
    // time under it.
    std::vector<NdExpectedLine> label;
    // Whether the figures of the DATA lines are judged as well as the ident: on the active route only.
    bool dataJudged = false;
    // Where its label comes in the order the display places labels, lowest first: the active route's
    // active waypoint, its other waypoints, its vertical-path points, then the other routes. Only labels
    // placed before it can leave it without room.
    int labelRank = 0;
};

struct NdCrewView {
    // False when the picture has no map (APP, VOR, or the IRS not in NAV): nothing is expected.
    bool map = false;
    VorlundQ8::NdTexturePoint aircraftPoint{0, 0};
    // The map's turn on the screen, counter-clockwise, and its scale.
    double rotationDegrees = 0;
    double pixelsPerNm = 0;
    // The map's clip box, where its symbols and labels can show.
    VorlundQ8::NdTextureBox clip{0, 0, 0, 0};
    // In the order the display draws the symbols: the active route's waypoints, its vertical points, the
    // displayed inactive route's waypoints, the modification's.
    std::vector<NdRouteMark> marks;
    // Where the aircraft's own symbol stands on the plan.
    VorlundQ8::NdTexturePoint planAircraftPoint{0, 0};
};

// The view of the routes in the mode and form shown, for the FMS as it stands.
NdCrewView expectedCrewView(const VorlundQ8::FMS& fms, VorlundQ8::NdMode mode, bool centred);

// Texture pixels of a map point (pixels east and north of the aircraft or plan centre).
VorlundQ8::NdTexturePoint onScreen(const NdCrewView& view, double eastPixels, double northPixels);

} // namespace flighttest
