/*
 * Builds a radio navigation aid on top of a waypoint: position and texts go to Waypoint, the radio
 * fields stay here, and asNavaid lets a caller holding a Waypoint reach them.
 */
#include "nav/Navaid.h"

namespace Corvane {
namespace Navigation {

Navaid::Navaid(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
               int frequency, bool ndb, bool vor, bool localizer, bool dme, units::NauticalMiles range,
               units::Feet elevation, bool excludeFromAutotune, const std::string& name,
               const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), frequency_(frequency), ndb_flag_(ndb),
      vor_flag_(vor), loc_flag_(localizer), dme_flag_(dme), range_(range), elevation_(elevation),
      exclude_from_autotune_(excludeFromAutotune) {}

Navaid::~Navaid() = default;

Navaid* Navaid::clone() const {
    // The copy keeps the dynamic type, so a list of waypoints cloning its elements gets a Navaid
    // back.
    return new Navaid(*this);
}

const Navaid* Navaid::asNavaid() const {
    return this;
}

} // namespace Navigation
} // namespace Corvane
