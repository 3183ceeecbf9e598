#include "nav/DFDirectToFix.h"

namespace Corvane {
namespace Navigation {

DFDirectToFix::DFDirectToFix() = default;

DFDirectToFix::DFDirectToFix(const std::string& ident, Geometry::Angle<1> latitude,
                             Geometry::Angle<2> longitude, const Navaid* recommendedNavaid,
                             const std::string& name, const std::string& country)
    : WaypointWithRecNavaid(ident, latitude, longitude, recommendedNavaid, name, country) {}

DFDirectToFix::~DFDirectToFix() = default;

DFDirectToFix* DFDirectToFix::clone() const {
    return new DFDirectToFix(*this);
}

Waypoint::Interception DFDirectToFix::interceptedAs() const {
    return Interception::HalfwayToFix;
}

Geometry::Angle<5> DFDirectToFix::inboundCourse(double) const {
    if (prev_wpt_ == nullptr || aircraft_state_ == nullptr)
        return Geometry::Angle<5>(0.0);
    const Waypoint* from =
        is_active_leg_ && aircraft_state_->ppos_ != nullptr ? aircraft_state_->ppos_ : prev_wpt_;
    return Geometry::courseSum(from->courseTo(*this), aircraft_state_->magnetic_variation_);
}

} // namespace Navigation
} // namespace Corvane
