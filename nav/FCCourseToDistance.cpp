/*
 * An FC leg ends a set distance from its start fix along its magnetic course. The course is turned
 * to true by the variation at that fix. The end is recomputed on every leg computation, active or
 * not. The inbound course is the stored course at every fraction.
 */
#include "nav/FCCourseToDistance.h"

namespace Corvane {
namespace Navigation {

using namespace Geometry;

FCCourseToDistance::FCCourseToDistance() = default;

FCCourseToDistance::FCCourseToDistance(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                                       const Waypoint& fix, Angle<5> course, units::NauticalMiles distance,
                                       const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), fix_(fix), distance_(distance),
      hdg_to_hold_(course) {}

FCCourseToDistance::~FCCourseToDistance() = default;

FCCourseToDistance* FCCourseToDistance::clone() const {
    return new FCCourseToDistance(*this);
}

const Waypoint* FCCourseToDistance::startFix() const {
    return &fix_;
}

bool FCCourseToDistance::computesItsOwnLeg(bool) const {
    return true;
}

void FCCourseToDistance::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                    Waypoint* next) {
    Waypoint::computeLeg(active, state, previous, next);
    // Setting the position after the base computation puts the leg's end here, replacing the
    // coordinates the waypoint was built with.
    lat_lon_ = destinationPoint(fix_.position(), courseDifference(hdg_to_hold_, variationAt(state, fix_)),
                                distance_);
}

Angle<5> FCCourseToDistance::inboundCourse(double) const {
    return hdg_to_hold_;
}

} // namespace Navigation
} // namespace Corvane
