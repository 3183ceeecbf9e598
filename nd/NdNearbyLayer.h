// NdNearbyLayer: what the MAP modes draw on the map besides the flight plans: the nearby stations,
// airports and waypoints (at most 100, stations first), the position symbols with the lines to the
// tuned stations, and the tuned stations with the selected course through them; then the texts that go
// with them. It draws the display's nearby lists on the map projection of the frame.
#pragma once

#include "nav/Airport.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"
#include "nd/RouteSymbols.h"

#include <optional>
#include <vector>

namespace VorlundQ8 {

class MapProjection;
class NdCanvas;
class NdLabelPlacer;
struct NdInputs;

class NdNearbyLayer {
public:
    NdNearbyLayer(NdCanvas& canvas, NdLabelPlacer& labels, const NdInputs& inputs,
                  const MapProjection& projection, const std::vector<Corvane::Navigation::Navaid>& navaids,
                  const std::vector<Corvane::Navigation::Airport>& airports,
                  const std::vector<Corvane::Navigation::Waypoint>& waypoints)
        : canvas_(canvas), labels_(labels), inputs_(inputs), projection_(projection), navaids_(navaids),
          airports_(airports), waypoints_(waypoints) {}

    // More nearby symbols are on than the map draws.
    bool excessData() const;
    // About the aircraft at (centre, aircraftY), upright on a map turned by the rotation.
    void drawSymbols(float aircraftY, float rotation);
    // The labels where the frame's labels leave room for them (NdLabelPlacer): the tuned stations'
    // idents, radials and courses first, then the nearby symbols' idents.
    void drawLabels(float aircraftY, float rotation);

private:
    // The shared walk: at most 100 symbols, stations, airports, then waypoints (below 80 NM), each list
    // while its layer is on.
    enum class Kind { Station, Airport, Waypoint };
    template <class Visit> void forEachSymbol(Visit&& visit);
    // A position's pixel on the map of this frame, truncated.
    PixelPoint mapPixel(const Corvane::Navigation::LatLonPair& position, float aircraftY) const;
    // The selected course through a receiver's station (0 NAV1, 1 NAV2) when it is tuned by hand with
    // a course entered: its two ends, two ranges out either way, and the course (OBS, magnetic).
    struct CourseLine {
        PixelPoint ahead, behind;
        float obsDegrees;
    };
    std::optional<CourseLine> selectedCourseLine(int receiver, float aircraftY) const;
    bool radialShown(int receiver) const;

    NdCanvas& canvas_;
    NdLabelPlacer& labels_;
    const NdInputs& inputs_;
    const MapProjection& projection_;
    const std::vector<Corvane::Navigation::Navaid>& navaids_;
    const std::vector<Corvane::Navigation::Airport>& airports_;
    const std::vector<Corvane::Navigation::Waypoint>& waypoints_;
};

} // namespace VorlundQ8
