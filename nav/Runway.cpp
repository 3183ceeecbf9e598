/*
 * Builds a runway threshold from its data and draws it on the route's path as the runway itself
 * rather than as a point.
 */
#include "nav/Runway.h"

#include "nav/DrawnPath.h"

namespace Corvane {
namespace Navigation {

Runway::Runway(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
               int heading, units::Metres length, units::Metres width, bool hasIls, int ilsFrequency,
               int ilsCourse, units::Feet thresholdElevation, int glideSlopeAngle,
               units::Feet thresholdCrossingHeight, int surface, int status, const std::string& name,
               const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), hdg_(heading), length_m_(length), width_m_(width),
      flag_ils_(hasIls), ils_freq_(ilsFrequency), ils_hdg_(ilsCourse), gs_angle_deg_(glideSlopeAngle),
      threshold_elevation_ft_(thresholdElevation), threshold_overflying_height_ft_(thresholdCrossingHeight),
      surface_(surface), status_(status) {}

Runway::~Runway() = default;

Runway* Runway::clone() const {
    return new Runway(*this);
}

const Runway* Runway::asRunway() const {
    return this;
}

LatLonPair Runway::appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const {
    // No turn comes back for the first drawn waypoint or for a discontinuity, and those fall to
    // Waypoint's drawing. Otherwise the turn is drawn, then the runway from the turn's start along
    // hdg_ for length_m_ metres, and the path goes on from the next leg's turn entry, or from the
    // turn start when nothing follows.
    const std::optional<LatLonPair> drawnAt = appendTurnBeforePattern(step, path);
    if (!drawnAt)
        return Waypoint::appendDrawnPath(step, path);
    path.add(PathRunway{*drawnAt, hdg_, length_m_.get()});
    return drawnPathAfterPattern(step, *drawnAt);
}

} // namespace Navigation
} // namespace Corvane
