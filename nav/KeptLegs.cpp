#include "nav/KeptLegs.h"

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

namespace Corvane {
namespace Navigation {

namespace {

KeptLegs::Check* activeCheck = nullptr;
// A check keeps this many differences in words; the rest are counted.
constexpr std::size_t kDifferencesKept = 20;

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool sameBits(double a, double b) {
    return bitsOf(a) == bitsOf(b);
}

bool sameBits(const LatLonPair& a, const LatLonPair& b) {
    return sameBits(a.lat_, b.lat_) && sameBits(a.lon_, b.lon_);
}

// The leg's own computation; one that fails midway is undone.
void compute(Waypoint& leg, bool active, const AircraftState& state, Waypoint* previous, Waypoint* next) {
    const ComputedLeg before(leg);
    try {
        leg.computeLeg(active, &state, previous, next);
    } catch (...) {
        before.restore(leg);
        throw;
    }
}

void recordComparison(std::uint64_t KeptLegs::Check::*kind, bool same, const std::string& what) {
    ++(activeCheck->*kind);
    if (same)
        return;
    ++activeCheck->differenceCount;
    if (activeCheck->differences.size() < kDifferencesKept)
        activeCheck->differences.push_back(what);
}

} // namespace

ComputedLeg::ComputedLeg(const Waypoint& leg)
    : leg_data(leg.leg_cache_data_), position(leg.lat_lon_), leg_start(leg.leg_start_point_),
      turn_entry(leg.turn_entry_point_), turn_anticipation(leg.turn_anticipation_nm_),
      turn_radius(leg.turn_radius_nm_), turn_centre(leg.turn_centre_),
      active_track_set(leg.active_track_set_) {}

void ComputedLeg::restore(Waypoint& leg) const {
    leg.leg_cache_data_ = leg_data;
    leg.lat_lon_ = position;
    leg.leg_start_point_ = leg_start;
    leg.turn_entry_point_ = turn_entry;
    leg.turn_anticipation_nm_ = turn_anticipation;
    leg.turn_radius_nm_ = turn_radius;
    leg.turn_centre_ = turn_centre;
    leg.active_track_set_ = active_track_set;
}

std::string ComputedLeg::differencesFrom(const ComputedLeg& other) const {
    std::string names;
    const auto differs = [&](bool same, const char* name) {
        if (!same)
            names += (names.empty() ? "" : ", ") + std::string(name);
    };
    differs(sameBits(leg_data.trkToWpt, other.leg_data.trkToWpt), "track");
    differs(sameBits(leg_data.distToWptNM.m_rep, other.leg_data.distToWptNM.m_rep), "distance");
    differs(sameBits(leg_data.trkAngleDiff, other.leg_data.trkAngleDiff), "turn angle");
    differs(sameBits(position, other.position), "position");
    differs(sameBits(leg_start, other.leg_start), "leg start");
    differs(sameBits(turn_entry, other.turn_entry), "turn entry");
    differs(sameBits(turn_anticipation.m_rep, other.turn_anticipation.m_rep), "turn anticipation");
    differs(sameBits(turn_radius.m_rep, other.turn_radius.m_rep), "turn radius");
    differs(sameBits(turn_centre, other.turn_centre), "turn centre");
    differs(active_track_set == other.active_track_set, "active track");
    return names;
}

LegMeasure LegMeasure::between(const LatLonPair& from, const LatLonPair& to) {
    return {from, to, from.courseTo(to), to.distanceTo(from)};
}

void KeptLegs::setCheck(Check* check) {
    activeCheck = check;
}

KeptLegs::Inputs::Inputs(const Waypoint& leg, const Waypoint* previous, const Waypoint* next,
                         const Waypoint::TurnOntoInputs& turnOnto)
    : track(leg.leg_cache_data_.trkToWpt), distance(leg.leg_cache_data_.distToWptNM.m_rep),
      turn(leg.leg_cache_data_.trkAngleDiff), latitude(leg.lat_lon_.lat_), longitude(leg.lat_lon_.lon_),
      turn_centre_latitude(leg.turn_centre_.lat_), turn_centre_longitude(leg.turn_centre_.lon_) {
    const bool previousOverflown = previous != nullptr && previous->restriction_.overfly_restriction_;
    const bool previousIsGap = previous != nullptr && previous->flag_ == WaypointRole::Discontinuity;
    flags = (leg.restriction_.overfly_restriction_ ? 1u : 0u) | (leg.active_track_set_ ? 2u : 0u) |
            (previous != nullptr ? 4u : 0u) | (previousOverflown ? 8u : 0u) | (next != nullptr ? 16u : 0u) |
            (previousIsGap ? 64u : 0u);
    if (previous != nullptr) {
        previous_turn_entry_latitude = previous->turn_entry_point_.lat_;
        previous_turn_entry_longitude = previous->turn_entry_point_.lon_;
        previous_latitude = previous->lat_lon_.lat_;
        previous_longitude = previous->lat_lon_.lon_;
    }
    if (next != nullptr) {
        next_latitude = next->lat_lon_.lat_;
        next_longitude = next->lat_lon_.lon_;
        next_track = next->leg_cache_data_.trkToWpt;
        next_distance = next->leg_cache_data_.distToWptNM.m_rep;
        next_kind = reinterpret_cast<std::uintptr_t>(&typeid(*next));
    }
    next_turn_course = turnOnto.course;
    next_turn_length = turnOnto.lengthNm;
    next_turn_variation = turnOnto.variation;
}

bool KeptLegs::Inputs::operator==(const Inputs& other) const {
    static_assert(sizeof(Inputs) == 20 * sizeof(double), "no padding, so that the bytes are the values");
    return std::memcmp(this, &other, sizeof(Inputs)) == 0;
}

void KeptLegs::computeLeg(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                          Waypoint* previous, Waypoint* next, bool mayKeep) {
    if (legs_.size() <= index)
        legs_.resize(index + 1);
    Leg& kept = legs_[index];
    // The turn onto the next leg is kept only while what planning it reads of that leg can be compared.
    const std::optional<Waypoint::TurnOntoInputs> turnOnto =
        mayKeep && !leg.computesItsOwnLeg(active)
            ? (next != nullptr ? next->turnOntoInputs(leg, &state) : Waypoint::TurnOntoInputs())
            : std::nullopt;
    if (!turnOnto) {
        kept.type = nullptr;
        compute(leg, active, state, previous, next);
        return;
    }
    const Inputs inputs(leg, previous, next, *turnOnto);
    if (kept.type != nullptr && *kept.type == typeid(leg) && kept.inputs == inputs) {
        // The full computation, for a check, on a copy of the leg as it is now.
        std::unique_ptr<Waypoint> computed(activeCheck != nullptr ? leg.clone() : nullptr);
        kept.computed.restore(leg);
        leg.is_active_leg_ = active;
        leg.aircraft_state_ = &state;
        leg.prev_wpt_ = previous;
        if (computed) {
            std::string differences;
            try {
                computed->computeLeg(active, &state, previous, next);
                differences = kept.computed.differencesFrom(ComputedLeg(*computed));
            } catch (const std::exception& error) {
                differences = std::string("its computation failed: ") + error.what();
            }
            std::ostringstream what;
            what << "leg " << index << " " << leg.id_ << " kept: " << differences;
            recordComparison(&Check::legs, differences.empty(), what.str());
        }
        return;
    }
    kept.type = nullptr;
    compute(leg, active, state, previous, next);
    kept.type = &typeid(leg);
    kept.inputs = inputs;
    kept.computed = ComputedLeg(leg);
}

LegMeasure KeptLegs::measure(std::size_t index, const LatLonPair& from, const LatLonPair& to) {
    if (measures_.size() <= index)
        measures_.resize(index + 1);
    Measured& kept = measures_[index];
    if (kept.valid && sameBits(kept.measure.from, from) && sameBits(kept.measure.to, to)) {
        if (activeCheck != nullptr) {
            const LegMeasure measured = LegMeasure::between(from, to);
            recordComparison(&Check::measures,
                             sameBits(measured.course, kept.measure.course) &&
                                 sameBits(measured.distance.m_rep, kept.measure.distance.m_rep),
                             "leg " + std::to_string(index) + " course and distance kept");
        }
        return kept.measure;
    }
    kept.measure = LegMeasure::between(from, to);
    kept.valid = true;
    return kept.measure;
}

void KeptLegs::refreshViaToList(bool edited, std::uint32_t activeIndex, std::size_t size,
                                std::vector<std::string>& list, const std::function<void()>& build) {
    const bool current =
        via_to_built_ && !edited && activeIndex == via_to_active_index_ && size == via_to_size_;
    if (current && activeCheck == nullptr)
        return;
    const std::vector<std::string> kept = current ? list : std::vector<std::string>();
    build();
    via_to_built_ = true;
    via_to_active_index_ = activeIndex;
    via_to_size_ = size;
    if (current) {
        recordComparison(&Check::viaToLists, kept == list, "VIA/TO list kept");
        list = kept;
    }
}

} // namespace Navigation
} // namespace Corvane
