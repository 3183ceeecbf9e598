#include "nav/LegChanges.h"

namespace Corvane {
namespace Navigation {

LegChanges::LegChanges(const LegChanges&) {}

LegChanges& LegChanges::operator=(const LegChanges&) {
    seen_.clear();
    settled_.clear();
    marked_.clear();
    touched_.clear();
    next_frame_.clear();
    every_leg_ = true;
    frame_open_ = false;
    state_ = nullptr;
    model_ = nullptr;
    size_ = 0;
    return *this;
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
    for (std::uint32_t index : next_frame_)
        if (index < count)
            mark(index, kVisit);
    next_frame_.clear();
    // The legs from the one before the active leg on: the loop over the legs notices writes into each
    // next leg.
    for (std::size_t index = active > 0 ? active - 1 : 0; index <= active && index < count; ++index)
        noticeWrites(index, legs[index]);
}

std::size_t LegChanges::nextToVisit(const boost::ptr_vector<Waypoint>& legs, std::size_t from,
                                    std::size_t mayKeepFrom) {
    const std::size_t count = size_;
    if (from >= count)
        return count;
    if (every_leg_now_ || from < mayKeepFrom) {
        if (from + 1 < count)
            noticeWrites(from + 1, legs[from + 1]);
        return from;
    }
    // On the hot path of every frame: one pass over the legs ahead, each checked for writes once.
    for (std::size_t index = from; index + 1 < count; ++index) {
        noticeWrites(index + 1, legs[index + 1]);
        const Seen& seen = seen_[index];
        if (seen.kept_nothing || (seen.marks & kVisit) != 0 || seen_[index + 1].kept_nothing)
            return index;
    }
    const Seen& last = seen_[count - 1];
    return last.kept_nothing || (last.marks & kVisit) != 0 ? count - 1 : count;
}

void LegChanges::visiting(std::size_t index) {
    touch(index);
    if (index > 0)
        mark(index - 1, kRefresh);
    mark(index, kRefresh);
    if (index + 1 < size_)
        mark(index + 1, kRefresh);
}

void LegChanges::computed(std::size_t index, const Waypoint& leg, bool keptNothing) {
    Seen now = Seen::of(leg);
    now.marks = seen_[index].marks;
    now.kept_nothing = keptNothing;
    // A leg that moves its own end, or sets its own overfly restriction, has not been written into: the
    // neighbours learn of it from what it computed.
    const bool traitsChanged = now.traits != seen_[index].traits;
    seen_[index] = now;
    if (traitsChanged)
        visitNextFrame(index);
    if ((traitsChanged || ComputedLeg(leg) != settled_[index]) && index + 1 < size_)
        mark(index + 1, kVisit);
}

void LegChanges::abandonFrame() {
    for (std::uint32_t index : marked_)
        seen_[index].marks = 0;
    marked_.clear();
    touched_.clear();
    next_frame_.clear();
    frame_open_ = false;
    every_leg_ = true;
}

void LegChanges::legDataRefreshed(std::size_t index, const Waypoint& leg) {
    if (!frame_open_)
        return;
    touch(index);
    if (index > 0)
        touch(index - 1);
    // The leg after it continues from its track when it is too short to have one of its own.
    if (!bitwise::same(leg.leg_cache_data_, settled_[index].leg_data) && index + 1 < size_)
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

void LegChanges::written(std::size_t index, const Seen& now) {
    const std::uint8_t marks = seen_[index].marks;
    const bool keptNothing = seen_[index].kept_nothing;
    seen_[index] = now;
    seen_[index].marks = marks;
    seen_[index].kept_nothing = keptNothing;
    if (index > 0)
        mark(index - 1, kVisit);
    mark(index, kVisit);
    if (index + 1 < size_)
        mark(index + 1, kVisit);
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
