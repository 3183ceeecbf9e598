// NdMapMode: the MAP picture, expanded (aircraft near the bottom, compass arc) or centred (full rose):
// the track-up moving map, layer by layer. Without the IRS in NAV only the fixed symbology, the
// readouts and the yellow MAP flag show.
#pragma once

#include "nd/NdGeometry.h"

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class NdCanvas;
class NdLayers;
struct NdInputs;

class NdMapMode {
public:
    NdMapMode(NdCanvas& canvas, const NdInputs& inputs, NdLayers& layers)
        : canvas_(canvas), inputs_(inputs), layers_(layers) {}

    void draw(const NdGeometry& geometry);

private:
    void drawVerticalDeviationScale();
    void drawHeadingPointer(const NdGeometry& geometry);
    void drawWeather(const NdGeometry& geometry, float upDegrees);
    void drawRangeLabels(const NdGeometry& geometry);

    NdCanvas& canvas_;
    const NdInputs& inputs_;
    NdLayers& layers_;
};

} // namespace VorlundQ8
