#include "nav/LegChanges.h"

#include <algorithm>

namespace Corvane {
namespace Navigation {

LegChanges::LegChanges(const LegChanges&) {}

LegChanges& LegChanges::operator=(const LegChanges&) {
    seen_.clear();
    settled_.clear();
    kept_nothing_.clear();
    marked_.clear();
    touched_.clear();
    next_frame_.clear();
    to_visit_.clear();
    to_refresh_.clear();
    times_from_ = none;
    summed_.clear();
    prediction_states_.clear();
    changed_predictions_.clear();
    every_leg_ = true;
    frame_open_ = false;
    state_ = nullptr;
    model_ = nullptr;
    size_ = 0;
    return *this;
}

// Every index kept between frames names a leg: each follows its leg, or goes with it. The marks move with
// the legs in `seen_`, so the list of marked legs follows them too: a mark left behind would never be
// cleared, and an index past the route's end read.
void LegChanges::moved(const std::vector<std::int32_t>& movedFrom) {
    moveKept(seen_, movedFrom);
    moveKept(settled_, movedFrom);
    moveKept(summed_, movedFrom);
    std::vector<std::int32_t> movedTo;
    for (std::size_t i = 0; i < movedFrom.size(); ++i) {
        if (movedFrom[i] < 0)
            continue;
        const auto from = static_cast<std::size_t>(movedFrom[i]);
        if (movedTo.size() <= from)
            movedTo.resize(from + 1, -1);
        movedTo[from] = static_cast<std::int32_t>(i);
    }
    const auto gone = [&](std::size_t index) { return index >= movedTo.size() || movedTo[index] < 0; };
    const auto move = [&](std::set<std::uint32_t>& indexes) {
        std::set<std::uint32_t> now;
        for (std::uint32_t index : indexes)
            if (!gone(index))
                now.insert(static_cast<std::uint32_t>(movedTo[index]));
        indexes.swap(now);
    };
    const auto follow = [&](std::vector<std::uint32_t>& indexes) {
        std::size_t kept = 0;
        for (std::uint32_t index : indexes)
            if (!gone(index))
                indexes[kept++] = static_cast<std::uint32_t>(movedTo[index]);
        indexes.resize(kept);
    };
    follow(marked_);
    follow(touched_);
    // The active leg of the last frame: where it stands now, or the leg that stayed after it.
    const auto stayedFrom = [&](std::size_t index) {
        for (std::size_t i = 0; i < movedFrom.size(); ++i)
            if (movedFrom[i] >= 0 && static_cast<std::size_t>(movedFrom[i]) >= index)
                return i;
        return movedFrom.size();
    };
    active_ = stayedFrom(active_);
    // The times are summed again from there on, and from the first leg put in, or after a leg taken out.
    if (times_from_ != none) {
        const std::size_t from = times_from_;
        times_from_ = none;
        for (std::size_t i = 0; i < movedFrom.size() && times_from_ == none; ++i) {
            const std::int32_t before = i > 0 ? movedFrom[i - 1] : -1;
            if (movedFrom[i] < 0 || static_cast<std::size_t>(movedFrom[i]) >= from ||
                movedFrom[i] != before + 1)
                times_from_ = i;
        }
    }
    size_ = movedFrom.size();
    // Legs with new neighbours: the next frame visits every leg.
    every_leg_ = true;
    move(kept_nothing_);
    std::vector<PredictionState> states(summed_.size(), PredictionState::NotListed);
    std::vector<std::uint32_t> changed;
    for (std::uint32_t index : changed_predictions_)
        if (index < prediction_states_.size() && prediction_states_[index] == PredictionState::Changed &&
            !gone(index) && static_cast<std::size_t>(movedTo[index]) < states.size()) {
            changed.push_back(static_cast<std::uint32_t>(movedTo[index]));
            states[changed.back()] = PredictionState::Changed;
        }
    prediction_states_.swap(states);
    changed_predictions_.swap(changed);
    // A leg the next frame was to visit that went leaves its neighbours to the visit of every leg.
    follow(next_frame_);
}

void LegChanges::written(std::size_t index, const Waypoint& leg) {
    if (every_leg_ || index >= seen_.size())
        return;
    seen_[index].traits = Seen::traitsOf(leg);
    if (index > 0)
        mark(index - 1, kVisit);
    mark(index, kVisit);
    if (index + 1 < seen_.size())
        mark(index + 1, kVisit);
}

void LegChanges::startFrame(const boost::ptr_vector<Waypoint>& legs, std::size_t active,
                            const AircraftState& state) {
    const std::size_t count = legs.size();
    every_leg_now_ = every_leg_ || count != size_ || &state != state_ || state.magnetic_model_ != model_ ||
                     active < active_;
    every_leg_ = false;
    frame_open_ = true;
    size_ = count;
    state_ = &state;
    model_ = state.magnetic_model_;
    active_ = active;
    seen_.resize(count);
    settled_.resize(count);
    touched_.clear();
    // Every leg from the active one on is computed again, and tells whether anything of it is kept.
    if (every_leg_now_) {
        kept_nothing_.erase(kept_nothing_.lower_bound(static_cast<std::uint32_t>(active)),
                            kept_nothing_.end());
        for (std::size_t index = active; index < count; ++index)
            seen_[index].kept_nothing = false;
    }
    for (std::uint32_t index : next_frame_)
        if (index < count)
            mark(index, kVisit);
    next_frame_.clear();
    to_visit_.clear();
    for (std::uint32_t index : marked_)
        if ((seen_[index].marks & kVisit) != 0)
            to_visit_.push_back(index);
    std::sort(to_visit_.begin(), to_visit_.end());
    visit_cursor_ = 0;
    to_refresh_.clear();
    refresh_cursor_ = 0;
}

std::size_t LegChanges::firstFrom(const std::vector<std::uint32_t>& sorted, std::size_t& cursor,
                                  std::size_t from) {
    while (cursor < sorted.size() && sorted[cursor] < from)
        ++cursor;
    return cursor < sorted.size() ? sorted[cursor] : none;
}

std::size_t LegChanges::nextToVisit(std::size_t from, std::size_t mayKeepFrom) {
    const std::size_t count = size_;
    if (from >= count)
        return count;
    // What the last leg computed marks the next one, which is asked for next.
    if (every_leg_now_ || from < mayKeepFrom || (seen_[from].marks & kVisit) != 0)
        return from;
    std::size_t next = std::min(count, firstFrom(to_visit_, visit_cursor_, from));
    // A leg of which nothing is kept is visited, and so is the leg before it, which reads it.
    const auto keptNothing = kept_nothing_.lower_bound(static_cast<std::uint32_t>(from));
    if (keptNothing != kept_nothing_.end())
        next = std::min<std::size_t>(next, *keptNothing > from ? *keptNothing - 1 : from);
    return std::min(next, count);
}

// The visits rise, so that the legs they mark for a refresh come in order.
void LegChanges::visiting(std::size_t index) {
    touch(index);
    if (index > 0)
        markForRefresh(index - 1);
    markForRefresh(index);
    if (index + 1 < size_)
        markForRefresh(index + 1);
}

void LegChanges::markForRefresh(std::size_t index) {
    if ((seen_[index].marks & kRefresh) != 0)
        return;
    mark(index, kRefresh);
    to_refresh_.push_back(static_cast<std::uint32_t>(index));
}

void LegChanges::computed(std::size_t index, const Waypoint& leg, bool keptNothing) {
    const std::uint32_t traits = Seen::traitsOf(leg);
    // A leg that sets its own overfly restriction has not been written into: the neighbours learn of it
    // from what it computed.
    const bool traitsChanged = traits != seen_[index].traits;
    seen_[index].traits = traits;
    setKeptNothing(index, keptNothing);
    if (traitsChanged)
        visitNextFrame(index);
    if ((traitsChanged || ComputedLeg(leg) != settled_[index]) && index + 1 < size_)
        mark(index + 1, kVisit);
}

void LegChanges::setKeptNothing(std::size_t index, bool keptNothing) {
    if (seen_[index].kept_nothing == keptNothing)
        return;
    seen_[index].kept_nothing = keptNothing;
    if (keptNothing)
        kept_nothing_.insert(static_cast<std::uint32_t>(index));
    else
        kept_nothing_.erase(static_cast<std::uint32_t>(index));
}

void LegChanges::altitudeWritten(std::size_t index) {
    if (every_leg_ || index >= seen_.size())
        return;
    mark(index, kVisit);
    if (index + 1 < seen_.size())
        mark(index + 1, kVisit);
}

void LegChanges::predictedLegWritten(std::size_t index, double fuelKg, double timeH) {
    if (index >= summed_.size()) {
        timesChangedFrom(index);
        return;
    }
    if (prediction_states_.size() < summed_.size())
        prediction_states_.resize(summed_.size(), PredictionState::NotListed);
    PredictionState& state = prediction_states_[index];
    if (bitwise::same(summed_[index].first, fuelKg) && bitwise::same(summed_[index].second, timeH)) {
        if (state == PredictionState::Changed)
            state = PredictionState::WrittenBack;
        return;
    }
    if (state == PredictionState::NotListed)
        changed_predictions_.push_back(static_cast<std::uint32_t>(index));
    state = PredictionState::Changed;
}

std::size_t LegChanges::timesFrom() const {
    if (refreshesEveryLeg())
        return 0;
    std::size_t from = times_from_;
    for (std::uint32_t index : changed_predictions_)
        if (prediction_states_[index] == PredictionState::Changed)
            from = std::min<std::size_t>(from, index);
    return from;
}

void LegChanges::forgetChangedPredictions() {
    for (std::uint32_t index : changed_predictions_)
        if (index < prediction_states_.size())
            prediction_states_[index] = PredictionState::NotListed;
    changed_predictions_.clear();
}

// A leg before `from` that was written is never summed while the aircraft is past it: it counts as summed
// as it stands, since a refresh that sums it again (after an edit, or when the active leg goes back) sums
// every leg.
// Within a frame that does not visit every leg, a leg from `from` on that was not written since the last
// sum holds what that sum read: the sum, which runs from the clock on every frame, reads it again, but only
// what was written is taken again.
void LegChanges::timesRefreshed(const boost::ptr_vector<Waypoint>& legs, std::size_t from) {
    const bool everyLeg = refreshesEveryLeg() || summed_.size() != legs.size();
    summed_.resize(legs.size());
    const auto summedNow = [&](std::size_t e) {
        summed_[e] = {legs[e].estimated().fuel_use_on_leg_.m_rep, legs[e].estimated().time_on_leg_.m_rep};
    };
    for (std::uint32_t e : changed_predictions_)
        if (e < legs.size() && e < prediction_states_.size() &&
            prediction_states_[e] == PredictionState::Changed)
            summedNow(e);
    const std::size_t writtenFrom = everyLeg ? from : std::max(from, times_from_);
    for (std::size_t e = writtenFrom; e < legs.size(); ++e)
        summedNow(e);
    times_from_ = none;
    forgetChangedPredictions();
}

std::size_t LegChanges::nextToRefresh(std::size_t from) {
    if (from >= size_)
        return size_;
    // A refresh whose leg data changed marks the next leg, which is asked for next.
    if ((seen_[from].marks & kRefresh) != 0)
        return from;
    return std::min(size_, firstFrom(to_refresh_, refresh_cursor_, from));
}

void LegChanges::abandonFrame() {
    for (std::uint32_t index : marked_)
        seen_[index].marks = 0;
    marked_.clear();
    touched_.clear();
    next_frame_.clear();
    frame_open_ = false;
    every_leg_ = true;
    times_from_ = none;
    forgetChangedPredictions();
}

void LegChanges::legDataRefreshed(std::size_t index, const Waypoint& leg) {
    if (!frame_open_)
        return;
    touch(index);
    if (index > 0)
        touch(index - 1);
    // The leg after it continues from its track when it is too short to have one of its own.
    if (!bitwise::same(leg.legData(), settled_[index].leg_data) && index + 1 < size_)
        mark(index + 1, kRefresh);
}

void LegChanges::endFrame(const boost::ptr_vector<Waypoint>& legs) {
    for (std::uint32_t index : touched_) {
        const ComputedLeg now(legs[index]);
        if (now != settled_[index]) {
            settled_[index] = now;
            visitNextFrame(index);
        }
    }
    for (std::uint32_t index : marked_)
        seen_[index].marks = 0;
    marked_.clear();
    frame_open_ = false;
}

void LegChanges::mark(std::size_t index, std::uint8_t marks) {
    if (seen_[index].marks == 0)
        marked_.push_back(static_cast<std::uint32_t>(index));
    seen_[index].marks |= marks;
}

void LegChanges::touch(std::size_t index) {
    if ((seen_[index].marks & kTouched) != 0)
        return;
    mark(index, kTouched);
    touched_.push_back(static_cast<std::uint32_t>(index));
}

void LegChanges::visitNextFrame(std::size_t index) {
    if (index > 0)
        next_frame_.push_back(static_cast<std::uint32_t>(index - 1));
    next_frame_.push_back(static_cast<std::uint32_t>(index));
    next_frame_.push_back(static_cast<std::uint32_t>(index + 1));
}

} // namespace Navigation
} // namespace Corvane
