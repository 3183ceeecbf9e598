// The alternate airports of the ALTN page: the airports the pilot entered, the last entered first,
// then those within 200 NM of the present position with a runway of at least 2500 m, nearest
// first, without the destination and the inhibited ones. The first four get the time of day and
// the fuel burnt at their arrival after a diversion as DIVERT NOW makes it, from the active waypoint
// straight there: at the cruise true airspeed with both engines at the cruise fuel flow, then the
// descent to the airport as the route predictions fly it.
#pragma once

#include "nav/Airport.h"

#include <string>
#include <utility>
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

// What the alternate list is built from; the list holds the idents and the FMS gives the rest.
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

// The ALTN page's airports, with the idents the crew entered and inhibited, which the page edits. The FMS
// owns it and rebuilds it on its tick; the page reads it through its context.
class AlternateAirportList {
public:
    // In display order, the first four with their estimates.
    const std::vector<Corvane::Navigation::Airport>& airports() const { return airports_; }
    // The crew's alternates and the inhibited airports, oldest first.
    const std::vector<std::string>& pilotIdents() const { return pilot_idents_; }
    const std::vector<std::string>& inhibitedIdents() const { return inhibited_idents_; }

    // The newest of at most four; the oldest goes.
    void addPilotAlternate(const std::string& ident);
    // The crew's alternate of this ident goes where it is one of the first two they entered.
    void removePilotAlternate(const std::string& ident);
    // The newest of at most two; the oldest goes.
    void inhibit(const std::string& ident);
    void clearInhibited();

    // Rebuilt from where the aircraft is and the active route; an error is logged and leaves the list as
    // it was.
    void rebuild(Corvane::Database::NavDatabase& database, const Corvane::Navigation::LatLonPair& here,
                 const Corvane::Navigation::FlightRoute& activeRoute, const FMSPerformance& performance);
    // The list as a rebuild leaves it.
    void replaceAirports(std::vector<Corvane::Navigation::Airport> airports) {
        airports_ = std::move(airports);
    }

private:
    std::vector<Corvane::Navigation::Airport> airports_;
    std::vector<std::string> pilot_idents_;
    std::vector<std::string> inhibited_idents_;
};

} // namespace VorlundQ8
