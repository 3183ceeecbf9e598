/*
 * Places the end of a course- or heading-to-DME-distance leg. computeLeg finds where the leg
 * starts, then steps along the true course until the distance from the DME crosses the coded one,
 * and marks the leg computed. That flag, archived with the leg, freezes the end once the start
 * lies close to the coded distance.
 */
#include "nav/XDXCourseToDMEDist.h"

#include "nav/LegGeometry.h"

#include <cmath>

namespace Corvane {
namespace Navigation {
namespace detail {

using namespace Geometry;

template <int N> XDXCourseToDMEDist<N>::XDXCourseToDMEDist() = default;

template <int N>
XDXCourseToDMEDist<N>::XDXCourseToDMEDist(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                                          const Navaid& dme, Angle<N> course,
                                          units::NauticalMiles dmeDistance, const std::string& name,
                                          const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), dme_(dme), dme_distance_(dmeDistance),
      hdg_to_hold_(course) {}

template <int N> XDXCourseToDMEDist<N>::~XDXCourseToDMEDist() = default;

template <int N> XDXCourseToDMEDist<N>* XDXCourseToDMEDist<N>::clone() const {
    return new XDXCourseToDMEDist<N>(*this);
}

template <int N> bool XDXCourseToDMEDist<N>::computesItsOwnLeg(bool) const {
    return true;
}

template <int N>
void XDXCourseToDMEDist<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                       Waypoint* next) {
    Waypoint::computeLeg(active, state, previous, next);
    const Waypoint* start = legOrigin(active, state, previous);
    // With no origin the end stays where it was.
    if (start == nullptr)
        return;
    const double startDistance = start->distanceTo(dme_).m_rep;
    // A start at 9.5 NM with a 10 NM target differs by 0.5, so an already computed end is kept; a
    // first call still places it.
    if (std::fabs(startDistance - dme_distance_.m_rep) <= 0.8 && has_been_calculated_)
        return;
    // The variation comes from the previous waypoint when there is one, else from the origin.
    const double variation = variationAt(state, previous != nullptr ? *previous : *start);
    lat_lon_ = stepToDmeDistance(start->position(), courseDifference(hdg_to_hold_, variation), dme_,
                                 startDistance, dme_distance_.m_rep);
    has_been_calculated_ = true;
}

template <int N> std::optional<Waypoint::CodedCourse> XDXCourseToDMEDist<N>::codedCourse() const {
    return CodedCourse{N == 5 ? CodedCourse::Kind::Track : CodedCourse::Kind::Heading, hdg_to_hold_.rad()};
}

// The header declares both forms extern, so they are built only here.
template class XDXCourseToDMEDist<5>;
template class XDXCourseToDMEDist<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
