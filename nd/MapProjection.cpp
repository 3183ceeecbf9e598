/*
 * Projects a position by taking the initial course and the great-circle distance from the centre,
 * scaled to pixels, and splitting that into east (sine) and north (cosine) components.
 */
#include "nd/MapProjection.h"

#include "nav/Waypoint.h"

#include <cmath>

namespace VorlundQ8 {

namespace {
constexpr int defaultPixelsPerRange = 200;
}

// Example: a range of 40 NM at 200 pixels gives a scale of 5 pixels per NM.
MapProjection::MapProjection(double rangeNm)
    : scale_(defaultPixelsPerRange / rangeNm), range_(rangeNm), pixels_per_range_(defaultPixelsPerRange) {}

void MapProjection::configure(const Corvane::Navigation::LatLonPair& centre, double rangeNm,
                              int pixelsPerRange) {
    centre_ = centre;
    range_ = rangeNm;
    pixels_per_range_ = pixelsPerRange;
    scale_ = pixelsPerRange / rangeNm;
}

MapPoint MapProjection::projectPosition(const Corvane::Navigation::LatLonPair& position) const {
    const double course = centre_.courseTo(position);
    const double pixels = centre_.distanceTo(position).get() * scale_;
    // The course goes straight into std::sin and std::cos, so it is in radians. Example: 10 NM due
    // east at 5 pixels per NM gives (50, 0).
    return {std::sin(course) * pixels, std::cos(course) * pixels};
}

MapPoint MapProjection::projectWaypoint(const Corvane::Navigation::Waypoint& waypoint) const {
    return projectPosition(waypoint.position());
}

} // namespace VorlundQ8
