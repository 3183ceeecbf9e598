/*
 * Turns the lines of a procedure block into legs. legsOf walks the lines and blockLeg splits each
 * one into fields. buildLeg finds the path terminator's entry in kLegLayouts, checks the field
 * count, reads the restriction group, and calls the entry's builder with this object as its
 * look-up source. sharedNavaid and chosenFix resolve an ident to the nearest candidate once and
 * cache it in maps, so repeated idents share one result. openingFixFor puts a direct-to before the
 * first leg when that leg starts from a fix that is not a runway position.
 */
#include "navdb/ProcedureLegBuilder.h"

#include "navdb/LegFields.h"
#include "navdb/NavDatabase.h"
#include "navdb/NavTextLine.h"
#include "navdb/PathTerminatorBuilders.h"

#include "nav/DFDirectToFix.h"
#include "nav/Runway.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane {
namespace Database {

using namespace Navigation;

namespace {

// A 25 degree bank limit goes with every procedure leg.
constexpr int kProcedureBankLimitDeg = 25;
// Navaids and fixes farther from the airport are not the ones the procedure means.
constexpr double kSearchRadiusNm = 1000.0;

// The fields used are relative to groupStart: restriction type at g, two altitudes at g+1 and g+2,
// speed type and speed at g+3 and g+4, and overfly when g+7 is 1. A layout with turnField -1 gets
// no turn direction.
Waypoint::Restrictions restrictionsOf(const LegFields& fields, const LegLayout& layout) {
    const int g = layout.groupStart;
    Waypoint::Restrictions restriction;
    restriction.altitude_restriction_type_ = static_cast<AltitudeRestriction>(fields.integer(g));
    restriction.altitude_restriction1_ft_ = units::Feet(fields.integer(g + 1));
    restriction.altitude_restriction2_ft_ = units::Feet(fields.integer(g + 2));
    restriction.speed_restriction_type_ = static_cast<SpeedRestriction>(fields.integer(g + 3));
    restriction.speed_restriction_kts_ = units::Knots(fields.integer(g + 4));
    restriction.overfly_restriction_ = fields.integer(g + 7) == 1;
    restriction.turn_restriction_ = layout.turnField < 0
                                        ? TurnDirection::None
                                        : static_cast<TurnDirection>(fields.integer(layout.turnField));
    restriction.bank_limit_deg_ = kProcedureBankLimitDeg;
    return restriction;
}

// The nearest candidate under 1000 NM from the airport, taken from the first group when it has one
// (candidates for which inFirstGroup holds, in database order), else from the rest.
template <class T, class Predicate>
T chooseNearest(std::vector<T> candidates, const Waypoint& airport, const std::string& ident,
                Predicate inFirstGroup) {
    // An ident with no candidates at all throws a different message from one whose candidates are
    // all too far.
    if (candidates.empty())
        throw std::runtime_error("No Navaid found " + ident);
    // Each group keeps database order, and the test is strict <, so the earlier candidate wins a
    // tie.
    const auto firstGroupEnd = std::stable_partition(candidates.begin(), candidates.end(), inFirstGroup);
    for (const auto& group : {std::make_pair(candidates.begin(), firstGroupEnd),
                              std::make_pair(firstGroupEnd, candidates.end())}) {
        // Starting at 1000 NM means a candidate at or beyond that distance is never chosen; an
        // empty or too-distant first group falls through to the second.
        double bestNm = kSearchRadiusNm;
        const T* choice = nullptr;
        for (auto candidate = group.first; candidate != group.second; ++candidate) {
            const double distanceNm = candidate->distanceTo(airport).get();
            if (distanceNm < bestNm) {
                bestNm = distanceNm;
                choice = &*candidate;
            }
        }
        if (choice)
            return *choice;
    }
    throw std::runtime_error("No suitable Navaid found " + ident);
}

} // namespace

// Gives the 1-based table position, so "AF" gives 1 and "HM" gives 23; an unknown code gives 0.
int legTypeCode(std::string_view pathTerminator) {
    for (std::size_t i = 0; i < kPathTerminatorCount; ++i)
        if (pathTerminator == kLegLayouts[i].pathTerminator)
            return static_cast<int>(i) + 1;
    return 0;
}

ProcedureLegBuilder::ProcedureLegBuilder(const Airport& airport, NavDatabase* navDatabase,
                                         MagneticVariation* magneticVariation)
    : airport_(airport), nav_database_(navDatabase), magnetic_variation_(magneticVariation) {}

std::shared_ptr<const Navaid> ProcedureLegBuilder::sharedNavaid(std::string_view ident) const {
    // Cached idents return the same shared object, so every leg naming a navaid holds one
    // instance.
    const auto known = navaids_.find(ident);
    if (known != navaids_.end())
        return known->second;
    const std::string key(ident);
    std::vector<Navaid> candidates;
    nav_database_->findNavaids(key, candidates);
    auto chosen = std::make_shared<const Navaid>(chooseNearest(
        std::move(candidates), airport_, key, [](const Navaid& navaid) { return !navaid.ndb_flag_; }));
    // chooseNearest throws before this point on failure, so a failed ident is not cached and is
    // searched again on the next call.
    navaids_.emplace(key, chosen);
    return chosen;
}

Navaid ProcedureLegBuilder::findRecommendedNavaid(const std::string& ident) const {
    return *sharedNavaid(ident);
}

const Waypoint& ProcedureLegBuilder::chosenFix(std::string_view ident) const {
    const auto known = fixes_.find(ident);
    if (known != fixes_.end())
        return known->second;
    const std::string key(ident);
    std::vector<Waypoint> candidates;
    nav_database_->findWaypoints(key, candidates);
    return fixes_
        .emplace(key,
                 chooseNearest(std::move(candidates), airport_, key, [](const Waypoint&) { return true; }))
        .first->second;
}

Waypoint ProcedureLegBuilder::findFix(const std::string& ident) const {
    return chosenFix(ident);
}

std::unique_ptr<Waypoint> ProcedureLegBuilder::buildLeg(const std::vector<std::string>& fieldTexts) const {
    // The views point into fieldTexts, which outlives this call.
    return buildLeg(std::vector<std::string_view>(fieldTexts.begin(), fieldTexts.end()));
}

std::unique_ptr<Waypoint>
ProcedureLegBuilder::buildLeg(const std::vector<std::string_view>& fieldTexts) const {
    const int code = fieldTexts.empty() ? 0 : legTypeCode(fieldTexts[0]);
    if (code == 0)
        return nullptr;
    const LegLayout& layout = kLegLayouts[code - 1];
    // A short line gives null rather than an exception; only look-up failures inside builders
    // throw.
    if (fieldTexts.size() < layout.minimumFields)
        return nullptr;
    const LegFields fields(fieldTexts);
    const Waypoint::Restrictions restriction = restrictionsOf(fields, layout);
    std::unique_ptr<Waypoint> leg = layout.build(LegSource{fields, *this, airport_, magnetic_variation_});
    if (!leg)
        return nullptr;
    leg->setRestriction(restriction);
    // The special flag comes from offset 6 of the restriction group.
    leg->setSpecialFlag(fields.integer(layout.groupStart + 6));
    return leg;
}

} // namespace Database
} // namespace Corvane

