#include "nav/Route.h"

#include "nav/ComputedLeg.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/KeptLegs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>

namespace Corvane {
namespace Navigation {

Route::Route() : prediction_inputs_serial_(nextSerial()) {}

Route::Route(const Route& other) : wpt_list_(other.wpt_list_), prediction_inputs_serial_(nextSerial()) {}

Route& Route::operator=(const Route& other) {
    if (this != &other) {
        assignWaypoints(other.wpt_list_);
        notePredictionInputs();
    }
    return *this;
}

// A route is assigned whole on every edit (its copy to roll back to, the modification of the flown route,
// EXEC): a plain waypoint takes the other's values in place, as its clone would have them (neither keeps
// links to its neighbours), any other leg is cloned. Everything that can fail (the clones, the room for
// the list and for each reused waypoint's texts) is done before anything changes.
void Route::assignWaypoints(const boost::ptr_vector<Waypoint>& from) {
    const std::size_t count = from.size();
    const auto reusable = [&](std::size_t i) {
        if (i >= wpt_list_.size())
            return false;
        const Waypoint& target = wpt_list_[i];
        const Waypoint& source = from[i];
        return typeid(target) == typeid(Waypoint) && typeid(source) == typeid(Waypoint);
    };
    std::vector<std::unique_ptr<Waypoint>> clones(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!reusable(i)) {
            clones[i].reset(from[i].clone());
            continue;
        }
        Waypoint& target = wpt_list_[i];
        const Waypoint& source = from[i];
        for (auto text : {&Waypoint::id_, &Waypoint::name_, &Waypoint::country_id_, &Waypoint::via_id_})
            if ((target.*text).capacity() < (source.*text).size())
                (target.*text).reserve((source.*text).size());
    }
    wpt_list_.reserve(count);
    // Nothing below allocates.
    for (std::size_t i = 0; i < count; ++i) {
        if (clones[i] == nullptr)
            wpt_list_[i] = from[i];
        else if (i < wpt_list_.size())
            wpt_list_.replace(i, clones[i].release());
        else
            wpt_list_.push_back(clones[i].release());
    }
    if (wpt_list_.size() > count)
        wpt_list_.erase(wpt_list_.begin() + static_cast<std::ptrdiff_t>(count), wpt_list_.end());
}

// Both routes change what they hold: each takes a serial no route has had.
Route::Route(Route&& other) noexcept : prediction_inputs_serial_(nextSerial()) {
    wpt_list_.swap(other.wpt_list_);
    other.notePredictionInputs();
}

Route& Route::operator=(Route&& other) noexcept {
    if (this != &other) {
        wpt_list_.clear();
        wpt_list_.swap(other.wpt_list_);
        notePredictionInputs();
        other.notePredictionInputs();
    }
    return *this;
}

std::uint64_t Route::nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

Route::~Route() = default;

void Route::deleteWaypoint(int index) {
    if (index < 0 || static_cast<unsigned>(index) >= size())
        throw std::out_of_range("Cannot delete waypoint");
    std::vector<bool> doomed(wpt_list_.size(), false);
    doomed[static_cast<std::size_t>(index)] = true;
    deleteWaypoints(doomed);
}

void Route::deleteWaypoints(const std::vector<bool>& doomed) {
    if (doomed.size() != wpt_list_.size())
        throw std::out_of_range("Cannot delete waypoint");
    deletingWaypoints(doomed);
    // No leg keeps a link to one that goes: its next computation links it to its new neighbour.
    std::vector<const Waypoint*> removed;
    for (std::size_t i = 0; i < doomed.size(); ++i)
        if (doomed[i])
            removed.push_back(&wpt_list_[i]);
    std::sort(removed.begin(), removed.end());
    for (Waypoint& leg : wpt_list_)
        if (leg.prev_wpt_ != nullptr && std::binary_search(removed.begin(), removed.end(), leg.prev_wpt_))
            leg.prev_wpt_ = nullptr;
    // The list's own pointers, each moved once.
    auto& pointers = wpt_list_.base();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        if (doomed[i])
            delete static_cast<Waypoint*>(pointers[i]);
        else
            pointers[kept++] = pointers[i];
    }
    pointers.resize(kept);
    updateLegData(0);
}

const Waypoint& Route::waypointAt(int index) const {
    if (static_cast<unsigned>(index) >= size())
        throw std::out_of_range("Invalid Waypoint");
    return wpt_list_[static_cast<std::size_t>(index)];
}

