/*
 * Builds and answers for an AF leg, a DME arc around the navaid dme_ at radius dme_dist_ that ends
 * on final_radial_. The four geometry accessors at the end hand the arc's centre, radius and
 * magnetic start and end radials to the arc code, while computeLeg runs the ordinary leg
 * computation and then replaces only its track.
 */
#include "nav/AFArcToFix.h"

namespace Corvane {
namespace Navigation {

using namespace Geometry;

AFArcToFix::AFArcToFix() = default;

AFArcToFix::AFArcToFix(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                       Angle<1> startLatitude, Angle<2> startLongitude, const Navaid& dme,
                       Angle<5> startRadial, units::NauticalMiles dmeDistance, Angle<5> finalRadial,
                       const std::string& name, const std::string& country)
    : ArcLeg(ident, latitude, longitude, name, country), dme_(dme),
      second_wpt_(ident, startLatitude, startLongitude, name, country), start_radial_(startRadial),
      dme_dist_(dmeDistance), final_radial_(finalRadial) {}

AFArcToFix::~AFArcToFix() = default;

AFArcToFix* AFArcToFix::clone() const {
    return new AFArcToFix(*this);
}

Waypoint::Interception AFArcToFix::interceptedAs() const {
    return Interception::DmeArc;
}

bool AFArcToFix::computesItsOwnLeg(bool) const {
    return true;
}

void AFArcToFix::computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) {
    // Taken first so that, if it throws, the base computation has not yet touched the leg cache.
    const double offset = tangentOffset();
    Waypoint::computeLeg(active, state, previous, next);
    // Magnetic final radial plus tangent offset, less the variation at the DME: a radial of 090,
    // an offset of 90 and a variation of 15 give a track of 165, wrapped into [0, 2 pi).
    leg_cache_data_.trkToWpt =
        Angle<3>(courseDifference(courseSum(final_radial_, offset), variationAt(state, dme_)));
}

Waypoint AFArcToFix::centre() const {
    return dme_;
}
units::NauticalMiles AFArcToFix::radius() const {
    return dme_dist_;
}
Angle<5> AFArcToFix::startAngle() const {
    return start_radial_;
}
Angle<5> AFArcToFix::endAngle() const {
    return final_radial_;
}

} // namespace Navigation
} // namespace Corvane
