// NdReadoutsLayer: the readouts around the compass: ground and true airspeed with the alignment
// countdown, the wind, the VOR/ILS receiver box of the APP and VOR modes, the active-waypoint box of the
// MAP modes, the heading or track readout, the range labels and the weather radar's arcs.
#pragma once

#include <string>

namespace VorlundQ8 {

class NdCanvas;
struct NdInputs;

class NdReadoutsLayer {
public:
    NdReadoutsLayer(NdCanvas& canvas, const NdInputs& inputs) : canvas_(canvas), inputs_(inputs) {}

    void drawSpeedBox();
    void drawWindText();
    // An arrow pointing where the wind blows, relative to the heading.
    void drawWindArrow();
    void drawNavRadioBox(bool approach);
    void drawActiveWaypointBox();
    // The arcs ahead of the expanded aircraft while WXR is on.
    void drawWeatherArcs();
    // Small white text ending at x 240, beside the range ticks.
    void drawRangeLabel(const std::string& text, int y);
    // The heading or track at the top, with its name and reference.
    void drawDirectionReadout(int y, double upDegrees, const char* name);

private:
    NdCanvas& canvas_;
    const NdInputs& inputs_;
};

} // namespace VorlundQ8
