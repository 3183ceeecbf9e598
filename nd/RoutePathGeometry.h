// The numbers behind the flight-plan path on the display: where a turn starts, the angle a turn arc
// sweeps after an overfly or in a wide turn, the screen angles of turn arcs and arc legs, and the
// size of a holding pattern. Angles are degrees unless a name says radians.
#pragma once

#include "nav/WaypointCodes.h"

#include <optional>

namespace VorlundQ8 {

// The share of the leg from the previous turn's exit to the waypoint at which this waypoint's turn
// starts, (d - a) / d; none when it starts at the exit itself (a leg of no length, or a turn as long
// as the leg). Single precision, as the turn geometry is kept.
std::optional<double> turnStartFraction(float legNm, float anticipationNm);

// The turn (positive right) after an overfly waypoint: from the course flown out of it to the next
// leg's track, wrapped into half a turn either way.
double overflyTurnDegrees(double courseOutRadians, double nextTrackRadians);

// A turn of more than 90 degrees flown as a wide turn: the arc drawn for a course change of
// `turnDegrees` (the smaller of the two candidates the rule gives).
double wideTurnDegrees(double turnDegrees);

// An arc in sixteenths of a degree, counter-clockwise from east on the screen; a negative sweep runs
// clockwise.
struct SixteenthsArc {
    int start;
    int sweep;
};

// The turn arc of a waypoint reached on `trackDegrees` (true) turning `turnDegrees` (positive right)
// on a radius of `radiusPixels`: it starts abeam the centre and sweeps the turn. None for no radius or
// a turn of 270 degrees or more, which is no turn the aircraft flies.
std::optional<SixteenthsArc> turnArc(double trackDegrees, double turnDegrees, double radiusPixels);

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
