// The FIX INFO page's searches on the active route: radial and distance crossings, the abeam point,
// and the points where the predictions reach an altitude or a time.
#include "cdu/pages/PageFix.h"

#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::FixOverlay;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

namespace {

constexpr int kStepsPerLeg = 100;
constexpr double kShortestLegNm = 0.01;
constexpr double kHoursPerDay = 24.0;

struct LegPosition {
    int leg;
    double fraction;
};

// The first point, from the active leg on and in steps of 1 % of a leg, at which `side` changes its
// sign: the step just past the line. Side values are signed differences from the line; for bearings
// they are wrapped into half a turn either way, and a change of sign by a jump of about half a turn
// is the opposite direction, no crossing.
template <class Side>
std::optional<LegPosition> firstSideChange(const FlightRoute& route, Side side, bool angular) {
    for (int leg = std::max(static_cast<int>(route.activeWaypointIndex()), 1);
         leg < static_cast<int>(route.size()); ++leg) {
        if (!PageFix::isSearchableLeg(route, leg))
            continue;
        double previous = side(route.waypointAt(leg - 1).position());
        for (int step = 1; step <= kStepsPerLeg; ++step) {
            const double fraction = static_cast<double>(step) / kStepsPerLeg;
            const double current = side(FixOverlay::pointOnLeg(route, leg, fraction));
            if ((previous < 0.0) != (current < 0.0) && (!angular || std::fabs(current - previous) < 180.0))
                return LegPosition{leg, fraction};
            previous = current;
        }
    }
    return std::nullopt;
}

// (value - low) / (high - low) within the leg; 0 for a leg that does not change the value.
double fractionBetween(double value, double low, double high) {
    const double change = high - low;
    if (change == 0.0)
        return 0.0;
    return std::clamp(std::fabs((value - low) / change), 0.0, 1.0);
}

// The first searchable leg from the active one on whose end `reached` accepts.
template <class Reached> int firstLegReaching(const FlightRoute& route, Reached reached) {
    for (int leg = std::max(static_cast<int>(route.activeWaypointIndex()), 1);
         leg < static_cast<int>(route.size()); ++leg)
        if (PageFix::isSearchableLeg(route, leg) && reached(route.waypointAt(leg)))
            return leg;
    return -1;
}

} // namespace

bool PageFix::isSearchableLeg(const FlightRoute& route, int leg) {
    if (leg <= 0 || leg >= static_cast<int>(route.size()))
        return false;
    const Waypoint& from = route.waypointAt(leg - 1);
    const Waypoint& to = route.waypointAt(leg);
    return from.role() != WaypointRole::Discontinuity && to.role() != WaypointRole::Discontinuity &&
           from.distanceTo(to).get() > kShortestLegNm;
}

void PageFix::storeCrossing(int slot, const char* ident, int leg, double fraction) {
    const FlightRoute* route = plans().activeRouteOrNull();
    overlay_.page(page_).slots[slot].crossing =
        Corvane::Navigation::createWaypoint(FixOverlay::pointOnLeg(*route, leg, fraction), ident);
    overlay_.page(page_).slots[slot].place.leg = leg;
    overlay_.page(page_).slots[slot].place.fraction = static_cast<float>(fraction);
}

void PageFix::findRadialCrossing(double radialDegrees, int slot) {
    overlay_.clearSlot(page_, slot);
    overlay_.page(page_).slots[slot].radialDegrees = static_cast<int>(radialDegrees);
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr)
        return;
    // Bearings are compared as signed differences from the radial, so that a route crossing north
    // is no crossing of every radial.
    const auto side = [&](const LatLonPair& position) {
        return std::remainder(magneticBearingFromFix(position) - radialDegrees, 360.0);
    };
    if (const std::optional<LegPosition> found = firstSideChange(*route, side, true))
        storeCrossing(slot, "F11", found->leg, found->fraction);
}

void PageFix::findDistanceCrossing(double distanceNm, int slot) {
    overlay_.clearSlot(page_, slot);
    overlay_.page(page_).slots[slot].distanceNm = static_cast<float>(distanceNm);
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr)
        return;
    const Waypoint& fix = overlay_.page(page_).fix;
    const auto side = [&](const LatLonPair& position) { return fix.distanceTo(position).get() - distanceNm; };
    if (const std::optional<LegPosition> found = firstSideChange(*route, side, false))
        storeCrossing(slot, "F11", found->leg, found->fraction);
}

