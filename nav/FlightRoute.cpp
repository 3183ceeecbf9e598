/*
 * Keeps a route's ordered waypoints and the indexes into them (active, shown, marked leg, refresh
 * owed), which move with every insertion or deletion. Edits run inside OneEdit: the outermost one
 * snapshots the route and puts it back if an exception leaves the edit, and each one holds refresh
 * until it ends. Index -1 reaches the present-position waypoint, held but not owned. Predictions
 * go out as a plain set and come back through publishPredictions.
 */
#include "nav/FlightRoute.h"

#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

namespace Corvane {
namespace Navigation {

namespace {
const char kActiveIndexError[] = "Active waypoint index beyond list of waypoints.";
} // namespace

FlightRoute::FlightRoute(Waypoint* presentPosition, MagneticVariation* magneticVariation)
    : ppos_(presentPosition), magnetic_variation_(magneticVariation) {}

FlightRoute::FlightRoute(const FlightRoute& other) = default;

FlightRoute& FlightRoute::operator=(const FlightRoute& other) = default;

FlightRoute::~FlightRoute() = default;

// The count of exceptions in flight at entry lets the destructor tell an exception thrown inside
// the edit from one already unwinding when the edit began.
FlightRoute::OneEdit::OneEdit(FlightRoute& route) : route_(route), exceptions_(std::uncaught_exceptions()) {
    // Only the outermost edit snapshots the route; nested ones only hold refresh. An existing
    // rollback copy is assigned over rather than allocated again.
    if (!route.edit_under_way_.open) {
        std::unique_ptr<FlightRoute>& copy = route.rollback_copy_.route;
        if (copy)
            *copy = route;
        else
            copy = std::make_unique<FlightRoute>(route);
        before_ = copy.get();
        route.edit_under_way_.open = true;
    }
    route.holdRefresh();
}

FlightRoute::OneEdit::~OneEdit() {
    if (before_) {
        route_.edit_under_way_.open = false;
        // Entered with 0 exceptions in flight and left with 1, the edit threw and the route goes
        // back to its snapshot.
        if (std::uncaught_exceptions() > exceptions_) {
            try {
                route_ = *before_;
                // The route is as it was, leg data included.
                route_.edit_under_way_.refreshOwedFrom = EditUnderWay::noRefreshOwed;
                route_.kept_legs_.edited();
                route_.noteEdit();
            } catch (...) {
                // Out of memory while unwinding: the route stays as the edit left it.
            }
        }
    }
    route_.releaseRefresh();
}

FlightRoute* FlightRoute::clone() const {
    return new FlightRoute(*this);
}

const Waypoint& FlightRoute::waypointAt(int index) const {
    return const_cast<FlightRoute*>(this)->editableAt(index);
}

// Indexes 0 to size-1 reach the list and -1 the present position when one is set; any other index,
// above the list or below -1, throws.
Waypoint& FlightRoute::editableAt(int index) {
    if (index >= 0 && static_cast<unsigned>(index) < size())
        return wpt_list_[static_cast<std::size_t>(index)];
    if (index == -1 && ppos_ != nullptr)
        return *ppos_;
    throw std::runtime_error("Negative index requested and no PPOS set");
}

// A leg put in or taken out behind the active one leaves the leg flown active, and the refresh owed
// starting before the same leg. A leg put in at the active index is flown to.
void FlightRoute::waypointsInserted(std::size_t position, std::size_t count) {
    kept_legs_.inserted(position, count, size() - count);
    const auto follow = [&](std::uint32_t& index) { index += static_cast<std::uint32_t>(count); };
    // Strictly before: with active 3, two put in at 1 make it 5; put in at 3, it stays 3 and the
    // new waypoint is flown to.
    if (position < active_waypoint_index_)
        follow(active_waypoint_index_);
    // The marked leg moves also when the insertion is at its own index, so it stays on the same
    // waypoint.
    if (marked_leg_ && position <= *marked_leg_)
        follow(*marked_leg_);
    // The points are counted from waypoints that moved: none is on the route until the next pass.
    vertical_points_.forgetIndexes();
}

void FlightRoute::deletingWaypoints(const std::vector<bool>& doomed) {
    kept_legs_.erased(doomed);
    std::size_t& owedFrom = edit_under_way_.refreshOwedFrom;
    std::size_t activeBefore = 0, owedBefore = 0, markedBefore = 0, remaining = 0;
    // Each index is lowered by the doomed entries strictly before it: active 4 with 1 and 4 doomed
    // counts only 1, giving 3, the waypoint that followed the deleted active one.
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        if (!doomed[i]) {
            ++remaining;
            continue;
        }
        activeBefore += i < active_waypoint_index_ ? 1 : 0;
        owedBefore += owedFrom != EditUnderWay::noRefreshOwed && i < owedFrom ? 1 : 0;
        markedBefore += marked_leg_ && i < *marked_leg_ ? 1 : 0;
    }
    active_waypoint_index_ -= static_cast<std::uint32_t>(activeBefore);
    if (owedFrom != EditUnderWay::noRefreshOwed)
        owedFrom -= owedBefore;
    // A mark on a deleted waypoint is dropped rather than moved.
    if (marked_leg_)
        marked_leg_ =
            *marked_leg_ < doomed.size() && doomed[*marked_leg_]
                ? std::nullopt
                : std::optional<std::uint32_t>(*marked_leg_ - static_cast<std::uint32_t>(markedBefore));
    // The active and shown indexes are clamped to the last remaining waypoint, or to 0 when none
    // remains.
    const std::uint32_t last = remaining == 0 ? 0 : static_cast<std::uint32_t>(remaining - 1);
    active_waypoint_index_ = std::min(active_waypoint_index_, last);
    show_index_ = std::min(show_index_, last);
    vertical_points_.forgetIndexes();
}

void FlightRoute::clear() {
    // One edit for the whole clear: should it throw, the route comes back whole.
    const OneEdit edit(*this);
    for (std::string* ident : {&adep_id_, &ades_id_, &sid_id_, &sid_trans_id_, &star_id_, &star_trans_id_,
                               &approach_id_, &approach_trans_id_, &flight_number_, &co_name_})
        ident->clear();
    vertical_points_ = VerticalPoints();
    active_waypoint_index_ = 0;
    show_index_ = 0;
    departure_time_ = 0.0;
    icao_list_.clear();
    if (size() > 0)
        deleteWaypoints(std::vector<bool>(size(), true));
}

int FlightRoute::originIndex() const {
    for (std::size_t i = 0; i < wpt_list_.size(); ++i)
        if (wpt_list_[i].role() == WaypointRole::Origin && wpt_list_[i].asAirport() != nullptr)
            return static_cast<int>(i);
    return -1;
}

int FlightRoute::destinationIndex() const {
    // Scans from the last waypoint down to index 1, so index 0 is never taken as destination; size
    // 5 checks 4, 3, 2, 1.
    for (std::size_t i = wpt_list_.size(); i-- > 1;)
        if (wpt_list_[i].role() == WaypointRole::Destination && wpt_list_[i].asAirport() != nullptr)
            return static_cast<int>(i);
    return -1;
}

Airport* FlightRoute::editableOrigin() {
    const int index = originIndex();
    return index < 0 ? nullptr : wpt_list_[static_cast<std::size_t>(index)].asAirport();
}

const Airport* FlightRoute::origin() const {
    return const_cast<FlightRoute*>(this)->editableOrigin();
}

Airport* FlightRoute::editableDestination() {
    const int index = destinationIndex();
    return index < 0 ? nullptr : wpt_list_[static_cast<std::size_t>(index)].asAirport();
}

const Airport* FlightRoute::destination() const {
    return const_cast<FlightRoute*>(this)->editableDestination();
}

const HMHoldingToManualTermination* FlightRoute::holdAt(int index) const {
    return waypointAt(index).asHold();
}

unsigned FlightRoute::holdCountAhead() const {
    unsigned holds = 0;
    for (std::size_t i = active_waypoint_index_; i < wpt_list_.size(); ++i)
        if (wpt_list_[i].isHold())
            ++holds;
    return holds;
}

void FlightRoute::setActiveWaypointIndex(std::uint32_t index) {
    if (index >= size())
        throw std::out_of_range(kActiveIndexError);
    active_waypoint_index_ = index;
}

void FlightRoute::takeOverAt(std::uint32_t index) {
    setActiveWaypointIndex(index);
    legs_behind_uncomputed_ = true;
}

void FlightRoute::sequenceTo(std::uint32_t index, double overflyTimeHours) {
    // Refused before anything is recorded: the route stays as it was.
    if (index >= size())
        throw std::out_of_range(kActiveIndexError);
    // The waypoint just passed gets its actual overfly time and times change from it; when
    // elementOrNull finds none at index - 1, only the active index moves.
    if (Waypoint* passed = elementOrNull(index - 1)) {
        passed->setActual(
            withField(passed->actual(), &Metadata::overfly_time_, units::Hours(overflyTimeHours)));
        kept_legs_.timesChangedFrom(index - 1);
    }
    setActiveWaypointIndex(index);
}

void FlightRoute::setShowIndex(std::uint32_t index) {
    if (index >= fromWaypointIndex() && index < size())
        show_index_ = index;
}

std::uint32_t FlightRoute::clampedShowIndex() const {
    // Can return size(), past the list: size 6, from 2, show 9 gives 6; show 1 gives 2.
    return std::min(size(), std::max(fromWaypointIndex(), std::min(show_index_, size())));
}

void FlightRoute::stepShowIndex() {
    if (size() == 0)
        return;
    // Wraps at the end; a step that lands behind the active waypoint goes to fromWaypointIndex:
    // size 5, active 2, show 4 steps to 0, then to fromWaypointIndex.
    show_index_ = (show_index_ + 1) % size();
    if (show_index_ < active_waypoint_index_)
        show_index_ = fromWaypointIndex();
}

void FlightRoute::setDepartureTime(double hours) {
    // Stored even without an origin airport; the origin's estimated overfly time follows only when
    // there is one.
    departure_time_ = hours;
    const int originAt = originIndex();
    if (originAt < 0)
        return;
    Waypoint& departure = wpt_list_[static_cast<std::size_t>(originAt)];
    departure.setEstimated(withField(departure.estimated(), &Metadata::overfly_time_, units::Hours(hours)));
    kept_legs_.timesChangedFrom(static_cast<std::size_t>(originAt));
}

FlightRoute::Predictions FlightRoute::predictions() const {
    Predictions set;
    // One entry per waypoint in list order, so publishPredictions can match them by index.
    set.waypoints.reserve(wpt_list_.size());
    for (const Waypoint& waypoint : wpt_list_) {
        const Metadata& predicted = waypoint.estimated();
        set.waypoints.push_back({predicted.altitude_ft_.m_rep, predicted.speed_kts_.m_rep, predicted.mach_,
                                 predicted.fuel_use_on_leg_.m_rep, predicted.time_on_leg_.m_rep});
    }
    set.verticalPoints = vertical_points_;
    set.activeLegFromAircraft = active_leg_from_aircraft_;
    return set;
}

void FlightRoute::publishPredictions(const Predictions& set, std::size_t from) {
    // A set taken before waypoints were put in or taken out no longer lines up and is refused
    // before anything is written.
    if (set.waypoints.size() != wpt_list_.size())
        throw std::runtime_error("Predictions of another route");
    for (std::size_t i = from; i < set.waypoints.size(); ++i) {
        const PredictedWaypoint& predicted = set.waypoints[i];
        setPredictedAltitude(i, units::Feet(predicted.altitudeFt));
        setPredictedSpeed(i, units::Knots(predicted.speedKt));
        setPredictedMach(i, predicted.mach);
        setPredictedLeg(i, units::Kilograms(predicted.legFuelKg), units::Hours(predicted.legTimeH));
    }
    // Prediction inputs are noted only when the vertical points moved or active_leg_from_aircraft_
    // changed, not on every publish.
    if (!vertical_points_.samePlaces(set.verticalPoints))
        notePredictionInputs();
    vertical_points_ = set.verticalPoints;
    if (active_leg_from_aircraft_ != set.activeLegFromAircraft) {
        kept_legs_.timesChangedFrom(active_waypoint_index_);
        notePredictionInputs();
    }
    active_leg_from_aircraft_ = set.activeLegFromAircraft;
    // A departure time in the set also rewrites the origin's estimated overfly time.
    if (set.departureTimeH)
        setDepartureTime(*set.departureTimeH);
}

void FlightRoute::setVerticalPoint(VerticalPointKind kind, std::uint32_t index,
                                   units::NauticalMiles distance) {
    // Unlike publishPredictions, notes prediction inputs on every call, even when the point is
    // unchanged.
    vertical_points_[kind] = {index, distance};
    notePredictionInputs();
}

} // namespace Navigation
} // namespace Corvane
