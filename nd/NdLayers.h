// NdLayers: the layers of the navigation display that the mode pictures (NdAppVorMode, NdMapMode,
// NdPlanMode) draw over: the compass, the readouts and boxes, the routes and the nearby symbols, each
// drawn from the frame's reading of the FMS for the expanded or centred form.
#pragma once

#include "nd/NdGeometry.h"

namespace VorlundQ8 {

class NdCompassLayer;
class NdReadoutsLayer;
class NdRouteLayer;

class NdLayers {
public:
    virtual NdCompassLayer& compass() = 0;

    virtual NdReadoutsLayer& readouts() = 0;
    // The legends, with EXCESS DATA when the nearby symbols of this frame were too many.
    virtual void drawAnnunciations() = 0;
    virtual NdRouteLayer& route() = 0;

    // ---- map: the projection, arcs and nearby symbols
    virtual void configureMapProjection(bool centred) = 0;
    virtual void drawTrendVector(bool centred) = 0;
    virtual void drawAltitudeRangeArc(bool centred) = 0;
    virtual void drawMapSymbols(bool centred, float rotation) = 0;
    virtual void drawMapSymbolLabels(bool centred, float rotation) = 0;

protected:
    ~NdLayers() = default;
};

} // namespace VorlundQ8
