// NdCompassLayer: the compass scales that turn with the aircraft (the expanded arc, the centred rose),
// their labels, the selected-heading marker and the VOR/ADF bearing pointers, all drawn inside the
// frame the display mode turns by the up angle.
#pragma once

#include "nd/NdGeometry.h"

namespace VorlundQ8 {

class NdCanvas;
struct NdInputs;

class NdCompassLayer {
public:
    NdCompassLayer(NdCanvas& canvas, const NdInputs& inputs) : canvas_(canvas), inputs_(inputs) {}

    // Ticks every 5 degrees, the arc's circle with them; nothing with the IRS off.
    void drawScale(const NdGeometry& geometry);
    // Tens of degrees every 30 degrees, only with the IRS in NAV.
    void drawLabels(const NdGeometry& geometry);
    // The marker at the MCP heading or track, and a dashed line from it to the aircraft.
    void drawHeadingBug(const NdGeometry& geometry);
    // The left selector drives the single pointer from NAV1 or ADF 1, the right one the double pointer
    // from NAV2 or ADF 2.
    void drawBearingPointers(const NdGeometry& geometry);

private:
    void drawLabelsAbout(float centreX, float centreY, float labelY);
    void drawBearingPointer(const NdGeometry& geometry, bool right);

    NdCanvas& canvas_;
    const NdInputs& inputs_;
};

} // namespace VorlundQ8
