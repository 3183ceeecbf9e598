/*
 * Builds the route's drawn path by asking each leg, from the from-waypoint on, to append its own
 * pieces. The point where one leg ended is passed on as the start of the next. The pieces are kept
 * together with the first error raised.
 */
#include "nav/DrawnPath.h"

#include "nav/FlightRoute.h"

#include <cfloat>
#include <cmath>
#include <exception>

namespace Corvane {
namespace Navigation {

void DrawnPath::clear() {
    pieces_.clear();
    first_error_.reset();
}

void DrawnPath::noteError(const std::string& error) {
    // Later errors are dropped, so only the first one reaches the caller.
    if (!first_error_)
        first_error_ = error;
}

// A leg that fails is left out and the walk goes on; its error is kept for the caller to report once.
void drawnPathOf(const FlightRoute& route, const MagneticVariation& variation, DrawnPath& path) {
    path.clear();
    const std::uint32_t from = route.fromWaypointIndex(), count = route.size();
    std::optional<LatLonPair> reached;
    for (std::uint32_t index = from; index < count; ++index) {
        try {
            DrawnPathStep step;
            step.index = index;
            step.first = index == from;
            step.previous = index > 0 ? &route.waypointAt(static_cast<int>(index) - 1) : nullptr;
            step.next = index + 1 < count ? &route.waypointAt(static_cast<int>(index) + 1) : nullptr;
            // The first leg, and any leg after a leg where the path breaks, get an empty from.
            if (!step.first && step.previous != nullptr && !step.previous->breaksDrawnPath())
                step.from = reached;
            step.variation = &variation;
            reached = route.waypointAt(static_cast<int>(index)).appendDrawnPath(step, path);
        } catch (const std::exception& error) {
            path.noteError(error.what());
        }
    }
}

std::optional<double> turnStartFraction(float legNm, float anticipationNm) {
    const float remaining = legNm - anticipationNm;
    // Example: a 10 NM leg with 2.5 NM of anticipation gives 0.75, while 10 and 10 give none.
    // Because the tests are negated, NaN also gives none.
    if (!(std::fabs(remaining) > FLT_EPSILON) || !(std::fabs(legNm) > FLT_EPSILON))
        return std::nullopt;
    return static_cast<double>(remaining / legNm);
}

} // namespace Navigation
} // namespace Corvane
