// NdPlanMode: the PLN picture: the flight plan north up about the waypoint the LEGS page shows, with
// two range rings, the north arrow and the compass letters, the routes, the vertical-path points, the
// own aircraft and the waypoint labels.
#pragma once

namespace VorlundQ8 {

class MapProjection;
class NdCanvas;
class NdLayers;
struct NdInputs;

class NdPlanMode {
public:
    NdPlanMode(NdCanvas& canvas, const NdInputs& inputs, NdLayers& layers, MapProjection& projection)
        : canvas_(canvas), inputs_(inputs), layers_(layers), projection_(projection) {}

    // Centres the projection on the shown waypoint; without one it stays where it was.
    void draw();

private:
    NdCanvas& canvas_;
    const NdInputs& inputs_;
    NdLayers& layers_;
    MapProjection& projection_;
};

} // namespace VorlundQ8
