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
    void drawCourse(const NdGeometry& geometry, bool approach, bool tuned);
    void drawGlideSlope(const NdGeometry& geometry, bool tuned);
    // In NAV: TO or FROM of a tuned VOR and the legends; otherwise the yellow MAP flag.
    void drawFlags(const NdGeometry& geometry, bool approach, bool tuned);

    NdCanvas& canvas_;
    const NdInputs& inputs_;
    NdLayers& layers_;
};

} // namespace VorlundQ8
