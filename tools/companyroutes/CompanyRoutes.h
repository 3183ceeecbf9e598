// The company routes of the sample aircraft, built as a crew would on the CDU: origin and
// destination, departure with its transition, airways, arrival and approach, all looked up in the
// sample region's navigation database and put together by the flight plan's own editing operations.
#pragma once

#include "nav/FlightRoute.h"

#include <string>
#include <vector>

namespace Corvane::Database {
class NavDatabase;
}

namespace companyroutes {

struct CompanyRoute {
    std::string name; // also the route file's name in the routes folder
    Corvane::Navigation::FlightRoute route;
};

// Seattle to Spokane: ELN2 departure off runway 34R with the YKM transition, J70 to RAVEN, the RAVEN1
// arrival (it ends in a hold at GEG) and the ILS 21 approach from NOLLA. The approach is taken without
// its transition from GEG, which would replace the arrival's legs.
CompanyRoute seattleToSpokane(Corvane::Database::NavDatabase& database,
                              Corvane::Navigation::Waypoint* presentPosition,
                              Corvane::Navigation::MagneticVariation* magneticVariation);

// Portland to Olympia, a short hop: PDX1 departure off runway 10R, the BTG1 arrival with its hold at OLM,
// and the ILS 35 approach with its procedure turn at ELMAA.
CompanyRoute portlandToOlympia(Corvane::Database::NavDatabase& database,
                               Corvane::Navigation::Waypoint* presentPosition,
                               Corvane::Navigation::MagneticVariation* magneticVariation);

// Both, in the order above. Throws std::runtime_error naming what the database does not hold.
std::vector<CompanyRoute> sampleCompanyRoutes(Corvane::Database::NavDatabase& database,
                                              Corvane::Navigation::Waypoint* presentPosition,
                                              Corvane::Navigation::MagneticVariation* magneticVariation);

} // namespace companyroutes
