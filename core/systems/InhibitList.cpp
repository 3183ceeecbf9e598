/*
 * Keeps the inhibited navaids in a vector in insertion order, with entries numbered from 1 for
 * callers; contains matches frequency and ident together, so two navaids sharing an ident stay
 * apart.
 */
#include "core/systems/InhibitList.h"

#include <algorithm>

namespace VorlundQ8 {

using Corvane::Navigation::Navaid;

void InhibitList::add(const Navaid& navaid) {
    // Dropping the front before pushing keeps the size at most kCapacity.
    if (navaids_.size() >= kCapacity)
        navaids_.erase(navaids_.begin());
    navaids_.push_back(navaid);
}

void InhibitList::remove(int n) {
    if (n >= 1 && static_cast<size_t>(n) <= navaids_.size())
        navaids_.erase(navaids_.begin() + (n - 1));
}

const Navaid* InhibitList::entry(int n) const {
    if (n < 1 || static_cast<size_t>(n) > navaids_.size())
        return nullptr;
    return &navaids_[static_cast<size_t>(n - 1)];
}

bool InhibitList::contains(int frequencyKhz, const std::string& ident) const {
    return std::any_of(navaids_.begin(), navaids_.end(), [&](const Navaid& navaid) {
        return navaid.frequency_ == frequencyKhz && navaid.id() == ident;
    });
}

} // namespace VorlundQ8
