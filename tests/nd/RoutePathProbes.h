// Probes of a drawn flight-plan path that do not lean on the display's own drawing: whether a stray
// line runs from a point off towards somewhere, away from everything the path may draw there.
#pragma once

#include "NdGaugeFixture.h"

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
    double share = lengthSquared > 0 ? ((point.x - segment.from.x) * dx + (point.y - segment.from.y) * dy) / lengthSquared : 0;
    share = std::fmax(0.0, std::fmin(1.0, share));
    return std::hypot(point.x - (segment.from.x + share * dx), point.y - (segment.from.y + share * dy));
}

struct RayProbe {
    int probed = 0; // points looked at
    int lit = 0;    // of them, with the colour
};

// Points every 4 pixels on the ray from `from` towards `towards`, from 16 pixels out to `farthestPixels`,
// inside `within` and farther than `clearancePixels` from every allowed segment (what the path draws
// there on its own), probed for `colour`.
inline RayProbe probeRay(const standin::Picture& picture, const VorlundQ8::ScreenPoint& from,
                         const VorlundQ8::ScreenPoint& towards, const std::vector<ScreenSegment>& allowed,
                         const testkit::PixelBox& within, const Rgba& colour, double farthestPixels = 400,
                         double clearancePixels = 10) {
    RayProbe probe;
    const double length = std::hypot(towards.x - from.x, towards.y - from.y);
    if (!(length > 0))
        return probe;
    for (double out = 16; out <= farthestPixels; out += 4) {
        const VorlundQ8::ScreenPoint at{static_cast<float>(from.x + out * (towards.x - from.x) / length),
                                        static_cast<float>(from.y + out * (towards.y - from.y) / length)};
        if (at.x < within.left + 2 || at.x >= within.right - 2 || at.y < within.bottom + 2 || at.y >= within.top - 2)
            continue;
        bool nearAllowed = false;
        for (const ScreenSegment& segment : allowed)
            nearAllowed = nearAllowed || pixelsFromSegment(at, segment) < clearancePixels;
        if (nearAllowed)
            continue;
        ++probe.probed;
        probe.lit += colourNear(picture, at.x, at.y, colour, 1) > 0;
    }
    return probe;
}

} // namespace ndtest
