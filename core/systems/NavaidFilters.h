// Filters over candidate navaids for radio tuning and the navigation display. The remove functions
// work as std::remove_if does: they move the navaids that stay to the front, in order, and return
// the new end; the caller erases the rest.
#pragma once

#include "core/systems/InhibitList.h"
#include "nav/Navaid.h"

#include <vector>

namespace VorlundQ8 {

using NavaidList = std::vector<Corvane::Navigation::Navaid>;
// Navaids held elsewhere (the database's records), sifted and sorted without copying them.
using NavaidPointers = std::vector<const Corvane::Navigation::Navaid*>;

// Drops NDBs and localizers.
NavaidList::iterator removeNdbAndLocalizers(NavaidList& navaids);
NavaidPointers::iterator removeNdbAndLocalizers(NavaidPointers& navaids);
// Drops navaids without DME and localizers.
NavaidPointers::iterator removeNonDmeAndLocalizers(NavaidPointers& navaids);
// Puts DME stations that are not localizers first, keeping the order inside both groups.
void dmeStationsFirst(NavaidPointers& navaids);

// The angle at which bearings to two stations cross, degrees folded into [0, 180): stations in
// opposite directions count as aligned.
double crossingAngleDegrees(double bearing1Degrees, double bearing2Degrees);

// True for a navaid never to be auto-tuned: marked so in the navigation data, or on the list.
class NavaidInhibited {
public:
    explicit NavaidInhibited(const InhibitList& list) : list_(&list) {}
    bool operator()(const Corvane::Navigation::Navaid& navaid) const;
    bool operator()(const Corvane::Navigation::Navaid* navaid) const { return (*this)(*navaid); }

private:
    const InhibitList* list_;
};

} // namespace VorlundQ8