namespace Corvane {
namespace Database {

std::unique_ptr<Waypoint> ProcedureLegBuilder::blockLeg(std::string_view line, const LegLines& block,
                                                        std::vector<std::string_view>& fields) const {
    // Lines longer than kMaxLineLength give null, which legsOf turns into an exception.
    if (line.size() > kMaxLineLength)
        return nullptr;
    fields.clear();
    // Unlike NavTextLine, empty fields are kept, so "CF,,X" gives three fields and field positions
    // stay fixed.
    for (;;) {
        const std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    std::unique_ptr<Waypoint> leg = buildLeg(fields);
    if (leg) {
        leg->setViaId(block.via);
        leg->setRole(block.role);
        leg->setApproachFlag(block.approach_flag);
    }
    return leg;
}

std::vector<std::unique_ptr<Waypoint>> ProcedureLegBuilder::legsOf(std::string_view text,
                                                                   const LegLines& lines) const {
    std::vector<std::unique_ptr<Waypoint>> legs;
    std::vector<std::string_view> fields;
    std::string_view rest = text.substr(lines.offset, lines.length);
    while (!rest.empty()) {
        // Lines end at '\n' only, so a '\r' before it stays in the line's last field.
        const std::size_t end = rest.find('\n');
        std::unique_ptr<Waypoint> leg = blockLeg(rest.substr(0, end), lines, fields);
        if (!leg)
            throw std::runtime_error("unparseable waypoint " + lines.via);
        // Only the first leg of the block can get an opening direct-to.
        if (legs.empty())
            if (std::unique_ptr<Waypoint> opening = openingFixFor(*leg))
                legs.push_back(std::move(opening));
        legs.push_back(std::move(leg));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return legs;
}

std::unique_ptr<Waypoint> ProcedureLegBuilder::openingFixFor(const Waypoint& firstLeg) const {
    const Waypoint* fix = firstLeg.startFix();
    if (fix == nullptr)
        return nullptr;
    // A start fix at exactly a runway's position needs no opening leg.
    for (const auto& runway : airport_.runway_map_)
        if (runway.second.position() == fix->position())
            return nullptr;
    auto opening =
        std::make_unique<DFDirectToFix>(fix->id(), fix->latitude(), fix->longitude(), nullptr, "", "");
    opening->setViaId(firstLeg.viaId());
    opening->setRole(firstLeg.role());
    opening->setApproachFlag(firstLeg.approachFlag());
    return opening;
}

} // namespace Database
} // namespace Corvane