// The last point, walking from the route waypoint nearest to the fix towards the next one, while
// the distance to the fix still decreases.
void PageFix::findAbeamPoint() {
    overlay_.clearSlot(page_, kAbeamSlot);
    overlay_.page(page_).abeam = false;
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr)
        return;
    const Waypoint& fix = overlay_.page(page_).fix;
    std::optional<int> nearest;
    double nearestNm = 40000.0;
    for (int index = static_cast<int>(route->activeWaypointIndex()); index < static_cast<int>(route->size());
         ++index) {
        const Waypoint& waypoint = route->waypointAt(index);
        if (waypoint.role() == WaypointRole::Discontinuity)
            continue;
        const double distance = fix.distanceTo(waypoint).get();
        if (distance < nearestNm) {
            nearestNm = distance;
            nearest = index;
        }
    }
    if (!nearest || !isSearchableLeg(*route, *nearest + 1))
        return;
    const int leg = *nearest + 1;
    double best = 10000.0;
    for (int step = 0; step < kStepsPerLeg; ++step) {
        const double fraction = static_cast<double>(step) / kStepsPerLeg;
        const LatLonPair point = FixOverlay::pointOnLeg(*route, leg, fraction);
        const double distance = fix.distanceTo(point).get();
        if (!(distance < best))
            break;
        best = distance;
        storeCrossing(kAbeamSlot, "F14", leg, fraction);
        overlay_.page(page_).slots[kAbeamSlot].radialDegrees =
            static_cast<int>(fix.courseTo(point).degrees());
        overlay_.page(page_).slots[kAbeamSlot].distanceNm = static_cast<float>(best);
        overlay_.page(page_).abeam = true;
    }
}

void PageFix::findAltitudeCrossing(double altitudeFt) {
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr || !predictionsUsable())
        return;
    const auto altitudeAt = [](const Waypoint& waypoint) { return waypoint.estimated().altitude_ft_.get(); };
    const bool climbing =
        altitudeFt > altitudeAt(route->waypointAt(static_cast<int>(route->fromWaypointIndex())));
    const int leg = firstLegReaching(*route, [&](const Waypoint& end) {
        return climbing ? altitudeFt < altitudeAt(end) : altitudeFt >= altitudeAt(end);
    });
    overlay_.page(page_).altitude = {};
    if (leg < 0)
        return;
    overlay_.page(page_).altitude.place.leg = leg;
    overlay_.page(page_).altitude.value = altitudeFt;
    overlay_.page(page_).altitude.place.fraction = static_cast<float>(fractionBetween(
        altitudeFt, altitudeAt(route->waypointAt(leg - 1)), altitudeAt(route->waypointAt(leg))));
}

void PageFix::findEtaCrossing(double hours) {
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr || !predictionsUsable())
        return;
    const auto timeAt = [](const Waypoint& waypoint) { return waypoint.estimated().overfly_time_.get(); };
    // Predicted times run on past midnight (25.5 is 0130 the next day): the time of day entered is
    // the first such time from the leg being flown on, never one of the day before.
    const double start = timeAt(route->waypointAt(static_cast<int>(route->fromWaypointIndex())));
    const double target =
        start > 0.0 ? start + Corvane::Geometry::floorMod(hours - start, kHoursPerDay) : hours;
    const int leg = firstLegReaching(*route, [&](const Waypoint& end) { return target < timeAt(end); });
    overlay_.page(page_).eta = {};
    if (leg < 0)
        return;
    const double legStart = timeAt(route->waypointAt(leg - 1));
    const double legEnd = timeAt(route->waypointAt(leg));
    overlay_.page(page_).eta.place.leg = leg;
    overlay_.page(page_).eta.value = hours;
    overlay_.page(page_).eta.place.fraction = static_cast<float>(fractionBetween(target, legStart, legEnd));
}

bool PageFix::predictionsUsable() const {
    const FMSPerformance* model = performance();
    return model != nullptr && model->predictionsValid(plans().activeRouteOrNull());
}

} // namespace VorlundQ8
