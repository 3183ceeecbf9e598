/*
 * Out-of-line members of the leg that carries a recommended navaid: the constructor hands the
 * navaid pointer to the shared owner, and cloning copies the whole leg.
 */
#include "nav/WaypointWithRecNavaid.h"

namespace Corvane {
namespace Navigation {

WaypointWithRecNavaid::WaypointWithRecNavaid() = default;

WaypointWithRecNavaid::WaypointWithRecNavaid(const std::string& ident, Geometry::Angle<1> latitude,
                                             Geometry::Angle<2> longitude, const Navaid* recommendedNavaid,
                                             const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), recommended_navaid_(recommendedNavaid) {}

WaypointWithRecNavaid::~WaypointWithRecNavaid() = default;

// The copied shared pointer means the clone and the original share one navaid rather than each
// holding its own.
WaypointWithRecNavaid* WaypointWithRecNavaid::clone() const {
    return new WaypointWithRecNavaid(*this);
}

} // namespace Navigation
} // namespace Corvane
