// NdAppVorMode: the APP and VOR pictures, expanded or centred: NAV1 as a course-deviation display over
// the heading-up compass, with the glide slope in APP, the bearing pointers, the selected-heading
// marker, the track line and the boxes. No map.
#pragma once

#include "nd/NdGeometry.h"

namespace VorlundQ8 {

class NdCanvas;
class NdLayers;
struct NdInputs;

class NdAppVorMode {
public:
    NdAppVorMode(NdCanvas& canvas, const NdInputs& inputs, NdLayers& layers)
        : canvas_(canvas), inputs_(inputs), layers_(layers) {}

    // `approach`: APP (the ILS on NAV1), else VOR.
    void draw(const NdGeometry& geometry, bool approach);

private:
    // `courseReceived`: the receiver is tuned for the mode and its course signal is received, so that
    // the deviation bar and the TO/FROM flag show; without it the scale stays and they go.
    void drawCourse(const NdGeometry& geometry, bool approach, bool courseReceived);
    void drawGlideSlope(const NdGeometry& geometry, bool glideSlopeReceived);
    // In NAV: TO or FROM of a received VOR and the legends; otherwise the yellow MAP flag.
    void drawFlags(const NdGeometry& geometry, bool approach, bool courseReceived);

    NdCanvas& canvas_;
    const NdInputs& inputs_;
    NdLayers& layers_;
};

} // namespace VorlundQ8