Route* Route::clone() const {
    return new Route(*this);
}

void Route::appendWaypoint(const Waypoint& waypoint) {
    wpt_list_.push_back(waypoint.clone());
    updateLegData(0);
}

void Route::appendWaypoints(std::vector<std::unique_ptr<Waypoint>>&& waypoints) {
    if (waypoints.empty())
        return;
    wpt_list_.reserve(wpt_list_.size() + waypoints.size());
    // Appended one by one, every leg but the last would be refreshed once more after its successor came:
    // its turn angle then reads the successor's track. The last one's reads the track its successor had
    // before any refresh.
    for (std::size_t i = 0; i + 1 < waypoints.size(); ++i)
        wpt_list_.push_back(waypoints[i].release());
    if (waypoints.size() > 1)
        updateLegData(0);
    wpt_list_.push_back(waypoints.back().release());
    updateLegData(0);
    waypoints.clear();
}

void Route::insertWaypoints(std::vector<std::unique_ptr<Waypoint>>&& waypoints, int position) {
    if (position > static_cast<int>(size()))
        throw std::out_of_range("Position in flightplan to insert waypoint is invalid");
    if (position < 0)
        throw std::out_of_range("Cannot insert waypoint");
    if (waypoints.empty())
        return;
    const OneChange change(*this);
    boost::ptr_vector<Waypoint> inserted;
    inserted.reserve(waypoints.size());
    for (std::unique_ptr<Waypoint>& waypoint : waypoints)
        inserted.push_back(waypoint.release());
    waypoints.clear();
    const std::size_t count = inserted.size();
    wpt_list_.transfer(wpt_list_.begin() + position, inserted);
    waypointsInserted(static_cast<std::size_t>(position), count);
    updateLegData(0);
}

void Route::insertWaypoint(const Waypoint& waypoint, int position, const std::string& via, bool merge,
                           bool cut) {
    if (position > static_cast<int>(size()))
        throw std::out_of_range("Position in flightplan to insert waypoint is invalid");
    // The waypoint may be an element of this list that the cut removes: nothing of it is read later.
    std::unique_ptr<Waypoint> copy(waypoint.clone());
    const std::string ident = waypoint.id();
    if (via == "DELETE")
        copy->setViaId("");
    else if (!via.empty())
        copy->via_id_ = via;
    if (position < 0)
        throw std::out_of_range("Cannot insert waypoint");
    const OneChange change(*this);
    wpt_list_.insert(wpt_list_.begin() + position, copy.release());
    waypointsInserted(static_cast<std::size_t>(position), 1);
    if (cut)
        removeUpToLaterCopy(position, ident);
    if (merge)
        mergeDuplicates();
    updateLegData(0);
}

// Only the first later copy counts: a route often meets the fix again (a hold there, a missed approach
// back to it), and cutting on to those copies would take the legs between, the destination among them.
void Route::removeUpToLaterCopy(int position, const std::string& ident) {
    const OneChange change(*this);
    for (std::size_t i = static_cast<std::size_t>(position) + 1; i < wpt_list_.size(); ++i) {
        if (wpt_list_[i].id() != ident)
            continue;
        if (i > static_cast<std::size_t>(position) + 1) {
            std::vector<bool> doomed(wpt_list_.size(), false);
            std::fill(doomed.begin() + position + 1, doomed.begin() + static_cast<std::ptrdiff_t>(i), true);
            deleteWaypoints(doomed);
        }
        break;
    }
    updateLegData(0);
}

// Each waypoint is compared with the last one kept before it, which has taken the restrictions of those
// merged into it so far.
void Route::mergeDuplicates() {
    const OneChange change(*this);
    std::vector<bool> doomed(wpt_list_.size(), false);
    bool any = false;
    for (std::size_t kept = 0, i = 1; i < wpt_list_.size(); ++i) {
        if (wpt_list_[kept] == wpt_list_[i]) {
            mergeRestriction(wpt_list_[kept], wpt_list_[i]);
            doomed[i] = true;
            any = true;
        } else {
            kept = i;
        }
    }
    if (any)
        deleteWaypoints(doomed);
    updateLegData(0);
}

