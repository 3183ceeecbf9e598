/*
 * Computes the screen arcs of the path's turns and arc legs, and the holding-pattern scale. Each
 * arc function returns an empty optional for non-finite or undefined input. Degrees become
 * sixteenths by truncating toward zero.
 */
#include "nd/RoutePathGeometry.h"

#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::TurnDirection;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesPerRadian = 180.0 / pi;
constexpr double noTurnDegreesFrom = 270.0;
constexpr int sixteenthsPerDegree = 16;
constexpr double fullTurnDegrees = 360.0;
constexpr double screenEastOfNorth = 450.0; // a compass radial r lies at 450 - r on the screen
constexpr float holdingUnitsAcrossRange = 1.8f, holdingRangeShare = 0.02f;

} // namespace

std::optional<SixteenthsArc> turnArcBetween(double beginsDegrees, double endsDegrees, bool right) {
    if (!std::isfinite(beginsDegrees) || !std::isfinite(endsDegrees))
        return std::nullopt;
    // The sweep is measured in the turn's direction; right turns run clockwise, so it is begins
    // minus ends. Right from 90 to 0 gives sweep 90, so the arc is start 1440, sweep -1440. Left
    // from 350 to 10: fmod gives -340, and adding 360 gives 20.
    const double around =
        std::fmod(right ? beginsDegrees - endsDegrees : endsDegrees - beginsDegrees, fullTurnDegrees);
    const double sweep = around < 0 ? around + fullTurnDegrees : around;
    if (!(sweep < noTurnDegreesFrom))
        return std::nullopt;
    return SixteenthsArc{static_cast<int>(beginsDegrees * sixteenthsPerDegree),
                         static_cast<int>((right ? -sweep : sweep) * sixteenthsPerDegree)};
}

std::optional<SixteenthsArc> arcLegArc(double startRadialDegrees, double endRadialDegrees,
                                       TurnDirection direction, double anticipationNm, double radiusNm) {
    if (!(radiusNm > 0) || !std::isfinite(startRadialDegrees) || !std::isfinite(endRadialDegrees))
        return std::nullopt;
    double sweep;
    switch (direction) {
    case TurnDirection::Left:
        // A left turn decreases the radial, which is a positive (counter-clockwise) screen sweep:
        // 30 to 300 is 30 + 360 - 300 = 90. A right turn gives a negative sweep: 300 to 30 is 300
        // - 390 = -90. Equal radials give zero.
        sweep = startRadialDegrees >= endRadialDegrees
                    ? startRadialDegrees - endRadialDegrees
                    : startRadialDegrees + fullTurnDegrees - endRadialDegrees;
        break;
    case TurnDirection::Right:
        sweep = startRadialDegrees <= endRadialDegrees
                    ? startRadialDegrees - endRadialDegrees
                    : startRadialDegrees - (endRadialDegrees + fullTurnDegrees);
        break;
    default:
        return std::nullopt;
    }
    // Arc length over radius gives radians. An anticipation of 0.5 NM on a 5 NM radius is 0.1 rad,
    // about 5.73 degrees. That amount moves the sweep toward zero, so 90 becomes about 84.27.
    const double anticipationDegrees = anticipationNm / radiusNm * degreesPerRadian;
    sweep = sweep > 0 ? sweep - anticipationDegrees : sweep + anticipationDegrees;
    // Radial 30 lies at screen angle 420, which is 6720 sixteenths.
    const double start = screenEastOfNorth - startRadialDegrees;
    return SixteenthsArc{static_cast<int>(sixteenthsPerDegree * start),
                         static_cast<int>(sixteenthsPerDegree * sweep)};
}

float holdingPatternScale(double rangeNm) {
    return holdingUnitsAcrossRange / (static_cast<float>(rangeNm) * holdingRangeShare);
}

} // namespace VorlundQ8
