// How the simulator's autopilot flies a course: the track it steers from the course and the deviation
// the plugin publishes, and how it rolls and turns onto a track. The runner's flight model and the test
// kit's scripted aircraft both fly by these rules, so that guidance proven in the tests flies the same
// way in the runner. Degrees, knots and seconds; no wind, so heading and track agree.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace standin {
namespace steering {

// Intercept angle per dot of deviation (a negative deviation lies right of the course) and its limit.
constexpr double interceptDegreesPerDot = 10.0;
constexpr double largestInterceptDegrees = 30.0;
// Bank asked per degree of track still to turn: the turn ends without overshoot.
constexpr double bankPerDegreeToTurn = 2.5;
constexpr double rollRateDegreesPerSecond = 5.0;
constexpr double defaultBankLimitDegrees = 25.0;

constexpr double gravityMetresPerSecond2 = 9.80665;
constexpr double metresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

// Into [0, 360) and into [-180, 180].
inline double wrap360(double degrees) {
    return degrees - 360.0 * std::floor(degrees / 360.0);
}
inline double wrap180(double degrees) {
    return std::remainder(degrees, 360.0);
}

// The true track to hold on a course (true degrees) with the deviation shown in dots.
inline double trackForCourse(double courseDegrees, double deviationDots) {
    const double intercept =
        std::clamp(interceptDegreesPerDot * deviationDots, -largestInterceptDegrees, largestInterceptDegrees);
    return wrap360(courseDegrees + intercept);
}

// The bank (right wing down positive) that turns from `trackDegrees` onto `wantedTrackDegrees`, the
// shorter way, within the limit.
inline double bankForTrack(double wantedTrackDegrees, double trackDegrees, double bankLimitDegrees) {
    return std::clamp(bankPerDegreeToTurn * wrap180(wantedTrackDegrees - trackDegrees), -bankLimitDegrees,
                      bankLimitDegrees);
}

// The bank after rolling toward `wantedBankDegrees` for `seconds`.
inline double rollToward(double bankDegrees, double wantedBankDegrees, double seconds) {
    const double step = rollRateDegreesPerSecond * seconds;
    return bankDegrees + std::clamp(wantedBankDegrees - bankDegrees, -step, step);
}

// Degrees turned in `seconds` at this bank and true airspeed; with a wanted track, never past it.
inline double trackChange(double bankDegrees, double trueAirspeedKt, double seconds, double trackDegrees,
                          std::optional<double> wantedTrackDegrees) {
    const double speed = std::max(trueAirspeedKt, 1.0) * metresPerSecondPerKnot;
    double turned = gravityMetresPerSecond2 * std::tan(bankDegrees * radiansPerDegree) / speed * seconds /
                    radiansPerDegree;
    if (wantedTrackDegrees) {
        const double left = wrap180(*wantedTrackDegrees - trackDegrees);
        if ((left >= 0.0 && turned > left) || (left <= 0.0 && turned < left))
            turned = left;
    }
    return turned;
}

} // namespace steering
} // namespace standin