namespace {

// How far along the way to the runway a leg lies: 1 an arrival's, 2 an approach transition's, 3 the
// final approach's; 0 any other.
int approachStage(const Waypoint& waypoint) {
    switch (waypoint.role()) {
    case WaypointRole::StarTransition:
    case WaypointRole::Star:
        return 1;
    case WaypointRole::ApproachTransition:
        return 2;
    case WaypointRole::FinalApproach:
    case WaypointRole::ApproachOther:
        return 3;
    default:
        return 0;
    }
}

} // namespace

void Route::mergeRestriction(Waypoint& kept, const Waypoint& dropped) {
    Waypoint::Restrictions& into = kept.restriction_;
    const Waypoint::Restrictions& from = dropped.restriction();
    // Where an earlier copy of an approach's fix stays in its place (the arrival's, the transition's, the
    // route's own), the fix is still flown as part of the approach: it keeps what the approach's copy
    // says of it, the flag that the final approach fix tunes the ILS by among it.
    const int stage = approachStage(dropped);
    const bool intoApproach = stage >= 2 && approachStage(kept) < stage;
    if (intoApproach) {
        kept.special_flag_ = dropped.specialFlag();
        kept.approach_flag_ = dropped.approachFlag();
    }
    const auto takeSpeed = [&] {
        into.speed_restriction_kts_ = from.speed_restriction_kts_;
        into.speed_restriction_type_ = from.speed_restriction_type_;
    };
    const auto takeAltitudes = [&] {
        into.altitude_restriction1_ft_ = from.altitude_restriction1_ft_;
        into.altitude_restriction2_ft_ = from.altitude_restriction2_ft_;
        into.altitude_restriction_type_ = from.altitude_restriction_type_;
    };
    const bool speedGiven = from.speed_restriction_kts_.m_rep > 0.0;
    const bool altitudeGiven = from.altitude_restriction1_ft_.m_rep > 0.0;
    // The arrival's restriction there gives way to the approach's: the approach is flown from that fix
    // on. An approach transition's is the approach's own already, for the fix as the transition meets it
    // (before a course reversal there that the final approach's restriction comes after).
    if (intoApproach && approachStage(kept) == 1) {
        if (speedGiven)
            takeSpeed();
        if (altitudeGiven)
            takeAltitudes();
        return;
    }
    // Every restriction of the fix survives the merge: the copy kept (the database's of a direct-to, an
    // airway's) takes what it lacks from the copy that goes, the speed and the window's two altitudes as
    // well as the altitude; what it holds already (the crew's entry, an earlier procedure's) stands.
    if (speedGiven && !(into.speed_restriction_kts_.m_rep > 0.0))
        takeSpeed();
    if (altitudeGiven && into.altitude_restriction1_ft_.m_rep <= 1.0)
        takeAltitudes();
}

bool Route::contains(const Waypoint& waypoint) const {
    for (const Waypoint& element : wpt_list_)
        if (element == waypoint)
            return true;
    return false;
}

bool Route::isBefore(const Waypoint& first, const Waypoint& second) const {
    long firstIndex = -1;
    long secondIndex = -1;
    for (std::size_t i = 0; i < wpt_list_.size(); ++i) {
        if (wpt_list_[i] == first)
            firstIndex = static_cast<long>(i);
        if (wpt_list_[i] == second)
            secondIndex = static_cast<long>(i);
    }
    return firstIndex >= 0 && secondIndex >= 0 && firstIndex < secondIndex;
}

void Route::updateLegData(int fromIndex) {
    refreshLegData(fromIndex, nullptr);
}

void Route::refreshLegData(int fromIndex, KeptLegs* kept, const ActiveLegClock* clock) {
    if (fromIndex < 0 || static_cast<unsigned>(fromIndex) >= size())
        return;
    const std::size_t first = static_cast<std::size_t>(fromIndex);
    const std::size_t count = wpt_list_.size();
    const bool everyLeg = kept == nullptr || kept->refreshesEveryLeg();
    if (everyLeg) {
        for (std::size_t e = first + 1; e < count; ++e) {
            refreshLegGeometry(e, kept);
            if (kept != nullptr)
                kept->legDataRefreshed(e, wpt_list_[e]);
        }
    } else {
        for (std::size_t e = kept->nextToRefresh(first + 1); e < count; e = kept->nextToRefresh(e + 1)) {
            refreshLegGeometry(e, kept);
            kept->legDataRefreshed(e, wpt_list_[e]);
        }
        if (KeptLegs::checking())
            for (std::size_t e = first + 1; e < count; ++e)
                if (!kept->refreshesLegData(e))
                    kept->checkMeasure(e, legStart(e), wpt_list_[e].position());
    }
    std::size_t timesFrom = everyLeg ? first + 1 : std::max(first + 1, kept->timesFrom());
    // The clock moves every frame.
    if (clock != nullptr && clock->index >= 1)
        timesFrom = std::min(timesFrom, clock->index);
    sumPredictions(timesFrom, clock);
    if (kept != nullptr)
        kept->timesRefreshed(wpt_list_, timesFrom);
}

