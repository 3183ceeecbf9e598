// The flight plan's per-frame life: leg geometry, leg data refresh, pseudo-waypoints and distances.
#include "nav/FlightRoute.h"

#include "nav/Airport.h"
#include "nav/LatLonPair.h"
#include "nav/Runway.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Corvane {
namespace Navigation {

namespace {

// Below this a leg has no direction to place a point along.
constexpr double kShortestLegNm = 1.0e-6;

const units::NauticalMiles kNotAhead(-1.0);

} // namespace

void FlightRoute::updateLegs(const AircraftState& state) {
    if (legs_behind_uncomputed_) {
        legs_behind_uncomputed_ = false;
        computeLegsBehind(state);
    }
    const std::size_t count = wpt_list_.size();
    const std::size_t active = active_waypoint_index_;
    kept_legs_.startFrame(wpt_list_, active, state);
    try {
        bool anyFailure = false;
        // The active leg follows the aircraft: it is visited on every frame, and kept while what its
        // computation reads of the aircraft (the ground speed; where the aircraft is, near the fix) stays.
        const std::size_t visitedFrom = active + 1;
        for (std::size_t from = active; from < count;) {
            const std::size_t i = kept_legs_.nextToVisit(from, visitedFrom);
            if (KeptLegs::checking())
                for (std::size_t passed = from; passed < i; ++passed)
                    kept_legs_.compareNotVisited(passed, wpt_list_[passed], state, &wpt_list_[passed - 1],
                                                 passed + 1 < count ? &wpt_list_[passed + 1] : nullptr);
            if (i >= count)
                break;
            from = i + 1;
            Waypoint& leg = wpt_list_[i];
            Waypoint* previous = i > 0 ? &wpt_list_[i - 1] : nullptr;
            Waypoint* next = i + 1 < count ? &wpt_list_[i + 1] : nullptr;
            std::string failure;
            try {
                // A leg's computation may put the aircraft's altitude into its prediction, or set its length.
                const double altitudeBefore = leg.estimated().altitude_ft_.m_rep;
                const double lengthBefore = leg.legData().distToWptNM.m_rep;
                kept_legs_.computeLeg(i, leg, i == active, state, previous, next);
                const bool altitudeChanged =
                    !bitwise::same(altitudeBefore, leg.estimated().altitude_ft_.m_rep);
                if (altitudeChanged)
                    predictedAltitudeChanged(i);
                if (altitudeChanged || !bitwise::same(lengthBefore, leg.legData().distToWptNM.m_rep))
                    notePredictionInputs();
                continue;
            } catch (const std::exception& error) {
                failure = error.what();
            } catch (...) {
                failure = "unknown error";
            }
            anyFailure = true;
            if (reported_leg_failures_.insert(leg.id() + '\n' + failure).second)
                std::printf("Leg computation failed at %s: %s\n", leg.id().c_str(), failure.c_str());
        }
        // Once every leg computes again, a later failure is news.
        if (!anyFailure)
            reported_leg_failures_.clear();
        refreshRouteData(false);
    } catch (...) {
        kept_legs_.abandonFrame();
        throw;
    }
    kept_legs_.endFrame(wpt_list_);
}

void FlightRoute::computeLegsBehind(const AircraftState& state) {
    const std::size_t count = wpt_list_.size();
    const std::size_t active = std::min<std::size_t>(active_waypoint_index_, count);
    for (std::size_t i = 0; i < active; ++i) {
        Waypoint* previous = i > 0 ? &wpt_list_[i - 1] : nullptr;
        Waypoint* next = i + 1 < count ? &wpt_list_[i + 1] : nullptr;
        try {
            wpt_list_[i].computeLeg(false, &state, previous, next);
        } catch (...) {
            // A leg behind the aircraft that cannot be computed keeps what it has: nothing flies it.
        }
    }
    // Courses and lengths kept from earlier refreshes are measured again only where a fix moved.
    refreshLegData(0, &kept_legs_);
    kept_legs_.edited();
}

void FlightRoute::updateLegData(int) {
    kept_legs_.edited();
    noteEdit();
    if (edit_under_way_.refreshHolds > 0) {
        edit_under_way_.refreshOwedFrom =
            std::min(edit_under_way_.refreshOwedFrom, static_cast<std::size_t>(firstRefreshedLeg()));
        return;
    }
    refreshRouteData(true);
}

void FlightRoute::holdRefresh() {
    ++edit_under_way_.refreshHolds;
}

void FlightRoute::releaseRefresh() noexcept {
    if (--edit_under_way_.refreshHolds > 0)
        return;
    const std::size_t first = edit_under_way_.refreshOwedFrom;
    edit_under_way_.refreshOwedFrom = EditUnderWay::noRefreshOwed;
    if (first == EditUnderWay::noRefreshOwed)
        return;
    try {
        refreshOwed(first);
    } catch (...) {
        // Out of memory: the next frame refreshes every leg.
        kept_legs_.edited();
    }
}

int FlightRoute::firstRefreshedLeg() const {
    const unsigned count = size();
    return active_waypoint_index_ > 0 && active_waypoint_index_ < count
               ? static_cast<int>(active_waypoint_index_) - 1
               : 0;
}

void FlightRoute::refreshOwed(std::size_t first) {
    const std::optional<ActiveLegClock> clock = activeLegClock();
    const ActiveLegClock* clockOrNull = clock ? &*clock : nullptr;
    // The refresh gives every leg its track; then each leg whose turn read the next leg's track before the
    // refresh turns onto its new one.
    std::vector<double> tracksBefore;
    tracksBefore.reserve(wpt_list_.size());
    for (const Waypoint& leg : wpt_list_)
        tracksBefore.push_back(leg.legData().trkToWpt.rad());
    refreshLegData(static_cast<int>(first), &kept_legs_, clockOrNull);
    settleTurnAngles();
    refreshTurnsOntoChangedTracks(static_cast<int>(first), tracksBefore, &kept_legs_);
    settleTurnAngles();
    kept_legs_.refreshViaToList(true, active_waypoint_index_, size(), icao_list_,
                                [this] { buildViaToList(); });
    placeVerticalPoints();
}

std::optional<Route::ActiveLegClock> FlightRoute::activeLegClock() const {
    const std::size_t active = active_waypoint_index_;
    if (!flown_now_ || ppos_ == nullptr || active == 0 || active >= size())
        return std::nullopt;
    ActiveLegClock clock;
    clock.index = active;
    clock.time = ppos_->actual().overfly_time_;
    clock.fuelUsed = ppos_->actual().cummulative_fuel_consumed_;
    clock.toGoNm = distanceToActiveWaypoint().m_rep;
    clock.wholeLegAhead = active_leg_from_aircraft_;
    return clock;
}

void FlightRoute::refreshRouteData(bool edited) {
    const unsigned count = size();
    const int first = firstRefreshedLeg();
    const std::optional<ActiveLegClock> clock = activeLegClock();
    const ActiveLegClock* clockOrNull = clock ? &*clock : nullptr;
    if (!kept_legs_.refreshesEveryLeg() && KeptLegs::checking()) {
        // The leg data and the predicted times and fuel as a refresh of every leg gives them, compared
        // with what this one leaves.
        std::vector<Waypoint::LegData> before, kept;
        std::vector<Metadata> predictedBefore, predictedKept;
        for (const Waypoint& leg : wpt_list_) {
            before.push_back(leg.legData());
            predictedBefore.push_back(leg.estimated());
        }
        refreshLegData(first, &kept_legs_, clockOrNull);
        settleTurnAngles();
        for (std::size_t i = 0; i < count; ++i) {
            kept.push_back(wpt_list_[i].legData());
            predictedKept.push_back(wpt_list_[i].estimated());
            wpt_list_[i].setLegData(before[i]);
            wpt_list_[i].setEstimated(predictedBefore[i]);
        }
        refreshLegData(first, nullptr, clockOrNull);
        settleTurnAngles(true);
        KeptLegs::compareLegData(wpt_list_, kept);
        KeptLegs::compareTimes(wpt_list_, predictedKept);
        for (std::size_t i = 0; i < count; ++i) {
            wpt_list_[i].setLegData(kept[i]);
            wpt_list_[i].setEstimated(predictedKept[i]);
        }
    } else {
        refreshLegData(first, &kept_legs_, clockOrNull);
        settleTurnAngles();
    }
    kept_legs_.refreshViaToList(edited, active_waypoint_index_, count, icao_list_,
                                [this] { buildViaToList(); });
    placeVerticalPoints();
}

void FlightRoute::settleTurnAngles(bool everyLeg) {
    const std::size_t count = wpt_list_.size();
    if (count > 0)
        wpt_list_[0].setLegData(
            withField(wpt_list_[0].legData(), &Waypoint::LegData::trkAngleDiff, Geometry::Angle<0>(0.0)));
    const int originAt = originIndex();
    // No turn is drawn or anticipated at a runway, nor at the fix after a discontinuity: the way into it is
    // not known.
    const auto settle = [&](std::size_t i) {
        Waypoint& leg = wpt_list_[i];
        if ((originAt >= 0 && i >= static_cast<std::size_t>(originAt) && leg.asRunway() != nullptr) ||
            (i > 0 && wpt_list_[i - 1].role() == WaypointRole::Discontinuity))
            leg.setLegData(
                withField(leg.legData(), &Waypoint::LegData::trkAngleDiff, Geometry::Angle<0>(0.0)));
    };
    if (everyLeg || kept_legs_.refreshesEveryLeg()) {
        for (std::size_t i = 0; i < count; ++i)
            settle(i);
    } else {
        for (std::uint32_t i : kept_legs_.touched())
            settle(i);
    }
}

void FlightRoute::placeVerticalPoints() {
    // 64-bit sums, so that no index plus one wraps round.
    const std::uint64_t count = size();
    const std::uint64_t climb = vertical_points_[VerticalPointKind::TopOfClimb].index;
    for (const VerticalPointStyle& style : kVerticalPointStyles) {
        const VerticalPointInfo& point = vertical_points_[style.kind];
        const std::uint64_t at = point.index;
        // A step where the climb ends is the top of climb's: its mark stays where it was.
        if (at == 0 || (style.kind == VerticalPointKind::StepClimb && at == climb))
            continue;
        if (style.beforeWaypoint) {
            if (at < count)
                placePseudoWaypoint(style.kind, point.index,
                                    wpt_list_[at].legData().distToWptNM.m_rep - point.distance.m_rep);
        } else if (at + 1 < count) {
            placePseudoWaypoint(style.kind, point.index + 1, point.distance.m_rep);
        }
    }
}

void FlightRoute::placePseudoWaypoint(VerticalPointKind kind, std::uint32_t legEndIndex,
                                      double distanceFromStart) {
    const std::size_t which = static_cast<std::size_t>(kind);
    Waypoint& pseudo = vertical_point_marks_[which];
    const char* ident = kVerticalPointStyles[which].ident;
    const Waypoint& legEnd = wpt_list_[legEndIndex];
    const PseudoWaypointPlace place{wpt_list_[legEndIndex - 1].drawnPathStart(), legEnd.position(),
                                    legEnd.legData().distToWptNM.m_rep, distanceFromStart};
    if (kept_legs_.keepsPseudoWaypoint(which, pseudo, place)) {
        if (KeptLegs::checking()) {
            Waypoint placed = pseudo;
            placePseudoWaypointAt(placed, ident, place);
            KeptLegs::comparePseudoWaypoint(placed, pseudo);
        }
        return;
    }
    placePseudoWaypointAt(pseudo, ident, place);
    kept_legs_.placedPseudoWaypoint(which, pseudo, place);
}

// The leg's length runs from fix to fix and the route meets the point that far short of the leg's end;
// the line drawn starts where the turn before it ends, which may cut off the leg's start. So the point
// lies its distance to go before the end, and at the turn's end when the turn covers it.
void FlightRoute::placePseudoWaypointAt(Waypoint& pseudo, const char* ident,
                                        const PseudoWaypointPlace& place) {
    // A leg of no length has no point on it: the previous position stays.
    const double lineNm = place.start.distanceTo(place.end).m_rep;
    if (!(place.legLengthNm > kShortestLegNm) || !(lineNm > kShortestLegNm))
        return;
    const double beforeEndNm = place.legLengthNm - place.distanceFromStartNm;
    const double fraction = std::clamp(1.0 - beforeEndNm / lineNm, 0.0, 1.0);
    if (!std::isfinite(fraction))
        return;
    pseudo = createWaypoint(intermediatePoint(place.start, place.end, fraction), ident);
}

units::NauticalMiles FlightRoute::distanceToActiveWaypoint() const {
    const Waypoint* active = activeWaypoint();
    if (active == nullptr || ppos_ == nullptr)
        return units::NauticalMiles(0.0);
    return ppos_->distanceTo(*active);
}

units::NauticalMiles FlightRoute::distanceToGo(std::uint32_t index) const {
    units::NauticalMiles total = distanceToActiveWaypoint();
    for (std::uint64_t i = std::uint64_t(active_waypoint_index_) + 1; i <= index && i < wpt_list_.size(); ++i)
        total += wpt_list_[i].legData().distToWptNM;
    return total;
}

units::NauticalMiles FlightRoute::distanceToDestination() const {
    const int destinationAt = destinationIndex();
    return distanceToGo(destinationAt < 0 ? std::numeric_limits<std::uint32_t>::max()
                                          : static_cast<std::uint32_t>(destinationAt));
}

units::NauticalMiles FlightRoute::distanceToTopOfClimb() const {
    const std::uint32_t after = vertical_points_[VerticalPointKind::TopOfClimb].index;
    const units::NauticalMiles distance = vertical_points_[VerticalPointKind::TopOfClimb].distance;
    if (after != 0 && active_waypoint_index_ <= after)
        return distanceToGo(after) + distance;
    // On the active leg: what is left of the distance after the part of the leg already flown.
    if (std::uint64_t(active_waypoint_index_) == std::uint64_t(after) + 1) {
        const Waypoint* active = activeWaypoint();
        const units::NauticalMiles legLength =
            active != nullptr ? active->legData().distToWptNM : units::NauticalMiles(0.0);
        const units::NauticalMiles left = distance - (legLength - distanceToActiveWaypoint());
        return left.m_rep > 0.0 ? left : units::NauticalMiles(0.0);
    }
    return kNotAhead;
}

units::NauticalMiles FlightRoute::distanceToTopOfDescent() const {
    const std::uint32_t before = vertical_points_[VerticalPointKind::TopOfDescent].index;
    const units::NauticalMiles distance = vertical_points_[VerticalPointKind::TopOfDescent].distance;
    if (before == 0)
        return kNotAhead;
    if (active_waypoint_index_ <= before - 1)
        return distanceToGo(before) - distance;
    // Goes below 0 once the point is behind on the active leg.
    if (active_waypoint_index_ == before)
        return distanceToActiveWaypoint() - distance;
    return kNotAhead;
}

units::NauticalMiles FlightRoute::distanceToStepClimb() const {
    return distanceToPointAfter(vertical_points_[VerticalPointKind::StepClimb]);
}

units::NauticalMiles FlightRoute::distanceToPointAfter(const VerticalPointInfo& point) const {
    if (point.index != 0 && active_waypoint_index_ <= point.index)
        return distanceToGo(point.index) + point.distance;
    return kNotAhead;
}

} // namespace Navigation
} // namespace Corvane
