/*
 * Places the end of an FD leg, where a magnetic course flown from a fix reaches a set distance
 * from a DME. computeLeg marks that end overflown, runs the base computation, then keeps the point
 * already found or steps it again from the fix.
 */
#include "nav/FDFixToDMEDist.h"

#include "nav/LegGeometry.h"

#include <cmath>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

FDFixToDMEDist::FDFixToDMEDist() = default;

FDFixToDMEDist::FDFixToDMEDist(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                               const Waypoint& fix, const Navaid& dme, units::NauticalMiles dmeDistance,
                               Angle<5> course, const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), fix_(fix), dme_(dme), dme_distance_(dmeDistance),
      hdg_to_hold_(course) {}

FDFixToDMEDist::~FDFixToDMEDist() = default;

FDFixToDMEDist* FDFixToDMEDist::clone() const {
    return new FDFixToDMEDist(*this);
}

const Waypoint* FDFixToDMEDist::startFix() const {
    return &fix_;
}

bool FDFixToDMEDist::computesItsOwnLeg(bool) const {
    return true;
}

void FDFixToDMEDist::computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) {
    restriction_.overfly_restriction_ = true;
    Waypoint::computeLeg(active, state, previous, next);
    const double fixDistance = fix_.distanceTo(dme_).m_rep;
    // Kept only once computed and while the fix lies within 0.8 of the set distance: a fix at 10.3
    // with 10.0 set differs by 0.3 and returns; at 15.0 the point is stepped again on each call.
    if (std::fabs(fixDistance - dme_distance_.m_rep) <= 0.8 && has_been_calculated_)
        return;
    // Variation is taken at the previous waypoint, or at the fix when there is none.
    const double variation = variationAt(state, previous != nullptr ? *previous : fix_);
    lat_lon_ = detail::stepToDmeDistance(fix_.position(), courseDifference(hdg_to_hold_, variation), dme_,
                                         fixDistance, dme_distance_.m_rep);
    has_been_calculated_ = true;
}

Angle<5> FDFixToDMEDist::inboundCourse(double) const {
    return hdg_to_hold_;
}

} // namespace Navigation
} // namespace Corvane
