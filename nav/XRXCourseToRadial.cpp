/*
 * Implements the course- or heading-to-radial leg for N of 5 and 6. It is a waypoint that holds a
 * navaid, a magnetic course to fly and a magnetic radial of that navaid to intercept. computeLeg
 * runs the base class's pass, then puts the end point where the course line from the leg's start
 * crosses the radial. When the intersection throws, it records the failure and places the end 5 NM
 * out on the radial from the navaid. codedCourse reports an inbound course or an inbound heading
 * by N.
 */
#include "nav/XRXCourseToRadial.h"

#include "nav/LegGeometry.h"

#include <stdexcept>

namespace Corvane {
namespace Navigation {
namespace detail {

using namespace Geometry;

template <int N> XRXCourseToRadial<N>::XRXCourseToRadial() = default;

template <int N>
XRXCourseToRadial<N>::XRXCourseToRadial(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                                        const Navaid& navaid, Angle<N> course, Angle<5> radial,
                                        const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), fix_(navaid), hdg_to_hold_(course),
      radial_to_intercept_(radial) {}

template <int N> XRXCourseToRadial<N>::~XRXCourseToRadial() = default;

template <int N> XRXCourseToRadial<N>* XRXCourseToRadial<N>::clone() const {
    return new XRXCourseToRadial<N>(*this);
}

template <int N> bool XRXCourseToRadial<N>::computesItsOwnLeg(bool) const {
    return true;
}

template <int N>
void XRXCourseToRadial<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                      Waypoint* next) {
    // The base pass runs first, so the end point set below replaces whatever it leaves.
    Waypoint::computeLeg(active, state, previous, next);
    // The first leg of a route, flown now, starts where the aircraft is.
    const Waypoint* start = previous != nullptr ? previous : legOrigin(active, state, previous);
    // With no start, neither the end point nor intercept_failure_ changes on this pass.
    if (start == nullptr)
        return;
    // One variation, taken at the start waypoint, adjusts both the course and the radial.
    const double variation = variationAt(state, *start);
    const double radial = courseDifference(radial_to_intercept_, variation);
    try {
        lat_lon_ = radialIntersection(start->position(), courseDifference(hdg_to_hold_, variation),
                                      fix_.position(), radial);
        // Each pass records success or failure, so intercept_failure_ follows the latest
        // computation.
        intercept_failure_.succeeded();
    } catch (const std::runtime_error& error) {
        intercept_failure_.failed("Radial intercept failed: %s\n", error.what());
        // The fallback still ends the leg on the radial line, 5 NM from the navaid.
        lat_lon_ = destinationPoint(fix_.position(), radial, 5.0);
    }
}

template <int N> std::optional<Waypoint::CodedCourse> XRXCourseToRadial<N>::codedCourse() const {
    return CodedCourse{N == 5 ? CodedCourse::Kind::InboundCourse : CodedCourse::Kind::InboundHeading,
                       hdg_to_hold_.rad()};
}

template class XRXCourseToRadial<5>;
template class XRXCourseToRadial<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
