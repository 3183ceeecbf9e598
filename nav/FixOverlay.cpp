/*
 * Turns a fix page's predicted altitude or time crossing into a point on the active route, and
 * resets pages or parts of them. Both crossings go through pointOfCrossing, which checks the
 * stored leg against the route as it is now and interpolates along that leg.
 */
#include "nav/FixOverlay.h"

#include "nav/FlightRoute.h"

#include <algorithm>

namespace Corvane::Navigation {

namespace {

LatLonPair pointOfCrossing(const FlightRoute* route, const FixOverlay::PredictedCrossing& crossing) {
    const int leg = crossing.place.leg;
    // A value of -1 (none) or NaN fails the test; leg 0 has no leg before it and would reach index
    // -1, the present position. A stored fraction outside 0..1 is clamped.
    if (route == nullptr || !(crossing.value > 0.0) || leg <= 0 || leg >= static_cast<int>(route->size()))
        return LatLonPair();
    return FixOverlay::pointOnLeg(*route, leg,
                                  std::clamp(static_cast<double>(crossing.place.fraction), 0.0, 1.0));
}

} // namespace

void FixOverlay::clear() {
    for (FixPage& fixPage : pages_)
        fixPage = FixPage{};
}

void FixOverlay::clearFix(int index) {
    FixPage& fixPage = page(index);
    fixPage.fix = Waypoint();
    fixPage.slots = {};
    fixPage.abeam = false;
}

void FixOverlay::clearPredictions(int index) {
    page(index).altitude = PredictedCrossing{};
    page(index).eta = PredictedCrossing{};
}

LatLonPair FixOverlay::etaCrossing(int index, const FlightRoute* route) const {
    return pointOfCrossing(route, page(index).eta);
}

LatLonPair FixOverlay::altitudeCrossing(int index, const FlightRoute* route) const {
    return pointOfCrossing(route, page(index).altitude);
}

LatLonPair FixOverlay::pointOnLeg(const FlightRoute& route, int leg, double fraction) {
    return intermediatePoint(route.waypointAt(leg - 1).position(), route.waypointAt(leg).position(),
                             fraction);
}

} // namespace Corvane::Navigation
