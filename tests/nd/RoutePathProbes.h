// Probes of a drawn flight-plan path that do not lean on the display's own drawing: whether a stray
// line runs from a point off towards somewhere, away from everything the path may draw there.
#pragma once

#include "NdGaugeFixture.h"

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"
#include "nd/RouteSymbols.h"

#include <cmath>
#include <vector>

namespace ndtest {

struct ScreenSegment {
    VorlundQ8::ScreenPoint from, to;
};

inline double pixelsFromSegment(const VorlundQ8::ScreenPoint& point, const ScreenSegment& segment) {
    const double dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    const double lengthSquared = dx * dx + dy * dy;
    double share = lengthSquared > 0
                       ? ((point.x - segment.from.x) * dx + (point.y - segment.from.y) * dy) / lengthSquared
                       : 0;
    share = std::fmax(0.0, std::fmin(1.0, share));
    return std::hypot(point.x - (segment.from.x + share * dx), point.y - (segment.from.y + share * dy));
}

// Round a point, where the path may turn: every point within the radius.
struct ScreenDisc {
    VorlundQ8::ScreenPoint centre;
    double radius;
};

struct RayProbe {
    int probed = 0; // points looked at
    int lit = 0;    // of them, with the colour
};

// Points every 4 pixels on the ray from `from` towards `towards`, from 16 pixels out to `farthestPixels`,
// inside `within`, outside the allowed discs and farther than `clearancePixels` from every allowed
// segment (what the path draws there on its own), probed for `colour`.
inline RayProbe probeRay(const standin::Picture& picture, const VorlundQ8::ScreenPoint& from,
                         const VorlundQ8::ScreenPoint& towards, const std::vector<ScreenSegment>& allowed,
                         const std::vector<ScreenDisc>& allowedDiscs, const testkit::PixelBox& within,
                         const Rgba& colour, double farthestPixels = 400, double clearancePixels = 10) {
    RayProbe probe;
    const double length = std::hypot(towards.x - from.x, towards.y - from.y);
    if (!(length > 0))
        return probe;
    for (double out = 16; out <= farthestPixels; out += 4) {
        const VorlundQ8::ScreenPoint at{static_cast<float>(from.x + out * (towards.x - from.x) / length),
                                        static_cast<float>(from.y + out * (towards.y - from.y) / length)};
        if (at.x < within.left + 2 || at.x >= within.right - 2 || at.y < within.bottom + 2 ||
            at.y >= within.top - 2)
            continue;
        bool nearAllowed = false;
        for (const ScreenSegment& segment : allowed)
            nearAllowed = nearAllowed || pixelsFromSegment(at, segment) < clearancePixels;
        for (const ScreenDisc& disc : allowedDiscs)
            nearAllowed = nearAllowed || std::hypot(at.x - disc.centre.x, at.y - disc.centre.y) < disc.radius;
        if (nearAllowed)
            continue;
        ++probe.probed;
        probe.lit += colourNear(picture, at.x, at.y, colour, 1) > 0;
    }
    return probe;
}

// Where the path into `waypoint` runs from: where the turn at the previous one rejoined the leg, or
// the previous waypoint before that turn is known.
inline Corvane::Navigation::LatLonPair pathInFrom(const Corvane::Navigation::Waypoint& previous) {
    const Corvane::Navigation::LatLonPair rejoin(previous.turnEntryLatitude(), previous.turnEntryLongitude());
    return rejoin.distanceTo(Corvane::Navigation::LatLonPair()).get() > 0.05 ? rejoin : previous.position();
}

// Where the turn at `waypoint` begins: on the fix for an overfly, else its anticipation before the
// fix on the path in.
inline Corvane::Navigation::LatLonPair turnBegins(const Corvane::Navigation::Waypoint& waypoint,
                                                  const Corvane::Navigation::Waypoint& previous) {
    const Corvane::Navigation::LatLonPair from = pathInFrom(previous);
    const double pathNm = from.distanceTo(waypoint.position()).get();
    if (waypoint.restriction().overfly_restriction_ || !(pathNm > 0))
        return waypoint.position();
    return Corvane::Navigation::intermediatePoint(
        from, waypoint.position(), (pathNm - waypoint.turnAnticipationDistance().get()) / pathNm);
}

// The middle of the turn at `waypoint` on its circle, from where it begins to where the leg after it
// starts, turning to the side on which its centre lies: of the path in, or where that has no length,
// of the way out to `next`.
inline Corvane::Navigation::LatLonPair turnMiddle(const Corvane::Navigation::Waypoint& waypoint,
                                                  const Corvane::Navigation::Waypoint& previous,
                                                  const Corvane::Navigation::Waypoint& next) {
    using Corvane::Navigation::LatLonPair;
    const LatLonPair centre(waypoint.turnCentreLatitude(), waypoint.turnCentreLongitude());
    const LatLonPair begins = turnBegins(waypoint, previous), ends = waypoint.legStartPoint();
    const LatLonPair join(waypoint.turnEntryLatitude(), waypoint.turnEntryLongitude());
    auto centreOnTheRight = [&](const LatLonPair& from, const LatLonPair& to, const LatLonPair& onCircle) {
        return from.courseTo(to).signedDifference(onCircle.courseTo(centre)).rad() > 0;
    };
    const LatLonPair pathIn = pathInFrom(previous);
    const bool right = pathIn.distanceTo(waypoint.position()).get() >
                               Corvane::Navigation::Waypoint::kShortestLegWithDirectionNm
                           ? centreOnTheRight(pathIn, waypoint.position(), begins)
                       : ends.distanceTo(join).get() > 0.05 ? centreOnTheRight(ends, join, ends)
                                                            : centreOnTheRight(ends, next.position(), ends);
    const double twoPi = 2 * 3.141592653589793;
    const double from = centre.courseTo(begins).rad(), to = centre.courseTo(ends).rad();
    const double sweep = std::fmod((right ? to - from : from - to) + 2 * twoPi, twoPi);
    return Corvane::Navigation::destinationPoint(centre, from + (right ? sweep : -sweep) / 2,
                                                 waypoint.turnRadius());
}

} // namespace ndtest
