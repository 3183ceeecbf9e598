// The vertical-path points of the active route that the display marks: top of climb, FL100, step
// climb and top of descent, each once placed at or after the from-waypoint. They are predictions:
// while the predictions are not valid (a failed pass keeps the points it placed before) none is marked.
#pragma once

#include "nav/Waypoint.h"
#include "nd/NdInputs.h"

#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

struct VerticalPointMark {
    const char* name; // the kind's ident: "T/C", "FL100", "S/C" or "T/D"
    Corvane::Navigation::Waypoint waypoint;
};

// In the order of the kinds (T/C, FL100, S/C, T/D); FL100 only below a cruise altitude above 10000 ft.
std::vector<VerticalPointMark> verticalPointsToDraw(const Corvane::Navigation::FlightRoute& route,
                                                    const NdGuidance& guidance);

} // namespace VorlundQ8
