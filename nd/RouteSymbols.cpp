/*
 * The symbol test reads only the waypoint's own path-break flag.
 */
#include "nd/RouteSymbols.h"

#include "nav/Waypoint.h"

namespace VorlundQ8 {

bool hasRouteSymbol(const Corvane::Navigation::Waypoint& waypoint) {
    return !waypoint.breaksDrawnPath();
}

} // namespace VorlundQ8
