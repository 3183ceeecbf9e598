// Orders fixes, navaids and airports by their great-circle distance from a reference position,
// nearest first.
#pragma once

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

namespace Corvane {
namespace Navigation {

class CloserToPosition {
public:
    explicit CloserToPosition(const LatLonPair& position) : position_(position) {}
    // True when a lies nearer to the reference position than b.
    bool operator()(const Waypoint& a, const Waypoint& b) const {
        return a.distanceTo(position_).m_rep < b.distanceTo(position_).m_rep;
    }

private:
    LatLonPair position_;
};

} // namespace Navigation
} // namespace Corvane
