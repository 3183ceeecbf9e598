/*
 * Keeps an airport's runways and the one selected as active. The active runway is a raw pointer
 * into runway_map_, so copying and loading select it again by ident rather than copying the
 * pointer.
 */
#include "nav/Airport.h"

#include <iostream>

namespace Corvane {
namespace Navigation {

Airport::Airport() = default;

Airport::Airport(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                 units::Feet elevation, units::Feet transitionAltitude, units::Feet transitionLevel,
                 units::Metres longestRunwayLength, const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), elevation_ft_(elevation),
      transition_alt_ft_(transitionAltitude), transition_level_ft_(transitionLevel),
      longest_rwy_length_m_(longestRunwayLength) {}

Airport::Airport(const Airport& other) : Waypoint(other) {
    copyAirportMembers(other);
}

Airport& Airport::operator=(const Airport& other) {
    if (this != &other) {
        Waypoint::operator=(other);
        copyAirportMembers(other);
    }
    return *this;
}

void Airport::copyAirportMembers(const Airport& other) {
    elevation_ft_ = other.elevation_ft_;
    transition_alt_ft_ = other.transition_alt_ft_;
    transition_level_ft_ = other.transition_level_ft_;
    longest_rwy_length_m_ = other.longest_rwy_length_m_;
    runway_map_ = other.runway_map_;
    // The source's pointer addresses the source's map, so it is cleared and the runway with the
    // same key is looked up in this copy's map.
    active_runway_ = nullptr;
    if (other.active_runway_ != nullptr)
        selectRunway(other.activeRunwayIdent());
}

Airport::~Airport() = default;

Airport* Airport::clone() const {
    return new Airport(*this);
}

const Airport* Airport::asAirport() const {
    return this;
}

units::Feet Airport::transitionLevelFromFile(units::Feet stored) {
    // Values from 1 to 999 are scaled, so 180 becomes 18,000 ft; zero, negatives and 1,000 or more
    // are returned unchanged.
    constexpr double lowestLevelFt = 1000.0, feetPerHundred = 100.0;
    if (stored.m_rep > 0.0 && stored.m_rep < lowestLevelFt)
        return units::Feet(stored.m_rep * feetPerHundred);
    return stored;
}

bool Airport::selectRunway(const std::string& ident) {
    auto found = runway_map_.find(ident);
    if (found == runway_map_.end())
        return false;
    // Points at the map node, which stays valid only while that entry remains in runway_map_.
    active_runway_ = &found->second;
    return true;
}

void Airport::reportUnknownActiveRunway(const std::string& file, const std::string& runwayIdent) const {
    std::cerr << file << ": airport " << id_ << " has no runway " << runwayIdent
              << "; loaded without an active runway" << std::endl;
}

std::string Airport::activeRunwayIdent() const {
    // Found by address, so the result is empty when no runway is active or the pointer does not
    // point into this map.
    for (const auto& entry : runway_map_)
        if (&entry.second == active_runway_)
            return entry.first;
    return std::string();
}

} // namespace Navigation
} // namespace Corvane
