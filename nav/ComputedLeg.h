// The geometry a leg computation writes into a waypoint, with the leg data.
#pragma once

#include "nav/LatLonPair.h"
#include "nav/Units.h"
#include "nav/Waypoint.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Corvane {
namespace Navigation {

// What a route keeps of a leg's computation, and what a computation that fails midway is undone to.
struct ComputedLeg {
    ComputedLeg() = default;
    explicit ComputedLeg(const Waypoint& leg);
    void restore(Waypoint& leg) const;
    // Bit for bit.
    bool operator==(const ComputedLeg& other) const;
    bool operator!=(const ComputedLeg& other) const { return !(*this == other); }
    // What differs bit for bit, by name ("turn entry, turn centre"); empty when nothing does.
    std::string differencesFrom(const ComputedLeg& other) const;

    Waypoint::LegData leg_data;
    LatLonPair position;
    LatLonPair leg_start;
    LatLonPair turn_entry;
    units::NauticalMiles turn_anticipation;
    units::NauticalMiles turn_radius;
    LatLonPair turn_centre;
    bool active_track_set = false;
};

// Writes one part of a leg's computation, for a test that sets up a computed leg by hand:
// `setComputed(leg, &ComputedLeg::turn_centre, centre)`.
template <class Member, class Given>
void setComputed(Waypoint& leg, Member ComputedLeg::*member, Given&& given) {
    ComputedLeg computed(leg);
    computed.*member = std::forward<Given>(given);
    computed.restore(leg);
}

// Equal bit for bit.
namespace bitwise {
inline bool same(double a, double b) {
    std::uint64_t first, second;
    std::memcpy(&first, &a, sizeof first);
    std::memcpy(&second, &b, sizeof second);
    return first == second;
}
inline bool same(const LatLonPair& a, const LatLonPair& b) {
    return same(a.lat_, b.lat_) && same(a.lon_, b.lon_);
}
inline bool same(const Waypoint::LegData& a, const Waypoint::LegData& b) {
    return same(a.trkToWpt, b.trkToWpt) && same(a.distToWptNM.m_rep, b.distToWptNM.m_rep) &&
           same(a.trkAngleDiff, b.trkAngleDiff);
}
} // namespace bitwise

} // namespace Navigation
} // namespace Corvane
