// The texts the route pages (LEGS, HOLD) show for a waypoint's constraints and predictions: the
// speed piece before the "/", the altitude piece after it, and the time of day at the fix.
#pragma once

#include "nav/Waypoint.h"

#include <string>

namespace VorlundQ8 {

class FMSPerformance;

// The performance model's altitudes that decide between knots and Mach, feet and flight levels.
struct VerticalReferences {
    double climb_crossover_alt_ft = -1;
    double descent_crossover_alt_ft = -1;
    double transition_altitude_ft = 0;
    double transition_level_ft = 0;
    // The last prediction pass failed: what it left is no prediction to show.
    bool predictions_failed = false;
};
VerticalReferences verticalReferencesOf(const FMSPerformance& performance);

// A piece of a line: a constraint is shown large, a prediction small.
struct RouteDataPiece {
    std::string text;
    bool constraint = false;
};

// "250/" for a speed constraint; otherwise the predicted speed (".785/" above the crossover altitude
// of its side of the top of descent and above 10000 ft), "---/" when there is none or the predictions
// failed.
RouteDataPiece speedPiece(const Corvane::Navigation::Waypoint& waypoint, bool beforeTopOfDescent,
                          const VerticalReferences& references);
// "FL350A", "12000B", " 8000 " for an altitude constraint; otherwise the predicted altitude and a
// blank, "FL---" or "-----" when there is none, "----- " when the predictions failed. Flight levels above the
// transition altitude before the top of descent and above the transition level after it.
RouteDataPiece altitudePiece(const Corvane::Navigation::Waypoint& waypoint, bool beforeTopOfDescent,
                             const VerticalReferences& references);
// "HHMM" of a time of day in hours (25.5 is "0130"); "----" for a time not predicted (0 or less).
std::string timeOfDayText(double hours);

} // namespace VorlundQ8
