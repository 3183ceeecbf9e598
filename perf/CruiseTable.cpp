#include "CruiseTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace VorlundQ8 {

namespace {

constexpr int weightStepTonnes = 20;
constexpr int altitudeStepFeet = 2000;
constexpr int altitudeOffsetFeet = 1000; // odd thousands of feet
// More slots than this and the keys are not a table's grid: the look-ups search the entries instead.
constexpr std::int64_t largestGrid = 1 << 16;

bool onGrid(int tonnes, int feet) {
    return tonnes % weightStepTonnes == 0 &&
           (static_cast<std::int64_t>(feet) - altitudeOffsetFeet) % altitudeStepFeet == 0;
}

} // namespace

// Inside the grid's span every grid key has its slot, filled or not; any other key is looked for
// among the entries. Offsets below the span wrap to values past it.
const CRZDATA* CruiseTable::record(int tonnes, int feet) const {
    const std::uint64_t weight =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(tonnes) - lightest_tonnes_);
    const std::uint64_t altitude = static_cast<std::uint64_t>(static_cast<std::int64_t>(feet) - lowest_feet_);
    if (weight % weightStepTonnes == 0 && altitude % altitudeStepFeet == 0 &&
        weight / weightStepTonnes < weights_ && altitude / altitudeStepFeet < altitudes_) {
        const std::optional<CRZDATA>& slot =
            grid_[weight / weightStepTonnes * altitudes_ + altitude / altitudeStepFeet];
        return slot ? &*slot : nullptr;
    }
    const auto found = entries_.find({tonnes, feet});
    return found == entries_.end() ? nullptr : &found->second;
}

std::optional<std::size_t> CruiseTable::slot(int tonnes, int feet) const {
    const std::int64_t weight = (static_cast<std::int64_t>(tonnes) - lightest_tonnes_) / weightStepTonnes;
    const std::int64_t altitude = (static_cast<std::int64_t>(feet) - lowest_feet_) / altitudeStepFeet;
    if (!onGrid(tonnes, feet) || weight < 0 || altitude < 0 ||
        weight >= static_cast<std::int64_t>(weights_) || altitude >= static_cast<std::int64_t>(altitudes_))
        return std::nullopt;
    return static_cast<std::size_t>(weight) * altitudes_ + static_cast<std::size_t>(altitude);
}

void CruiseTable::set(const Key& key, const CRZDATA& data) {
    entries_[key] = data;
    index();
}

std::size_t CruiseTable::erase(const Key& key) {
    const std::size_t erased = entries_.erase(key);
    index();
    return erased;
}

void CruiseTable::clear() {
    entries_.clear();
    index();
}

void CruiseTable::assign(Entries entries) {
    entries_ = std::move(entries);
    index();
}

// Only keys on the grid are placed; any other key a file holds is searched among the entries.
void CruiseTable::index() {
    grid_.clear();
    weights_ = altitudes_ = 0;
    std::int64_t lightest = std::numeric_limits<int>::max(), heaviest = std::numeric_limits<int>::min();
    std::int64_t lowest = std::numeric_limits<int>::max(), highest = std::numeric_limits<int>::min();
    for (const auto& [key, data] : entries_)
        if (onGrid(key.first, key.second)) {
            lightest = std::min<std::int64_t>(lightest, key.first);
            heaviest = std::max<std::int64_t>(heaviest, key.first);
            lowest = std::min<std::int64_t>(lowest, key.second);
            highest = std::max<std::int64_t>(highest, key.second);
        }
    if (lightest > heaviest)
        return;
    const std::int64_t weights = (heaviest - lightest) / weightStepTonnes + 1;
    const std::int64_t altitudes = (highest - lowest) / altitudeStepFeet + 1;
    if (weights * altitudes > largestGrid)
        return; // no span: every key is looked for among the entries
    lightest_tonnes_ = static_cast<int>(lightest);
    lowest_feet_ = static_cast<int>(lowest);
    weights_ = static_cast<std::size_t>(weights);
    altitudes_ = static_cast<std::size_t>(altitudes);
    grid_.assign(weights_ * altitudes_, std::nullopt);
    for (const auto& [key, data] : entries_)
        if (const std::optional<std::size_t> at = slot(key.first, key.second))
            grid_[*at] = data;
}

} // namespace VorlundQ8
