// MapProjection: geographic positions to ND pixels. Azimuthal equidistant about a centre, true north
// up: a point lies at its great-circle distance from the centre, in the direction of the initial
// course to it, at a fixed number of pixels per nautical mile. Turning the map to track or heading up
// and moving it to the aircraft symbol are the drawing layers' business.
#pragma once

#include "nav/LatLonPair.h"

namespace Corvane::Navigation {
class Waypoint;
}

namespace VorlundQ8 {

// Pixels from the projection centre, x east, y north.
struct MapPoint {
    double x = 0;
    double y = 0;
};

class MapProjection {
public:
    // Centred on latitude 0, longitude 0 with the range spanning 200 pixels.
    explicit MapProjection(double rangeNm);

    void configure(const Corvane::Navigation::LatLonPair& centre, double rangeNm, int pixelsPerRange);

    MapPoint projectPosition(const Corvane::Navigation::LatLonPair& position) const;
    MapPoint projectWaypoint(const Corvane::Navigation::Waypoint& waypoint) const;

    Corvane::Navigation::LatLonPair centre_;
    double scale_; // pixels per NM; set only with the range or the pixels per range
    double range_; // NM
    int pixels_per_range_;
};

} // namespace VorlundQ8