void Route::refreshTurnsOntoChangedTracks(int fromIndex, const std::vector<double>& tracksBefore,
                                          KeptLegs* kept) {
    if (fromIndex < 0)
        return;
    const std::size_t count = std::min(wpt_list_.size(), tracksBefore.size());
    std::size_t refreshedUpTo = 0; // the legs before it are refreshed again already
    for (std::size_t e = static_cast<std::size_t>(fromIndex) + 1; e + 1 < count; ++e) {
        if (bitwise::same(wpt_list_[e + 1].leg_cache_data_.trkToWpt.rad(), tracksBefore[e + 1]))
            continue;
        // The leg after it turns the one again the way its required turn direction asks.
        for (std::size_t again = std::max(e, refreshedUpTo); again <= e + 1; ++again)
            refreshLegGeometry(again, kept);
        refreshedUpTo = e + 2;
    }
}

// The predicted times and fuel run on through every leg from the one before `from`: each leg's time is
// added to the time the leg before it was passed, or is predicted to be, and its fuel to the fuel used by
// then, where it is known from what was flown (a present position put into the route, where a direct-to
// starts, holds the fuel used there). Summed again from any leg on, they come out as summed from the first.
// Airborne, the leg flown runs from the clock and the fuel used now: a hold, a delay or a shortcut moves
// every time ahead, and none is ever earlier than now.
void Route::sumPredictions(std::size_t from, const ActiveLegClock* clock) {
    const std::size_t count = wpt_list_.size();
    if (from == 0 || from >= count)
        return;
    const Waypoint& start = wpt_list_[from - 1];
    double fuel = start.actual_.cummulative_fuel_consumed_.m_rep > 0.0
                      ? start.actual_.cummulative_fuel_consumed_.m_rep
                      : start.estimated_.cummulative_fuel_consumed_.m_rep;
    double time = start.actual_.overfly_time_.m_rep > 0.0 ? start.actual_.overfly_time_.m_rep
                                                          : start.estimated_.overfly_time_.m_rep;
    // Runs on every frame through the whole route ahead: the leg before carries its passing time along,
    // and the clock's leg is taken out of the loop.
    double previousPassedAt = start.actual_.overfly_time_.m_rep;
    std::size_t e = from;
    const auto sumUpTo = [&](std::size_t end) {
        // Through the iterators: indexing checks its bounds in builds with assertions.
        const auto last = wpt_list_.begin() + static_cast<std::ptrdiff_t>(end);
        for (auto it = wpt_list_.begin() + static_cast<std::ptrdiff_t>(e); it != last; ++it) {
            Waypoint& leg = *it;
            fuel += leg.estimated_.fuel_use_on_leg_.m_rep;
            const double fuelUsedThere = leg.actual_.cummulative_fuel_consumed_.m_rep;
            fuel = fuelUsedThere > 0.0 ? fuelUsedThere : fuel;
            leg.estimated_.cummulative_fuel_consumed_.m_rep = fuel;
            time = (previousPassedAt > 0.0 ? previousPassedAt : time) + leg.estimated_.time_on_leg_.m_rep;
            leg.estimated_.overfly_time_.m_rep = time;
            previousPassedAt = leg.actual_.overfly_time_.m_rep;
        }
        e = end;
    };
    const std::size_t clockAt = clock != nullptr && clock->index >= from ? clock->index : count;
    sumUpTo(std::min(clockAt, count));
    if (clockAt < count) {
        Waypoint& leg = wpt_list_[clockAt];
        const double legNm = leg.leg_cache_data_.distToWptNM.m_rep;
        // Short of the leg's start (a fix sequenced at its turn, a route activated away from it) the
        // aircraft has more than the leg to fly, at its pace.
        const double shareAhead = !clock->wholeLegAhead && legNm > 0 && std::isfinite(clock->toGoNm)
                                      ? std::max(clock->toGoNm / legNm, 0.0)
                                      : 1.0;
        fuel = clock->fuelUsed.m_rep + leg.estimated_.fuel_use_on_leg_.m_rep * shareAhead;
        leg.estimated_.cummulative_fuel_consumed_.m_rep = fuel;
        time = clock->time.m_rep + leg.estimated_.time_on_leg_.m_rep * shareAhead;
        leg.estimated_.overfly_time_.m_rep = time;
        previousPassedAt = leg.actual_.overfly_time_.m_rep;
        ++e;
        sumUpTo(count);
    }
}

