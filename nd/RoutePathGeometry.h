// The numbers behind the flight-plan path on the display: the screen angles of turn arcs and arc legs,
// and the size of a holding pattern. Angles are degrees unless a name says radians.
#pragma once

#include "nav/WaypointCodes.h"

#include <optional>

namespace VorlundQ8 {

// An arc in sixteenths of a degree, counter-clockwise from east on the screen; a negative sweep runs
// clockwise.
struct SixteenthsArc {
    int start;
    int sweep;
};

// A turn arc from the screen angle at which it begins to the one at which it ends (degrees counter-
// clockwise from east), turning right (clockwise) or left. None when it would sweep 270 degrees or more,
// which is no turn the aircraft flies.
std::optional<SixteenthsArc> turnArcBetween(double beginsDegrees, double endsDegrees, bool right);

// An arc leg from the radial `startRadialDegrees` to `endRadialDegrees` about its centre, turning
// left or right, shortened at its end by the next turn's anticipation. None for an arc given no turn
// direction or no radius: its angles are undefined.
std::optional<SixteenthsArc> arcLegArc(double startRadialDegrees, double endRadialDegrees,
                                       Corvane::Navigation::TurnDirection direction, double anticipationNm,
                                       double radiusNm);

// Pixels per local unit of the drawn holding pattern: 90 / range, so the pattern keeps its size on the
// map at every range (single precision, as drawn).
float holdingPatternScale(double rangeNm);

} // namespace VorlundQ8
