// The alternate airports of the ALTN page: the airports the pilot entered, the last entered first,
// then those within 200 NM of the present position with a runway of at least 2500 m, nearest
// first, without the destination and the inhibited ones. The first four get the time of day and
// the fuel burnt at their arrival after a diversion as DIVERT NOW makes it, from the active waypoint
// straight there: at the cruise true airspeed with both engines at the cruise fuel flow, then the
// descent to the airport as the route predictions fly it.
#pragma once

#include "nav/Airport.h"

#include <string>
#include <vector>

namespace Corvane::Database {
class NavDatabase;
}
namespace Corvane::Navigation {
class FlightRoute;
class LatLonPair;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMSPerformance;

// What the alternate list is built from; the page manager holds the idents and gives the rest.
struct AlternateAirportInputs {
    Corvane::Database::NavDatabase& database; // reads its files on demand
    const Corvane::Navigation::LatLonPair& presentPosition;
    const Corvane::Navigation::FlightRoute& activeRoute;
    const FMSPerformance& performance;
    const std::vector<std::string>& pilotIdents;     // oldest first
    const std::vector<std::string>& inhibitedIdents; // oldest first; the first two count
};

// How far from the aircraft alternates are looked for.
constexpr double alternateSearchRadiusNm = 200;

// The alternate list in display order, with the estimates of its first four. Throws what a
// database or table look-up throws; the caller keeps its previous list then.
std::vector<Corvane::Navigation::Airport> alternateAirports(const AlternateAirportInputs& inputs);

} // namespace VorlundQ8
