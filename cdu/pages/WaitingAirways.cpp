/*
 * Keeps, for each route slot, the airways the crew named whose end is not yet entered. It also
 * counts the RTE pages for a route, with the waiting airway's line included.
 */
#include "cdu/pages/WaitingAirways.h"

#include "nav/FlightRoute.h"

#include <algorithm>

namespace VorlundQ8 {

using Corvane::Navigation::Airway;

std::vector<Airway>& WaitingAirways::goingOn(const Corvane::Navigation::FlightRoute& route, RouteSlot slot) {
    std::vector<Airway>& pending = of(slot);
    if (pending.empty())
        return pending;
    const int destination = route.destinationIndex();
    // The airways are kept only while one of them holds the waypoint just before the destination;
    // for a destination index of 4, that is waypoint 3. An index of 0 or less clears them.
    const bool goesOn =
        destination > 0 && std::any_of(pending.begin(), pending.end(), [&](const Airway& airway) {
            return airway.contains(route.waypointAt(destination - 1));
        });
    if (!goesOn)
        pending.clear();
    return pending;
}

void WaitingAirways::forget(RouteSlot slot) {
    // The None slot is skipped.
    if (slot != RouteSlot::None)
        of(slot).clear();
}

int routePageCount(const Corvane::Navigation::FlightRoute& route, WaitingAirways& waiting, RouteSlot slot) {
    if (route.origin() == nullptr)
        return 1;
    // With 8 VIA/TO entries and an airway waiting, the pairs are 4 plus 1, giving 5. That gives
    // laterRoutePageCount(5) = 2, so 3 pages in all.
    const int pairs =
        static_cast<int>(route.viaToList().size() / 2) + (waiting.goingOn(route, slot).empty() ? 0 : 1);
    return laterRoutePageCount(pairs) + 1;
}

} // namespace VorlundQ8
