/*
 * Predicates and orderings used on copied navaids and on pointers to database records alike;
 * NavaidInhibited holds only a pointer to the inhibit list, so the list must outlive the filter.
 */
#include "core/systems/NavaidFilters.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::Navaid;

NavaidList::iterator removeNdbAndLocalizers(NavaidList& navaids) {
    return std::remove_if(navaids.begin(), navaids.end(),
                          [](const Navaid& navaid) { return navaid.ndb_flag_ || navaid.loc_flag_; });
}

NavaidPointers::iterator removeNdbAndLocalizers(NavaidPointers& navaids) {
    return std::remove_if(navaids.begin(), navaids.end(),
                          [](const Navaid* navaid) { return navaid->ndb_flag_ || navaid->loc_flag_; });
}

NavaidPointers::iterator removeNonDmeAndLocalizers(NavaidPointers& navaids) {
    return std::remove_if(navaids.begin(), navaids.end(),
                          [](const Navaid* navaid) { return !navaid->dme_flag_ || navaid->loc_flag_; });
}

// The partition is stable, so a list already sorted by distance stays sorted inside the DME group
// and inside the rest.
void dmeStationsFirst(NavaidPointers& navaids) {
    std::stable_partition(navaids.begin(), navaids.end(),
                          [](const Navaid* navaid) { return navaid->dme_flag_ && !navaid->loc_flag_; });
}

double crossingAngleDegrees(double bearing1Degrees, double bearing2Degrees) {
    double difference = bearing1Degrees - bearing2Degrees;
    // Folds the difference into [-180, 180), then the next line folds it into [0, 180): bearings
    // 350 and 10 give 340, then -20, then 160.
    difference -= 360.0 * std::floor((difference + 180.0) / 360.0);
    return difference - 180.0 * std::floor(difference / 180.0);
}

bool NavaidInhibited::operator()(const Navaid& navaid) const {
    return navaid.exclude_from_autotune_ || list_->contains(navaid.frequency_, navaid.id());
}

} // namespace VorlundQ8
