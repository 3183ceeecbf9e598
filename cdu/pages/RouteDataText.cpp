/*
 * Turns one waypoint's constraints and predictions into the short texts of a LEGS or HOLD line.
 * verticalReferencesOf copies the performance model's crossover and transition altitudes and its
 * failure flag once, and speedPiece and altitudePiece then read only that copy. Each piece checks
 * in the same order: a constraint first, shown large; then a failed prediction pass, shown as
 * dashes; then the prediction itself. Every number goes through truncated and format, so no value
 * can overflow an int or the text buffer.
 */
#include "cdu/pages/RouteDataText.h"

#include "perf/model/FMSPerformance.h"

#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::Waypoint;

namespace {

// The altitude at or below which a predicted speed stays in knots, whatever the crossover
// altitude.
constexpr double machAbove10000Ft = 10000.0;
// Predicted speeds under this show "---/" rather than a number.
constexpr double lowestSpeedShownKt = 100.0;
constexpr float lowestMachShown = 0.1f;

// The pattern must take exactly one int; snprintf cuts any longer result to the 32-byte buffer and
// still ends it with a null.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Truncated toward zero, within what an int holds: shown numbers never overflow.
int truncated(double value) {
    // NaN and infinities show as 0 rather than reaching the cast.
    if (!std::isfinite(value))
        return 0;
    // Clamping to ±1e9 keeps the cast within int, so 1e12 becomes 1000000000.
    return static_cast<int>(std::trunc(std::fmax(-1e9, std::fmin(1e9, value))));
}

// Flight levels are hundreds of feet in three digits (35000 gives "FL350", 4500 gives "FL045");
// feet are right-aligned five wide (8000 gives " 8000").
std::string altitudeNumber(double altitudeFt, bool flightLevel, bool known) {
    if (flightLevel)
        return "FL" + (known ? format("%03d", truncated(altitudeFt / 100.0)) : std::string("---"));
    return known ? format("%5d", truncated(altitudeFt)) : std::string("-----");
}

} // namespace

// The values are taken at the time of the call; later pieces do not see newer values from the
// model.
VerticalReferences verticalReferencesOf(const FMSPerformance& performance) {
    VerticalReferences references;
    references.climb_crossover_alt_ft = performance.climbCrossoverAltitudeFt();
    references.descent_crossover_alt_ft = performance.descentCrossoverAltitudeFt();
    references.transition_altitude_ft = performance.transitionAltitudeFt();
    references.transition_level_ft = performance.transitionLevelFt();
    references.predictions_failed = performance.predictionPassFailed();
    return references;
}

RouteDataPiece speedPiece(const Waypoint& waypoint, bool beforeTopOfDescent,
                          const VerticalReferences& references) {
    // Zero means no speed constraint; a constraint is shown even when the predictions failed, so
    // 250.7 kt gives "250/" in large text.
    const double constraintKt = waypoint.restriction().speed_restriction_kts_.m_rep;
    if (constraintKt != 0.0)
        return {format("%3d", truncated(constraintKt)) + "/", true};
    if (references.predictions_failed)
        return {"---/", false};
    const double altitudeFt = waypoint.estimated().altitude_ft_.m_rep;
    const double crossoverFt =
        beforeTopOfDescent ? references.climb_crossover_alt_ft : references.descent_crossover_alt_ft;
    // Both limits must be passed: at 31000 ft with a crossover of 28000 ft the Mach is shown, and
    // at 9000 ft the speed in knots is always shown.
    if (altitudeFt > machAbove10000Ft && altitudeFt > crossoverFt) {
        const float mach = waypoint.estimated().mach_;
        // In float, so that a Mach of 0.82 stored as a float shows 820 and not 819.
        return {mach < lowestMachShown ? "---/" : "." + format("%03d", truncated(mach * 1000.0f)) + "/",
                false};
    }
    // For example, 280.9 kt gives "280/", and 95 kt gives "---/".
    const double speedKt = waypoint.estimated().speed_kts_.m_rep;
    return {speedKt < lowestSpeedShownKt ? "---/" : format("%3d", truncated(speedKt)) + "/", false};
}

RouteDataPiece altitudePiece(const Waypoint& waypoint, bool beforeTopOfDescent,
                             const VerticalReferences& references) {
    // The side of the top of descent chooses the limit: the transition altitude in the climb, the
    // transition level in the descent.
    const double transitionFt =
        beforeTopOfDescent ? references.transition_altitude_ft : references.transition_level_ft;
    const double constraintFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
    if (constraintFt != 0.0) {
        const AltitudeRestriction type = waypoint.restriction().altitude_restriction_type_;
        // Any other restriction type gets a blank, so 35000 at or above with a transition of 18000
        // gives "FL350A", and 12000 at or below gives "12000B".
        const char* suffix = type == AltitudeRestriction::AtOrAbove   ? "A"
                             : type == AltitudeRestriction::AtOrBelow ? "B"
                                                                      : " ";
        return {altitudeNumber(constraintFt, constraintFt > transitionFt, true) + suffix, true};
    }
    if (references.predictions_failed)
        return {altitudeNumber(0.0, false, false) + " ", false};
    const double predictedFt = waypoint.estimated().altitude_ft_.m_rep;
    // A predicted altitude of 0 or less counts as unknown and gives "----- ".
    return {altitudeNumber(predictedFt, predictedFt > transitionFt, predictedFt > 0.0) + " ", false};
}

std::string timeOfDayText(double hours) {
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(hours > 0.0) || !std::isfinite(hours))
        return "----";
    // For 25.5 hours, the hours are floor 25 mod 24, which is 1. The minutes are trunc(1530) mod
    // 60, which is 30. Together these give 130, printed as "0130".
    const int wholeHours = truncated(std::fmod(std::floor(hours), 24.0));
    const int minutes = truncated(std::fmod(std::trunc(hours * 60.0), 60.0));
    return format("%04d", wholeHours * 100 + minutes);
}

} // namespace VorlundQ8
