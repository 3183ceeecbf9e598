// NdRouteLayer: a flight plan on the map: the FIX INFO overlays, the waypoint symbols, the path walked
// from the from-waypoint with its turn arcs, arc legs, procedure turns, holds and runways, the active
// runways of the origin and destination, the vertical-path points, and the labels that go with them.
// It draws into the frame and clip box its caller set, on the map projection of the frame.
#pragma once

#include "nd/RouteSymbols.h"

namespace Corvane::Navigation {
class FlightRoute;
class LatLonPair;
class MagneticVariation;
class Runway;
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
    // The turn at a waypoint, from where it begins on the path in to where the leg after it starts.
    void drawTurnArc(const Corvane::Navigation::Waypoint& waypoint,
                     const Corvane::Navigation::Waypoint& previous,
                     const Corvane::Navigation::LatLonPair& begins,
                     const Corvane::Navigation::LatLonPair& nextPosition, float aircraftY);
    void drawArcLeg(const Corvane::Navigation::Waypoint& waypoint, float aircraftY);
    void drawHoldingPattern(const Corvane::Navigation::Waypoint& waypoint, const MapPoint& fix,
                            float aircraftY);
    void drawRunway(const Corvane::Navigation::Runway& runway, const MapPoint& threshold, float aircraftY,
                    RouteKind kind);

    NdCanvas& canvas_;
    NdLabelPlacer& labels_;
    const NdInputs& inputs_;
    MapProjection& projection_;
    const Corvane::Navigation::MagneticVariation& variation_;
    Sablek::FrameStepGuard& guard_;
};

} // namespace VorlundQ8
