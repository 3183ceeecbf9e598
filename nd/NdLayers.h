// NdLayers: the layers of the navigation display that the mode pictures (NdAppVorMode, NdMapMode,
// NdPlanMode) draw over: the compass, the readouts and boxes, the routes and the nearby symbols, each
// drawn from the frame's reading of the FMS for the expanded or centred form.
#pragma once

#include "nd/NdGeometry.h"
#include "nd/RouteSymbols.h"

#include <string>

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class NdCompassLayer;
class NdReadoutsLayer;

class NdLayers {
public:
    virtual NdCompassLayer& compass() = 0;

    virtual NdReadoutsLayer& readouts() = 0;
    // The legends, with EXCESS DATA when the nearby symbols of this frame were too many.
    virtual void drawAnnunciations() = 0;

    // ---- map: the projection, arcs, routes, labels and nearby symbols
    virtual void configureMapProjection(bool centred) = 0;
    virtual void drawTrendVector(bool centred) = 0;
    virtual void drawAltitudeRangeArc(bool centred) = 0;
    virtual void drawRoute(bool centred, const Corvane::Navigation::FlightRoute& route, float rotation,
                           RouteKind kind, SymbolPoints& points) = 0;
    virtual void drawPseudoWaypoints(const Corvane::Navigation::FlightRoute& route, float aircraftY) = 0;
    virtual void drawMapSymbols(bool centred, float rotation) = 0;
    virtual void drawMapSymbolLabels(bool centred, float rotation) = 0;
    virtual void drawRouteLabels(bool centred, const SymbolPoints& active, const SymbolPoints& displayed,
                                 const SymbolPoints& modification, float rotation) = 0;
    virtual void drawRouteLabelsOf(const Corvane::Navigation::FlightRoute& route, const SymbolPoints& points,
                                   float rotation, bool active, bool data) = 0;
    virtual void drawVerticalPointLabels(const Corvane::Navigation::FlightRoute& route, float aircraftY,
                                         float rotation) = 0;

protected:
    ~NdLayers() = default;
};

} // namespace VorlundQ8
