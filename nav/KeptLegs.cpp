/*
 * Keeps each frame's leg computations, course and length measures, pseudo-waypoint placements and
 * the VIA/TO build state, so that unchanged work is reused rather than redone. computeLeg restores
 * a kept ComputedLeg when the leg's class and its Inputs match the last computation bit for bit;
 * otherwise it computes the leg and keeps the result. Edits between frames are gathered into one
 * index map (inserted, erased) and applied by makeMoves before any kept work is read or written.
 * While the static check is set, each reused result is also computed in full on a clone, and every
 * mismatch is counted through recordComparison.
 */
#include "nav/KeptLegs.h"

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

namespace Corvane {
namespace Navigation {

namespace {

// A check keeps this many differences in words; the rest are counted.
constexpr std::size_t kDifferencesKept = 20;

// What the leg's computation on `copy` gives otherwise than `kept`, by name; that it failed, when it does.
std::string differencesOfComputation(Waypoint& copy, const ComputedLeg& kept, bool active,
                                     const AircraftState& state, Waypoint* previous, Waypoint* next) {
    // A throw is turned into difference text rather than passed on, so a check cannot stop the
    // frame.
    try {
        copy.computeLeg(active, &state, previous, next);
        // An empty string means the two computations agree; recordComparison takes that as "same".
        return kept.differencesFrom(ComputedLeg(copy));
    } catch (const std::exception& error) {
        return std::string("its computation failed: ") + error.what();
    }
}

// Bitwise, not LatLonPair::operator==, which treats points within kSamePositionNm as equal and
// would hide small drifts.
bool sameMeasure(const LegMeasure& a, const LegMeasure& b) {
    return bitwise::same(a.from, b.from) && bitwise::same(a.to, b.to) && bitwise::same(a.course, b.course) &&
           bitwise::same(a.distance.m_rep, b.distance.m_rep);
}

// `kind` selects which counter of the check this comparison adds to.
void recordComparison(KeptLegs::Check& check, std::uint64_t KeptLegs::Check::*kind, bool same,
                      const std::string& what) {
    ++(check.*kind);
    if (same)
        return;
    // For example, 25 mismatches give differenceCount 25, with only the first 20 texts stored.
    ++check.differenceCount;
    if (check.differences.size() < kDifferencesKept)
        check.differences.push_back(what);
}

} // namespace

// The leg's own computation; one that fails midway is undone.
void KeptLegs::compute(Waypoint& leg, bool active, const AircraftState& state, Waypoint* previous,
                       Waypoint* next, const WayToNext* way) {
    // The same computation that measures the way itself, for a check, on a copy of the leg as it is now.
    std::unique_ptr<Waypoint> measuring(check_ != nullptr && way != nullptr ? leg.clone() : nullptr);
    // Snapshot taken before the computation, so that a throw can put the leg's geometry back.
    const ComputedLeg before(leg);
    // The pointer is to the caller's local optional, so it is cleared on both paths; a later
    // computation must not read it.
    leg.measured_way_to_next_ = way;
    try {
        leg.computeLeg(active, &state, previous, next);
    } catch (...) {
        leg.measured_way_to_next_ = nullptr;
        before.restore(leg);
        throw;
    }
    leg.measured_way_to_next_ = nullptr;
    // The clone was taken before the way was set, so it measures again; this compares that with
    // the result computed along the way.
    if (measuring) {
        const std::string differences =
            differencesOfComputation(*measuring, ComputedLeg(leg), active, state, previous, next);
        recordComparison(*check_, &Check::measuredWays, differences.empty(),
                         "leg " + leg.id() + " computed along the measured way: " + differences);
    }
}

// A leg's turn measures the way to the next fix, which the refresh measured as the next leg's course and
// length: where neither fix moved since, that measure is what measuring again gives. Only for a leg whose
// class leaves its computation to Waypoint, which does not move the fix.
std::optional<WayToNext> KeptLegs::measuredWayToNext(std::size_t index, const Waypoint& leg, bool active,
                                                     const Waypoint* next) const {
    // Nothing is reused without a next leg, without a kept measure for that leg, or for a class
    // that computes its own leg.
    if (next == nullptr || index + 1 >= measures_.size() || leg.computesItsOwnLeg(active))
        return std::nullopt;
    // Entry index + 1 is the next leg's measure, which runs from this leg's fix to the next one.
    const Measured& kept = measures_[index + 1];
    // Both ends must match bit for bit; if either fix moved, the kept measure describes a
    // different way.
    if (!kept.valid || !bitwise::same(kept.measure.from, leg.position()) ||
        !bitwise::same(kept.measure.to, next->position()))
        return std::nullopt;
    // The measure's length runs from the next fix back to this one: the same bits, as the haversine
    // reads the two points alike either way round.
    return WayToNext{kept.measure.course.rad(), kept.measure.distance.m_rep};
}

// The course runs from → to, the distance to → from; measuredWayToNext relies on this order.
LegMeasure LegMeasure::between(const LatLonPair& from, const LatLonPair& to) {
    return {from, to, from.courseTo(to), to.distanceTo(from)};
}

// Static, so one check is shared by every KeptLegs.
KeptLegs::Check* KeptLegs::check_ = nullptr;

// Pending moves are applied before resizing, so indices are still those of the route before the
// edit; new entries start with nothing kept.
void KeptLegs::startFrame(const boost::ptr_vector<Waypoint>& legs, std::size_t active,
                          const AircraftState& state) {
    makeMoves();
    legs_.resize(legs.size());
    measures_.resize(legs.size());
    changes_.startFrame(legs, active, state);
}

// Only the first edit of a gather starts the identity map; later edits build on it. For example,
// countBefore 3 gives {0,1,2}.
void KeptLegs::startMoves(std::size_t countBefore) {
    if (moves_gathered_)
        return;
    moves_gathered_ = true;
    moved_from_.resize(countBefore);
    for (std::size_t i = 0; i < countBefore; ++i)
        moved_from_[i] = static_cast<std::int32_t>(i);
}

// For example, {0,1,2} with 2 legs put in at index 1 becomes {0,-1,-1,1,2}.
void KeptLegs::inserted(std::size_t index, std::size_t count, std::size_t countBefore) {
    startMoves(countBefore);
    // Legs appended since the moves began have nothing kept.
    if (moved_from_.size() < index)
        moved_from_.resize(index, -1);
    moved_from_.insert(moved_from_.begin() + static_cast<std::ptrdiff_t>(index), count, -1);
}

// Compacts the map, dropping the flagged legs. For example, {0,-1,-1,1,2} with only flag 2 set
// becomes {0,-1,1,2}; entries past the flags are kept.
void KeptLegs::erased(const std::vector<bool>& doomed) {
    startMoves(doomed.size());
    if (moved_from_.size() < doomed.size())
        moved_from_.resize(doomed.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < moved_from_.size(); ++i)
        if (i >= doomed.size() || !doomed[i])
            moved_from_[kept++] = moved_from_[i];
    moved_from_.resize(kept);
}

// moveKept rearranges each kept entry by the map; the map is then cleared, so the next edit starts
// a new gather.
void KeptLegs::makeGatheredMoves() {
    moveKept(legs_, moved_from_);
    moveKept(measures_, moved_from_);
    changes_.moved(moved_from_);
    moved_from_.clear();
    moves_gathered_ = false;
}

// Fields for a missing neighbour stay zero; the flags record which neighbours exist, so zero
// coordinates cannot pass for a missing leg.
KeptLegs::Inputs::Inputs(const Waypoint& leg, bool active, const AircraftState& state,
                         const Waypoint* previous, const Waypoint* next,
                         const Waypoint::TurnOntoInputs& turnOnto, const Waypoint::OwnLegInputs& ownInputs)
    : track(leg.legData().trkToWpt), distance(leg.legData().distToWptNM.m_rep),
      turn(leg.legData().trkAngleDiff), latitude(leg.position().lat_), longitude(leg.position().lon_),
      ground_speed(active ? state.ground_speed_kt_ : 0.0), own(ownInputs) {
    const bool previousOverflown = previous != nullptr && previous->restriction().overfly_restriction_;
    const bool previousIsGap = previous != nullptr && previous->role() == WaypointRole::Discontinuity;
    // Bits: 1 overflown, 2 active track set, 4 previous present, 8 previous overflown, 16 next
    // present, 64 previous is a discontinuity, 128 active.
    flags = (leg.restriction().overfly_restriction_ ? 1u : 0u) | (leg.activeTrackSet() ? 2u : 0u) |
            (previous != nullptr ? 4u : 0u) | (previousOverflown ? 8u : 0u) | (next != nullptr ? 16u : 0u) |
            (previousIsGap ? 64u : 0u) | (active ? 128u : 0u);
    if (previous != nullptr) {
        previous_turn_entry_latitude = previous->turnEntry().lat_;
        previous_turn_entry_longitude = previous->turnEntry().lon_;
        previous_latitude = previous->position().lat_;
        previous_longitude = previous->position().lon_;
    }
    if (next != nullptr) {
        next_latitude = next->position().lat_;
        next_longitude = next->position().lon_;
        next_track = next->legData().trkToWpt;
        next_distance = next->legData().distToWptNM.m_rep;
        // The address of the type_info of the next leg's dynamic class, so its class is compared
        // as one word.
        next_kind = reinterpret_cast<std::uintptr_t>(&typeid(*next));
    }
    next_turn_course = turnOnto.course;
    next_turn_length = turnOnto.lengthNm;
    next_turn_variation = turnOnto.variation;
}

bool KeptLegs::Inputs::operator==(const Inputs& other) const {
    // memcmp compares bytes, so +0.0 and -0.0 count as different inputs and the leg is computed
    // again.
    static_assert(sizeof(Inputs) == 23 * sizeof(double), "no padding, so that the bytes are the values");
    return std::memcmp(this, &other, sizeof(Inputs)) == 0;
}

void KeptLegs::computeLeg(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                          Waypoint* previous, Waypoint* next) {
    // On both paths, computed is told whether nothing is kept for the leg now; a throw always
    // counts as nothing kept.
    changes_.visiting(index);
    try {
        computeOrKeep(index, leg, active, state, previous, next);
    } catch (...) {
        // Nothing of a leg whose computation failed is kept: it is tried again on every frame.
        changes_.computed(index, leg, true);
        throw;
    }
    changes_.computed(index, leg, legs_[index].type == nullptr);
}

void KeptLegs::compareNotVisited(std::size_t index, const Waypoint& leg, const AircraftState& state,
                                 Waypoint* previous, Waypoint* next) const {
    // The clone is computed as a non-active leg, matching the links this leg must hold.
    const std::unique_ptr<Waypoint> computed(leg.clone());
    std::string differences =
        differencesOfComputation(*computed, ComputedLeg(leg), false, state, previous, next);
    // The leg keeps the links of its last computation, which must be those of this one.
    if (leg.previousWaypoint() != previous || leg.aircraftState() != &state || leg.isActiveLeg())
        differences += differences.empty() ? "links" : ", links";
    std::ostringstream what;
    what << "leg " << index << " " << leg.id() << " not visited: " << differences;
    recordComparison(*check_, &Check::legs, differences.empty(), what.str());
}

// A leg whose class computes its own leg reads what its class says; Waypoint's own computation of the
// active leg reads the aircraft's ground speed, which the inputs hold, and where the aircraft is, which
// they cannot.
std::optional<Waypoint::OwnLegInputs>
KeptLegs::ownInputs(const Waypoint& leg, bool active, const AircraftState& state, const Waypoint* previous) {
    // No value can describe where the aircraft is, so such an active leg is never reused.
    if (active && leg.activeLegReadsAircraftPlace(state))
        return std::nullopt;
    if (leg.computesItsOwnLeg(active))
        return leg.ownLegInputs(active, previous);
    // A default value stands for "nothing beyond the leg and its neighbours" for legs that
    // Waypoint computes.
    return Waypoint::OwnLegInputs();
}

void KeptLegs::computeOrKeep(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                             Waypoint* previous, Waypoint* next) {
    // legs_ was sized by startFrame, so `index` must be below the route size at that frame's
    // start.
    Leg& kept = legs_[index];
    const std::optional<Waypoint::OwnLegInputs> own = ownInputs(leg, active, state, previous);
    // The turn onto the next leg is kept only while what planning it reads of that leg can be compared.
    const std::optional<Waypoint::TurnOntoInputs> turnOnto =
        own ? (next != nullptr ? next->turnOntoInputs(leg, &state) : Waypoint::TurnOntoInputs())
            : std::nullopt;
    // Looked up only for a leg that is computed.
    const auto computeAlongMeasuredWay = [&] {
        const std::optional<WayToNext> way = measuredWayToNext(index, leg, active, next);
        compute(leg, active, state, previous, next, way ? &*way : nullptr);
    };
    // Clearing the type makes the next frame compute this leg as well.
    if (!turnOnto) {
        kept.type = nullptr;
        computeAlongMeasuredWay();
        return;
    }
    const Inputs inputs(leg, active, state, previous, next, *turnOnto, *own);
    // Reuse requires the same dynamic class as well as equal inputs, since a different class
    // computes differently from the same values.
    if (kept.type != nullptr && *kept.type == typeid(leg) && kept.inputs == inputs) {
        // The full computation, for a check, on a copy of the leg as it is now.
        std::unique_ptr<Waypoint> computed(check_ != nullptr ? leg.clone() : nullptr);
        // The links a computation would set are set here too, so compareNotVisited's link check
        // holds for reused legs.
        kept.computed.restore(leg);
        leg.is_active_leg_ = active;
        leg.aircraft_state_ = &state;
        leg.prev_wpt_ = previous;
        if (computed) {
            const std::string differences =
                differencesOfComputation(*computed, kept.computed, active, state, previous, next);
            std::ostringstream what;
            what << "leg " << index << " " << leg.id() << " kept: " << differences;
            recordComparison(*check_, &Check::legs, differences.empty(), what.str());
        }
        return;
    }
    // Cleared before computing, so a throw leaves nothing kept instead of stale inputs paired with
    // old geometry.
    kept.type = nullptr;
    computeAlongMeasuredWay();
    kept.type = &typeid(leg);
    kept.inputs = inputs;
    kept.computed = ComputedLeg(leg);
}

// Moves are applied first so `index` refers to the current route; the table grows on demand.
LegMeasure KeptLegs::measure(std::size_t index, const LatLonPair& from, const LatLonPair& to) {
    makeMoves();
    if (measures_.size() <= index)
        measures_.resize(index + 1);
    Measured& kept = measures_[index];
    // Any change of a single bit in either point leads to a fresh measurement.
    if (kept.valid && bitwise::same(kept.measure.from, from) && bitwise::same(kept.measure.to, to)) {
        if (check_ != nullptr)
            recordComparison(*check_, &Check::measures,
                             sameMeasure(LegMeasure::between(from, to), kept.measure),
                             "leg " + std::to_string(index) + " course and distance kept");
        return kept.measure;
    }
    kept.measure = LegMeasure::between(from, to);
    kept.valid = true;
    return kept.measure;
}

// Unlike measure, this does not grow the table, so `index` must already be within it.
void KeptLegs::checkMeasure(std::size_t index, const LatLonPair& from, const LatLonPair& to) {
    if (check_ == nullptr)
        return;
    makeMoves();
    const Measured& kept = measures_[index];
    recordComparison(*check_, &Check::measures,
                     kept.valid && sameMeasure(LegMeasure::between(from, to), kept.measure),
                     "leg " + std::to_string(index) + " course and distance not measured");
}

void KeptLegs::compareLegData(const boost::ptr_vector<Waypoint>& full,
                              const std::vector<Waypoint::LegData>& kept) {
    if (check_ == nullptr)
        return;
    // Legs are compared only up to the shorter of the two lists.
    for (std::size_t i = 0; i < full.size() && i < kept.size(); ++i) {
        const Waypoint::LegData& refreshed = full[i].legData();
        recordComparison(*check_, &Check::legData, bitwise::same(refreshed, kept[i]),
                         "leg " + std::to_string(i) + " " + full[i].id() + " leg data not refreshed");
    }
}

void KeptLegs::compareTimes(const boost::ptr_vector<Waypoint>& full, const std::vector<Metadata>& kept) {
    if (check_ == nullptr)
        return;
    for (std::size_t i = 0; i < full.size() && i < kept.size(); ++i) {
        const Metadata& summed = full[i].estimated();
        // Only the overfly time and the cumulative fuel are compared, bit for bit.
        recordComparison(*check_, &Check::times,
                         bitwise::same(summed.overfly_time_.m_rep, kept[i].overfly_time_.m_rep) &&
                             bitwise::same(summed.cummulative_fuel_consumed_.m_rep,
                                           kept[i].cummulative_fuel_consumed_.m_rep),
                         "leg " + std::to_string(i) + " " + full[i].id() +
                             " predicted time or fuel not summed");
    }
}

namespace {
bool samePlace(const PseudoWaypointPlace& a, const PseudoWaypointPlace& b) {
    return bitwise::same(a.start, b.start) && bitwise::same(a.end, b.end) &&
           bitwise::same(a.legLengthNm, b.legLengthNm) &&
           bitwise::same(a.distanceFromStartNm, b.distanceFromStartNm);
}
} // namespace

// `which` indexes a fixed array of kVerticalPointKinds entries; an entry never placed is invalid
// and never reused.
bool KeptLegs::keepsPseudoWaypoint(std::size_t which, const Waypoint& pseudo,
                                   const PseudoWaypointPlace& place) const {
    const PseudoWaypointPlaced& placed = pseudo_waypoints_[which];
    return placed.valid && samePlace(placed.place, place) &&
           bitwise::same(placed.position, pseudo.position()) && placed.ident == pseudo.id();
}

void KeptLegs::placedPseudoWaypoint(std::size_t which, const Waypoint& pseudo,
                                    const PseudoWaypointPlace& place) {
    PseudoWaypointPlaced& placed = pseudo_waypoints_[which];
    placed.valid = true;
    placed.place = place;
    placed.position = pseudo.position();
    placed.ident = pseudo.id();
}

// Compares only position and ident, the values a placement gives the pseudo-waypoint.
void KeptLegs::comparePseudoWaypoint(const Waypoint& placed, const Waypoint& kept) {
    if (check_ == nullptr)
        return;
    recordComparison(*check_, &Check::pseudoWaypoints,
                     bitwise::same(placed.position(), kept.position()) && placed.id() == kept.id(),
                     kept.id() + " pseudo-waypoint kept");
}

void KeptLegs::refreshViaToList(bool edited, std::uint32_t activeIndex, std::size_t size,
                                std::vector<std::string>& list, const std::function<void()>& build) {
    // Current only after a build with the same active index and size and no edit since.
    const bool current =
        via_to_built_ && !edited && activeIndex == via_to_active_index_ && size == via_to_size_;
    // When the list is current and no check is set, build is skipped entirely.
    if (current && check_ == nullptr)
        return;
    // Copied only when current; build overwrites `list`.
    const std::vector<std::string> kept = current ? list : std::vector<std::string>();
    build();
    via_to_built_ = true;
    via_to_active_index_ = activeIndex;
    via_to_size_ = size;
    if (current) {
        recordComparison(*check_, &Check::viaToLists, kept == list, "VIA/TO list kept");
        // The kept list is put back, so the route's result is the reused one even while checking.
        list = kept;
    }
}

} // namespace Navigation
} // namespace Corvane
