// Turns one leg line of a procedure file into an ARINC 424 leg, looking up its navaids and fixes near
// the airport the file belongs to.
#pragma once

#include "nav/Airport.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {
namespace Navigation {
class MagneticVariation;
}

namespace Database {

class NavDatabase;
struct LegLines;

// The path terminator's code: AF 1, CA 2, CD 3, CI 4, CF 5, CR 6, DF 7, FA 8, FC 9, FD 10, FM 11,
// IF 12, PI 13, RF 14, TF 15, VA 16, VD 17, VI 18, VM 19, VR 20, HF 21, HA 22, HM 23; anything else 0.
int legTypeCode(std::string_view pathTerminator);

class ProcedureLegBuilder {
public:
    // Nothing is owned; the model may be null (no variation).
    ProcedureLegBuilder(const Navigation::Airport& airport, NavDatabase* navDatabase,
                        Navigation::MagneticVariation* magneticVariation);

    // Null for an unknown path terminator, too few fields or a hold with a bad length unit. Throws
    // std::runtime_error when a navaid or fix cannot be found near the airport or an arc's position
    // does not fit its DME, std::invalid_argument for a position out of range.
    std::unique_ptr<Navigation::Waypoint> buildLeg(const std::vector<std::string>& fields) const;
    // The same from fields that borrow the line's text.
    std::unique_ptr<Navigation::Waypoint> buildLeg(const std::vector<std::string_view>& fields) const;
    // A block whose first leg starts from a fix (FA, FC, FD, FM) starts at that fix: the initial fix
    // leg to put before it, with the leg's airway name and role. Null for any other leg, and for a fix
    // on one of the airport's runways, which the flight plan puts there itself.
    std::unique_ptr<Navigation::Waypoint> openingFixFor(const Navigation::Waypoint& firstLeg) const;
    // The leg of one line of a block, with the block's airway name, role and approach kind; null when
    // the line gives none (a line longer than any leg's gives none). `fields` is room for the line's.
    std::unique_ptr<Navigation::Waypoint> blockLeg(std::string_view line, const LegLines& block,
                                                   std::vector<std::string_view>& fields) const;
    // The legs of a block's stored lines, after the fix the first one starts from when it starts from
    // one. Throws std::runtime_error "unparseable waypoint " + the airway name when a line gives no leg,
    // and what buildLeg throws.
    std::vector<std::unique_ptr<Navigation::Waypoint>> legsOf(std::string_view text,
                                                              const LegLines& lines) const;

    // A leg built again from lines read before says nothing of what it said the first time.
    void keepNoticesToItself() { prints_notices_ = false; }
    bool printsNotices() const { return prints_notices_; }

    // The nearest navaid of the ident under 1000 NM from the airport, an NDB only when no other kind
    // qualifies. Throws std::runtime_error "No Navaid found " or "No suitable Navaid found " + ident.
    Navigation::Navaid findRecommendedNavaid(const std::string& ident) const;
    // The same among the fixes of the waypoint file (with the same messages).
    Navigation::Waypoint findFix(const std::string& ident) const;
    // The navaid findRecommendedNavaid chooses, looked up once per ident: a file names a few navaids,
    // each on many legs, which share it.
    std::shared_ptr<const Navigation::Navaid> sharedNavaid(std::string_view ident) const;

private:
    const Navigation::Waypoint& chosenFix(std::string_view ident) const;

    const Navigation::Airport& airport_;
    NavDatabase* nav_database_;
    Navigation::MagneticVariation* magnetic_variation_;
    bool prints_notices_ = true;
    // What the look-ups chose, by ident.
    mutable std::map<std::string, std::shared_ptr<const Navigation::Navaid>, std::less<>> navaids_;
    mutable std::map<std::string, Navigation::Waypoint, std::less<>> fixes_;
};

} // namespace Database
} // namespace Corvane
