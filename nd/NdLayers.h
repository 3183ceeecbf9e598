// NdLayers: what the mode pictures (NdAppVorMode, NdMapMode, NdPlanMode) draw over: the display's
// layers (compass, readouts and boxes, routes, legends, nearby symbols) and its map projection, each
// drawn from the frame's reading of the FMS.
#pragma once

namespace VorlundQ8 {

class NdCompassLayer;
class NdReadoutsLayer;
class NdRouteLayer;

class NdLayers {
public:
    virtual NdCompassLayer& compass() = 0;
    virtual NdReadoutsLayer& readouts() = 0;
    virtual NdRouteLayer& route() = 0;
    // The legends, with EXCESS DATA when the nearby symbols of this frame were too many.
    virtual void drawAnnunciations() = 0;
    // The nearby symbols, counting them for EXCESS DATA, and their texts.
    virtual void drawMapSymbols(bool centred, float rotation) = 0;
    virtual void drawMapSymbolLabels(bool centred, float rotation) = 0;
    // The MAP projection of this frame, and the arcs about the aircraft drawn on it.
    virtual void configureMapProjection(bool centred) = 0;
    virtual void drawTrendVector(bool centred) = 0;
    virtual void drawAltitudeRangeArc(bool centred) = 0;

protected:
    ~NdLayers() = default;
};

} // namespace VorlundQ8
