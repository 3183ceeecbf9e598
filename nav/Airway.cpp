#include "nav/Airway.h"

#include <stdexcept>

namespace Corvane {
namespace Navigation {

Airway::~Airway() = default;

Waypoint& Airway::waypointAt(int index) {
    if (static_cast<unsigned>(index) >= size())
        throw std::out_of_range("Invalid Waypoint");
    return wpt_list_[static_cast<std::size_t>(index)];
}

const Waypoint& Airway::waypointAt(int index) const {
    if (static_cast<unsigned>(index) >= size())
        throw std::out_of_range("Invalid Waypoint");
    return wpt_list_[static_cast<std::size_t>(index)];
}

void Airway::appendWaypoint(const Waypoint& waypoint) { wpt_list_.push_back(waypoint.clone()); }

bool Airway::contains(const Waypoint& waypoint) const {
    for (const Waypoint& element : wpt_list_)
        if (element == waypoint)
            return true;
    return false;
}

} // namespace Navigation
} // namespace Corvane
