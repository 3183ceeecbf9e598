/*
 * Implements the leg that flies a course or heading until the crew ends it, for N of 5 and 6. It
 * is a waypoint built on a fix and a magnetic course. computeLeg runs the base class's pass, then
 * puts the end point 640 NM out on that course from the leg's start and sets the leg distance to
 * zero. The other methods hand the course on as an Angle<5>, report a track or a heading by N, and
 * mark the leg as breaking the drawn path.
 */
#include "nav/XMXCourseToManualTermination.h"

#include "nav/LegGeometry.h"

namespace Corvane {
namespace Navigation {
namespace detail {

using namespace Geometry;

template <int N> XMXCourseToManualTermination<N>::XMXCourseToManualTermination() = default;

template <int N>
XMXCourseToManualTermination<N>::XMXCourseToManualTermination(const std::string& ident, Angle<1> latitude,
                                                              Angle<2> longitude, const Waypoint& fix,
                                                              Angle<N> course, const std::string& name,
                                                              const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), fix_(fix), hdg_to_hold_(course) {}

template <int N> XMXCourseToManualTermination<N>::~XMXCourseToManualTermination() = default;

template <int N> XMXCourseToManualTermination<N>* XMXCourseToManualTermination<N>::clone() const {
    return new XMXCourseToManualTermination<N>(*this);
}

template <int N> std::optional<Angle<5>> XMXCourseToManualTermination<N>::manualTerminationCourse() const {
    // Going through radians gives the same Angle<5> form for either N.
    return Angle<5>(hdg_to_hold_.rad());
}

template <int N> const Waypoint* XMXCourseToManualTermination<N>::startFix() const {
    // Only N == 5 uses the fix as the leg's start; for N == 6 callers get null.
    return N == 5 ? &fix_ : nullptr;
}

template <int N> bool XMXCourseToManualTermination<N>::breaksDrawnPath() const {
    return true;
}

template <int N> bool XMXCourseToManualTermination<N>::computesItsOwnLeg(bool) const {
    return true;
}

template <int N>
void XMXCourseToManualTermination<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                                 Waypoint* next) {
    // The base pass runs first, so the end point and distance set below replace whatever it
    // leaves.
    Waypoint::computeLeg(active, state, previous, next);
    // The first leg of a route, flown now, starts where the aircraft is.
    const Waypoint* start = previous != nullptr ? previous : legOrigin(active, state, previous);
    // When there is neither a previous waypoint nor an origin from legOrigin, the leg keeps what
    // the base pass left.
    if (start == nullptr)
        return;
    // The magnetic course is combined with the variation at the start waypoint before the 640 NM
    // point is taken along it.
    lat_lon_ = destinationPoint(start->position(), courseDifference(hdg_to_hold_, variationAt(state, *start)),
                                640.0);
    leg_cache_data_.distToWptNM = 0.0;
}

template <int N> std::optional<Waypoint::CodedCourse> XMXCourseToManualTermination<N>::codedCourse() const {
    // N == 5 is reported as a track and any other N as a heading; both carry the stored course in
    // radians.
    return CodedCourse{N == 5 ? CodedCourse::Kind::Track : CodedCourse::Kind::Heading, hdg_to_hold_.rad()};
}

template class XMXCourseToManualTermination<5>;
template class XMXCourseToManualTermination<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
