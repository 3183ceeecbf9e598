#include "nd/RoutePathGeometry.h"

#include <cfloat>
#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::TurnDirection;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesPerRadian = 180.0 / pi;
constexpr double wideTurnDegreesFrom = 90.0;
constexpr double wideTurnMargin = 40.0, wideTurnGrowth = 1.4;
constexpr double noTurnDegreesFrom = 270.0;
constexpr int sixteenthsPerDegree = 16;
constexpr double fullTurnDegrees = 360.0;
constexpr double screenEastOfNorth = 450.0; // a compass radial r lies at 450 - r on the screen
constexpr float holdingUnitsAcrossRange = 1.8f, holdingRangeShare = 0.02f;

} // namespace

std::optional<double> turnStartFraction(float legNm, float anticipationNm) {
    const float remaining = legNm - anticipationNm;
    if (!(std::fabs(remaining) > FLT_EPSILON) || !(std::fabs(legNm) > FLT_EPSILON))
        return std::nullopt;
    return static_cast<double>(remaining / legNm);
}

double overflyTurnDegrees(double courseOutRadians, double nextTrackRadians) {
    double course = std::fmod(courseOutRadians, 2 * pi);
    if (course < 0)
        course += 2 * pi;
    double difference = course - nextTrackRadians;
    if (difference < -pi)
        difference += 2 * pi;
    else if (difference > pi)
        difference -= 2 * pi;
    return -difference * degreesPerRadian;
}

double wideTurnDegrees(double turnDegrees) {
    const bool right = turnDegrees > 0;
    const double shifted = right ? turnDegrees + wideTurnMargin : turnDegrees - wideTurnMargin;
    const double grown = turnDegrees + wideTurnGrowth * (right ? turnDegrees - wideTurnDegreesFrom
                                                               : turnDegrees + wideTurnDegreesFrom);
    return std::fabs(shifted) < std::fabs(grown) ? shifted : grown;
}

std::optional<SixteenthsArc> turnArc(double trackDegrees, double turnDegrees, double radiusPixels) {
    if (!(radiusPixels > FLT_EPSILON) || !(std::fabs(turnDegrees) < noTurnDegreesFrom) || !std::isfinite(trackDegrees))
        return std::nullopt;
    // The aircraft starts the turn abeam the centre: left of it in a right turn, right of it in a left one.
    const double startDegrees = turnDegrees > 0 ? 180.0 - trackDegrees : fullTurnDegrees - trackDegrees;
    return SixteenthsArc{static_cast<int>(startDegrees * sixteenthsPerDegree),
                         static_cast<int>(-sixteenthsPerDegree * turnDegrees)};
}

std::optional<SixteenthsArc> arcLegArc(double startRadialDegrees, double endRadialDegrees, TurnDirection direction,
                                       double anticipationNm, double radiusNm) {
    if (!(radiusNm > 0) || !std::isfinite(startRadialDegrees) || !std::isfinite(endRadialDegrees))
        return std::nullopt;
    double sweep;
    switch (direction) {
    case TurnDirection::Left:
        sweep = startRadialDegrees >= endRadialDegrees ? startRadialDegrees - endRadialDegrees
                                                       : startRadialDegrees + fullTurnDegrees - endRadialDegrees;
        break;
    case TurnDirection::Right:
        sweep = startRadialDegrees <= endRadialDegrees ? startRadialDegrees - endRadialDegrees
                                                       : startRadialDegrees - (endRadialDegrees + fullTurnDegrees);
        break;
    default:
        return std::nullopt;
    }
    const double anticipationDegrees = anticipationNm / radiusNm * degreesPerRadian;
    sweep = sweep > 0 ? sweep - anticipationDegrees : sweep + anticipationDegrees;
    const double start = screenEastOfNorth - startRadialDegrees;
    return SixteenthsArc{static_cast<int>(sixteenthsPerDegree * start), static_cast<int>(sixteenthsPerDegree * sweep)};
}

float holdingPatternScale(double rangeNm) {
    return holdingUnitsAcrossRange / (static_cast<float>(rangeNm) * holdingRangeShare);
}

} // namespace VorlundQ8
