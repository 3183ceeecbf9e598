// SELECT DESIRED WPT as the pages ask for it: the candidates a page found for an ident and the request
// that says where the crew's choice goes and which page shows again.
#pragma once

#include <boost/ptr_container/ptr_vector.hpp>

namespace Corvane::Navigation {
class FlightRoute;
class Waypoint;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMSPageBase;

using WaypointCandidates = boost::ptr_vector<Corvane::Navigation::Waypoint>;

// The page to show again, and where the chosen candidate goes: inserted into the target route at the
// index, or a copy of it into *output.
struct WaypointSelectionRequest {
    FMSPageBase* returnPage = nullptr;
    Corvane::Navigation::FlightRoute* targetRoute = nullptr;
    int insertIndex = -1; // -1: no request pending
    Corvane::Navigation::Waypoint** output = nullptr;
};

} // namespace VorlundQ8
