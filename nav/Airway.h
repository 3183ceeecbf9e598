// A named airway: its fixes in the order in which it may be flown.
#pragma once

#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <string>

namespace Corvane {
namespace Navigation {

class Airway {
public:
    Airway() = default;
    explicit Airway(const std::string& name) : name_(name) {}
    virtual ~Airway();

    std::string name() const { return name_; }
    unsigned size() const { return static_cast<unsigned>(wpt_list_.size()); }
    // Throws std::out_of_range "Invalid Waypoint" for an index not below size().
    Waypoint& waypointAt(int index);
    const Waypoint& waypointAt(int index) const;
    // Appends a clone of the waypoint.
    void appendWaypoint(const Waypoint& waypoint);
    // An element equals the waypoint (same ident, within 0.05 NM).
    bool contains(const Waypoint& waypoint) const;

    std::string name_;
    boost::ptr_vector<Waypoint> wpt_list_; // owns its elements; copies clone them
};

} // namespace Navigation
} // namespace Corvane
