// NdRouteLayer: a flight plan on the map: the FIX INFO overlays, the waypoint symbols, the path from
// the from-waypoint on as the route's legs give it (straight pieces, turn arcs, arc legs, holds and
// runways: nav/DrawnPath.h), the active runways of the origin and destination, the vertical-path
// points, and the labels that go with them. It draws into the frame and clip box its caller set, on
// the map projection of the frame.
#pragma once

#include "nav/DrawnPath.h"
#include "nd/RouteSymbols.h"

namespace Corvane::Navigation {
class FlightRoute;
class MagneticVariation;
class Waypoint;
} // namespace Corvane::Navigation

namespace Sablek {
class FrameStepGuard;
} // namespace Sablek

namespace VorlundQ8 {

class MapProjection;
class NdCanvas;
class NdLabelPlacer;
struct MapPoint;
struct NdInputs;

class NdRouteLayer {
public:
    // A leg that fails to draw is reported once through `guard`.
    NdRouteLayer(NdCanvas& canvas, NdLabelPlacer& labels, const NdInputs& inputs, MapProjection& projection,
                 const Corvane::Navigation::MagneticVariation& variation, Sablek::FrameStepGuard& guard)
        : canvas_(canvas), labels_(labels), inputs_(inputs), projection_(projection), variation_(variation),
          guard_(guard) {}

    // One flight plan about the aircraft at (centre, aircraftY), its waypoint symbols' screen points
    // into `points`.
    void draw(const Corvane::Navigation::FlightRoute& route, float aircraftY, float rotation, RouteKind kind,
              SymbolPoints& points);
    // Circles at the active route's T/C, FL100, S/C and T/D ahead.
    void drawPseudoWaypoints(const Corvane::Navigation::FlightRoute& route, float aircraftY);
    // The labels of the frame's routes at their symbol points, with the DATA lines when DATA is on, where
    // the frame's labels leave room for them (NdLabelPlacer).
    void drawLabels(float aircraftY, const SymbolPoints& active, const SymbolPoints& displayed,
                    const SymbolPoints& modification, float rotation);
    // The idents (the active waypoint's magenta on the active route, and placed first) and, with `data`,
    // the predicted altitude and time below each but the from-waypoint's.
    void drawLabelsOf(const Corvane::Navigation::FlightRoute& route, const SymbolPoints& points,
                      float aircraftY, float rotation, bool active, bool data);
    void drawVerticalPointLabels(const Corvane::Navigation::FlightRoute& route, float aircraftY,
                                 float rotation);

private:
    void drawFixOverlays(float aircraftY, float rotation);
    void drawRouteSymbols(const Corvane::Navigation::FlightRoute& route, float aircraftY, float rotation,
                          RouteKind kind, SymbolPoints& points);
    void drawRoutePath(const Corvane::Navigation::FlightRoute& route, float aircraftY, RouteKind kind);
    void drawActiveRunways(const Corvane::Navigation::FlightRoute& route, float aircraftY, RouteKind kind);
    ScreenPoint screenPoint(const Corvane::Navigation::LatLonPair& position, float aircraftY) const;
    void drawPathPiece(const Corvane::Navigation::PathLine& line, float aircraftY, RouteKind kind);
    void drawPathPiece(const Corvane::Navigation::PathTurn& turn, float aircraftY, RouteKind kind);
    void drawPathPiece(const Corvane::Navigation::PathArc& arcLeg, float aircraftY, RouteKind kind);
    void drawPathPiece(const Corvane::Navigation::PathHold& hold, float aircraftY, RouteKind kind);
    void drawPathPiece(const Corvane::Navigation::PathRunway& runway, float aircraftY, RouteKind kind);

    NdCanvas& canvas_;
    NdLabelPlacer& labels_;
    const NdInputs& inputs_;
    MapProjection& projection_;
    const Corvane::Navigation::MagneticVariation& variation_;
    Sablek::FrameStepGuard& guard_;
    // The path of the route being drawn; kept so that its room is not allocated on every frame.
    Corvane::Navigation::DrawnPath path_;
};

} // namespace VorlundQ8
