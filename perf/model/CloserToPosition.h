// CloserToPosition: orders waypoints (navaids, airports, fixes) nearest first from a reference
// position, by great-circle distance.
#pragma once

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

namespace VorlundQ8 {

class CloserToPosition {
public:
    explicit CloserToPosition(const Corvane::Navigation::LatLonPair& reference) : reference_(reference) {}
    bool operator()(const Corvane::Navigation::Waypoint& a, const Corvane::Navigation::Waypoint& b) const {
        return a.distanceTo(reference_).get() < b.distanceTo(reference_).get();
    }

private:
    Corvane::Navigation::LatLonPair reference_;
};

} // namespace VorlundQ8
