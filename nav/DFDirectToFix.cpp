/*
 * A DF leg, while active, starts where the aircraft is and moves that start with the aircraft.
 * Once the aircraft's true track is within 5 degrees of the course to the fix, the start stays
 * where it is. When the leg is no longer active, or there is no aircraft position, both the start
 * and the flag are cleared.
 */
#include "nav/DFDirectToFix.h"

#include <cmath>

namespace Corvane {
namespace Navigation {

namespace {
// Within this of the course to the fix the aircraft has turned onto it.
constexpr double kHeadingForFixRadians = 5.0 * Geometry::kRadiansPerDegree;
} // namespace

DFDirectToFix::DFDirectToFix() = default;

DFDirectToFix::DFDirectToFix(const std::string& ident, Geometry::Angle<1> latitude,
                             Geometry::Angle<2> longitude, const Navaid* recommendedNavaid,
                             const std::string& name, const std::string& country)
    : WaypointWithRecNavaid(ident, latitude, longitude, recommendedNavaid, name, country) {}

DFDirectToFix::~DFDirectToFix() = default;

DFDirectToFix* DFDirectToFix::clone() const {
    return new DFDirectToFix(*this);
}

bool DFDirectToFix::computesItsOwnLeg(bool active) const {
    return active || direct_start_.has_value() || heading_for_fix_;
}

void DFDirectToFix::computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) {
    Waypoint::computeLeg(active, state, previous, next);
    // Clearing both here means the next activation starts again from the aircraft's position.
    if (!active || state == nullptr || state->ppos_ == nullptr) {
        direct_start_.reset();
        heading_for_fix_ = false;
        return;
    }
    if (heading_for_fix_)
        return;
    // Turning towards the fix, the leg starts where the aircraft is: it is flown direct.
    const LatLonPair presentPosition = state->ppos_->position();
    direct_start_ = presentPosition;
    const double offCourse =
        std::fabs(presentPosition.courseTo(lat_lon_).signedDifference(state->true_track_));
    // Example: a true track of 093 against a course to the fix of 090 is 3 degrees off, which is
    // under 5, so the start stays fixed from now on.
    heading_for_fix_ = offCourse < kHeadingForFixRadians;
}

std::optional<LatLonPair> DFDirectToFix::directStartPoint() const {
    return direct_start_;
}

Geometry::Angle<5> DFDirectToFix::inboundCourse(double) const {
    // With no previous waypoint or no aircraft state, the course is 0.
    if (prev_wpt_ == nullptr || aircraft_state_ == nullptr)
        return Geometry::Angle<5>(0.0);
    const Waypoint* from =
        is_active_leg_ && aircraft_state_->ppos_ != nullptr ? aircraft_state_->ppos_ : prev_wpt_;
    return Geometry::courseSum(from->courseTo(*this), aircraft_state_->magnetic_variation_);
}

} // namespace Navigation
} // namespace Corvane
