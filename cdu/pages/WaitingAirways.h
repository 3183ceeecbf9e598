// The airway the crew named on an RTE page that waits for its end (THEN and boxes on its own line), one
// per route number. It belongs to the RTE pages' model, never to a route: guidance, predictions and the
// display would take its missing end for a fix. RTE page 1 counts its line among the route's pages.
#pragma once

#include "cdu/pages/RouteSlot.h"
#include "nav/Airway.h"

#include <array>
#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class WaitingAirways {
public:
    // The airways waiting on the route of `slot`, after those that `route` no longer goes on along (it has
    // no destination, or none of them holds its last waypoint) are given up.
    std::vector<Corvane::Navigation::Airway>& goingOn(const Corvane::Navigation::FlightRoute& route,
                                                      RouteSlot slot);
    // As they stand, for a new airway to replace them.
    std::vector<Corvane::Navigation::Airway>& of(RouteSlot slot) { return by_route_[routeSlotIndex(slot)]; }
    // ERASE dropped the route's modification, and the airway waiting on it with it.
    void forget(RouteSlot slot);

private:
    // Route 1's, then route 2's.
    std::array<std::vector<Corvane::Navigation::Airway>, 2> by_route_;
};

// The RTE pages of `route` shown as the route of `slot`, RTE page 1 included: its VIA/TO pairs and the
// waiting airway's line, five to a page, then the entry line. Without an origin RTE page 1 is the only
// one: NEXT PAGE stays there until an origin is entered.
int routePageCount(const Corvane::Navigation::FlightRoute& route, WaitingAirways& waiting, RouteSlot slot);
// VIA/TO pairs on each RTE page after the first.
constexpr int routePairsPerPage = 5;
// The pages after RTE page 1 for so many pairs, the waiting airway's line among them.
constexpr int laterRoutePageCount(int pairs) {
    return pairs / routePairsPerPage + 1;
}

} // namespace VorlundQ8
