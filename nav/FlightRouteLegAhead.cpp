// The leg of a flight route the aircraft is on, or nearest to, for a route that takes over in flight.
#include "nav/FlightRoute.h"

#include "nav/MagneticVariation.h"
#include "nav/Runway.h"

#include <algorithm>
#include <cmath>

namespace Corvane {
namespace Navigation {

namespace {

constexpr double kShortestSegmentNm = 1e-6;
// Legs nearer than this to each other are equally near: what rounding leaves between a leg and the same
// line flown back, or two legs meeting at the aircraft.
constexpr double kEquallyNearNm = 1e-6;

// Known before the leg is computed: the end of a leg coded with a course is where that course meets
// something else, unless it is a course to a fix.
bool endsAtFixedPoint(const Waypoint& leg) {
    if (leg.role() == WaypointRole::Discontinuity || leg.isHold() || leg.isProcedureTurn() ||
        leg.endsAtAltitude() || leg.isManualTermination() || leg.interceptCourse() ||
        leg.startFix() != nullptr)
        return false;
    return !leg.codedCourse() || leg.courseToFix();
}

// From `position` to the nearest point of the great-circle segment from `from` to `to`.
double distanceToSegmentNm(const LatLonPair& from, const LatLonPair& to, const LatLonPair& position) {
    const double lengthNm = from.distanceTo(to).m_rep;
    const double fromStartNm = from.distanceTo(position).m_rep;
    const double offCourse = from.courseTo(position).rad() - from.courseTo(to).rad();
    if (lengthNm < kShortestSegmentNm || std::cos(offCourse) <= 0.0)
        return fromStartNm;
    const double angularFromStart = fromStartNm / kEarthRadiusNm;
    const double crossTrack =
        std::asin(std::clamp(std::sin(angularFromStart) * std::sin(offCourse), -1.0, 1.0));
    const double alongTrackNm =
        kEarthRadiusNm * std::acos(std::clamp(std::cos(angularFromStart) / std::cos(crossTrack), -1.0, 1.0));
    if (alongTrackNm >= lengthNm)
        return to.distanceTo(position).m_rep;
    return std::fabs(crossTrack) * kEarthRadiusNm;
}

// The far end of a runway: its length along its heading (magnetic) from its threshold.
LatLonPair farEndOf(const Runway& runway, const MagneticVariation* model) {
    const double variation = model != nullptr ? model->variationAt(runway) : 0.0;
    return destinationPoint(runway.position(), runway.hdg_ * Geometry::kRadiansPerDegree - variation,
                            units::NauticalMiles(runway.length_m_.m_rep / units::kMetresPerNauticalMile));
}

} // namespace

std::optional<std::uint32_t> FlightRoute::legAheadOf(const LatLonPair& position) const {
    const int origin = originIndex();
    const int destination = destinationIndex();
    const std::size_t end = destination >= 0 ? static_cast<std::size_t>(destination) + 1 : size();
    std::optional<std::uint32_t> nearest;
    double nearestNm = 0.0;
    // Of two equally near, the earlier: a route that comes back the same way (an approach and its missed
    // approach, an airway flown out and back) is flown in its order, none of it skipped.
    const auto offer = [&](std::size_t index, double distanceNm) {
        if (!nearest || distanceNm < nearestNm - kEquallyNearNm) {
            nearest = static_cast<std::uint32_t>(index);
            nearestNm = distanceNm;
        }
    };
    const Waypoint* legStart = nullptr;
    for (std::size_t index = static_cast<std::size_t>(std::max(origin, 0)); index < end; ++index) {
        const Waypoint& legEnd = wpt_list_[index];
        if (!endsAtFixedPoint(legEnd)) {
            // No leg joins the points on either side of a discontinuity.
            if (legEnd.role() == WaypointRole::Discontinuity)
                legStart = nullptr;
            continue;
        }
        if (legStart != nullptr)
            offer(index, distanceToSegmentNm(legStart->position(), legEnd.position(), position));
        // Over the runway the departure starts from (taking off, or just airborne above it), the leg ahead
        // is the departure's first, whatever it ends at.
        const Runway* runway = legEnd.asRunway();
        if (runway != nullptr && static_cast<int>(index) == origin + 1 && index + 1 < end)
            offer(index + 1,
                  distanceToSegmentNm(runway->position(), farEndOf(*runway, magnetic_variation_), position));
        legStart = &legEnd;
    }
    return nearest;
}

} // namespace Navigation
} // namespace Corvane