LatLonPair Route::legStart(std::size_t index) const {
    // A direct leg that has been flown starts where the aircraft turned onto it.
    return wpt_list_[index].directStartPoint().value_or(wpt_list_[index - 1].position());
}

void Route::refreshLegGeometry(std::size_t e, KeptLegs* kept) {
    const std::size_t count = wpt_list_.size();
    Waypoint& leg = wpt_list_[e];
    Waypoint& previous = wpt_list_[e - 1];
    Waypoint::LegData& data = leg.leg_cache_data_;
    const bool previousIsManual = previous.isManualTermination();
    const bool legIsManual = leg.isManualTermination();
    const bool legIsArc = leg.asArc() != nullptr;
    const bool nextIsArc = e + 1 < count && wpt_list_[e + 1].asArc() != nullptr;

    // As legStart(e), asking the leg once.
    const std::optional<LatLonPair> directStartPoint = leg.directStartPoint();
    const bool directStart = directStartPoint.has_value();
    const LatLonPair legFrom = directStartPoint.value_or(previous.position());
    const LegMeasure measured = kept != nullptr ? kept->measure(e, legFrom, leg.position())
                                                : LegMeasure::between(legFrom, leg.position());
    // A leg too short to have a direction (a procedure turn at the fix just reached, a missed-approach
    // point a few hundredths of a mile off the threshold) keeps the track it is entered on: its own
    // course would point anywhere, and the turns before and after it would be planned from that.
    if (!leg.hasOwnInboundTrack())
        data.trkToWpt = measured.distance.m_rep <= Waypoint::kShortestLegWithDirectionNm
                            ? previous.legData().trkToWpt
                            : Geometry::Angle<3>(measured.course.rad());
    const units::NauticalMiles length =
        legIsManual || (previousIsManual && !directStart) ? units::NauticalMiles(0.0) : measured.distance;
    if (!bitwise::same(length.m_rep, data.distToWptNM.m_rep))
        notePredictionInputs();
    data.distToWptNM = length;
    // A hold is flown on its inbound track wherever it stands, the end of the route included.
    const HMHoldingToManualTermination* hold = leg.asHold();
    if (hold != nullptr)
        data.trkToWpt = Geometry::Angle<3>(hold->trueInboundTrack() * Geometry::kRadiansPerDegree);
    if (e + 1 == count) {
        data.trkAngleDiff = Geometry::Angle<0>(0.0);
    } else {
        const Waypoint& next = wpt_list_[e + 1];
        // The next leg's track is still the one of the last refresh here.
        if (!leg.keepsOwnTurnAngle() && !nextIsArc) {
            const double difference = data.trkToWpt.signedDifference(next.legData().trkToWpt.rad()).rad();
            data.trkAngleDiff = Geometry::Angle<0>(difference);
        }
        // An intercept leg flies its own course and turns by its intercept angle.
        if (const auto intercept = leg.interceptCourse()) {
            data.trkToWpt = Geometry::Angle<3>(intercept->courseRadians);
            data.trkAngleDiff = Geometry::Angle<0>(intercept->turnRadians);
        } else if (hold != nullptr) {
            data.trkAngleDiff = Geometry::Angle<0>(0.0);
        }
    }

    // A required turn direction makes the turn at the previous waypoint go the long way round.
    if (!legIsArc) {
        const double previousTurn = previous.legData().trkAngleDiff.rad();
        const TurnDirection turn = leg.restriction().turn_restriction_;
        if (turn == TurnDirection::Left && previousTurn > 0.0)
            previous.leg_cache_data_.trkAngleDiff = Geometry::Angle<0>(previousTurn - Geometry::kTwoPi);
        else if (turn == TurnDirection::Right && previousTurn < 0.0)
            previous.leg_cache_data_.trkAngleDiff = Geometry::Angle<0>(previousTurn + Geometry::kTwoPi);
    }
}

} // namespace Navigation
} // namespace Corvane
