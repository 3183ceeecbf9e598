// Editing of the flight plan: origin and destination, procedures, airways, direct-to, VIA/TO list.
// Deletions shift the later waypoints, so the origin and destination indexes are read again after
// them rather than kept.
#include "nav/FlightRoute.h"

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/Runway.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane {
namespace Navigation {

namespace {

// The last of the procedure's runway transitions for exactly this runway, or null.
template <int N>
const Transition* runwayTransitionFor(const StandardRoute<N>& procedure, const std::string& runway) {
    const Transition* found = nullptr;
    for (const Transition& transition : procedure.runway_transitions_)
        if (transition.runway_ == runway)
            found = &transition;
    return found;
}

bool hasRole(const Waypoint& waypoint, std::initializer_list<WaypointRole> roles) {
    return std::find(roles.begin(), roles.end(), waypoint.role()) != roles.end();
}

// A hold or course reversal flown at the fix.
bool reversesAt(const Waypoint& leg, const Waypoint& fix) {
    return (leg.isHold() || leg.isProcedureTurn()) && leg.position() == fix.position();
}

// The fix that the legs just before `index` hold or reverse at, or `index` when they do not.
int heldFixBefore(const boost::ptr_vector<Waypoint>& legs, int index) {
    int fix = index - 1;
    while (fix > 0 && (legs[static_cast<std::size_t>(fix)].isHold() ||
                       legs[static_cast<std::size_t>(fix)].isProcedureTurn()))
        --fix;
    if (fix < 0 || fix == index - 1)
        return index;
    for (int leg = fix + 1; leg < index; ++leg)
        if (!reversesAt(legs[static_cast<std::size_t>(leg)], legs[static_cast<std::size_t>(fix)]))
            return index;
    return fix;
}

} // namespace

Airport& FlightRoute::requiredOrigin() {
    Airport* airport = editableOrigin();
    if (airport == nullptr)
        throw std::runtime_error("No origin");
    return *airport;
}

Airport& FlightRoute::requiredDestination() {
    Airport* airport = editableDestination();
    if (airport == nullptr)
        throw std::runtime_error("No destination");
    return *airport;
}

void FlightRoute::deleteWhere(const std::function<bool(std::size_t)>& doomed) {
    std::vector<bool> flags(wpt_list_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (doomed(i))
            flags[i] = any = true;
    if (any)
        deleteWaypoints(flags);
}

void FlightRoute::deleteRange(int first, int last) {
    if (first <= last)
        deleteWhere(
            [&](std::size_t i) { return static_cast<int>(i) >= first && static_cast<int>(i) <= last; });
}

void FlightRoute::deleteRoles(std::initializer_list<WaypointRole> roles) {
    deleteWhere([&](std::size_t i) { return hasRole(wpt_list_[i], roles); });
}

int FlightRoute::insertClones(const boost::ptr_vector<Waypoint>& waypoints, std::size_t first,
                              std::size_t end, int position, const std::string& via,
                              const std::string* skippedIdent) {
    end = std::min(end, waypoints.size());
    std::vector<std::unique_ptr<Waypoint>> clones;
    clones.reserve(end - std::min(first, end));
    for (std::size_t i = first; i < end; ++i) {
        if (skippedIdent != nullptr && waypoints[i].id() == *skippedIdent)
            continue;
        clones.emplace_back(waypoints[i].clone());
        if (!via.empty())
            clones.back()->setViaId(via);
    }
    const int count = static_cast<int>(clones.size());
    insertWaypoints(std::move(clones), position);
    return position + count;
}

int FlightRoute::insertProcedureWaypoints(const Route& procedure, int position, const Airport& airport,
                                          std::size_t firstLeg) {
    const std::string airportIdent = airport.id();
    return insertClones(procedure.wpt_list_, firstLeg, procedure.wpt_list_.size(), position, "",
                        &airportIdent);
}

void FlightRoute::assignAirportRole(int index, WaypointRole role, std::string& ident) {
    // Looked up first, so that an invalid index changes nothing.
    Waypoint& chosen = editableAt(index);
    for (Waypoint& waypoint : wpt_list_)
        if (waypoint.role() == role)
            waypoint.setRole(WaypointRole::Plain);
    ident.clear();
    if (Airport* airport = chosen.asAirport()) {
        airport->setRole(role);
        ident = airport->id();
        airport->setEstimatedAltitude(airport->elevation_ft_);
    }
}

void FlightRoute::setOrigin(int index) {
    const OneEdit edit(*this);
    assignAirportRole(index, WaypointRole::Origin, adep_id_);
    deleteRoles({WaypointRole::Sid, WaypointRole::SidTransition});
    sid_id_.clear();
    sid_trans_id_.clear();
    updateLegData(0);
}

void FlightRoute::insertOrigin(const Airport& airport) {
    const OneEdit edit(*this);
    insertWaypoint(airport, 0, "", false, false);
    wpt_list_[0].setEstimated(
        withField(wpt_list_[0].estimated(), &Metadata::overfly_time_, units::Hours(departure_time_)));
    setOrigin(0);
}

void FlightRoute::setDestination(int index) {
    const OneEdit edit(*this);
    assignAirportRole(index, WaypointRole::Destination, ades_id_);
    deleteRoles({WaypointRole::Star, WaypointRole::StarTransition, WaypointRole::ApproachTransition,
                 WaypointRole::FinalApproach, WaypointRole::ApproachOther});
    star_trans_id_.clear();
    star_id_.clear();
    approach_trans_id_.clear();
    approach_id_.clear();
    updateLegData(0);
}

void FlightRoute::appendDestination(const Airport& airport) {
    const OneEdit edit(*this);
    appendWaypoint(airport);
    setDestination(static_cast<int>(size()) - 1);
}

int FlightRoute::diversionStartIndex() const {
    if (size() == 0)
        return -1;
    const int active = static_cast<int>(std::min<std::uint32_t>(active_waypoint_index_, size() - 1));
    const int destinationAt = destinationIndex();
    return destinationAt >= 0 && active >= destinationAt ? active - 1 : active;
}

void FlightRoute::divertTo(const Airport& alternate) {
    const OneEdit edit(*this);
    const std::uint32_t active = active_waypoint_index_;
    const int kept = diversionStartIndex();
    deleteRange(kept + 1, static_cast<int>(size()) - 1);
    // What is left of the arrival and approach has been flown or is being flown: it stays as plain legs.
    for (Waypoint& waypoint : wpt_list_)
        if (hasRole(waypoint,
                    {WaypointRole::Star, WaypointRole::StarTransition, WaypointRole::ApproachTransition,
                     WaypointRole::FinalApproach, WaypointRole::ApproachOther}))
            waypoint.setRole(WaypointRole::Plain);
    appendDestination(alternate);
    if (active < size())
        setActiveWaypointIndex(active);
}

void FlightRoute::clearSid() {
    const OneEdit edit(*this);
    deleteRoles({WaypointRole::Sid, WaypointRole::SidTransition});
    sid_id_.clear();
    sid_trans_id_.clear();
}

void FlightRoute::clearStar() {
    const OneEdit edit(*this);
    deleteRoles({WaypointRole::Star, WaypointRole::StarTransition});
    star_id_.clear();
    star_trans_id_.clear();
}

void FlightRoute::clearApproach() {
    const OneEdit edit(*this);
    deleteRoles({WaypointRole::FinalApproach, WaypointRole::ApproachTransition, WaypointRole::ApproachOther});
    approach_id_.clear();
    approach_trans_id_.clear();
    if (Airport* airport = editableDestination()) {
        airport->active_runway_ = nullptr;
        setApproachAltitudeRestriction(*airport, nullptr);
    }
}

void FlightRoute::setApproachAltitudeRestriction(Waypoint& destination, const Waypoint* runwayFix) {
    const Waypoint::Restrictions none;
    const Waypoint::Restrictions& from = runwayFix != nullptr ? runwayFix->restriction() : none;
    destination.setAltitudeRestriction1Ft(from.altitude_restriction1_ft_);
    destination.setAltitudeRestriction2Ft(from.altitude_restriction2_ft_);
    destination.setAltitudeRestrictionType(from.altitude_restriction_type_);
}

void FlightRoute::setSid(const StandardRoute<0>& sid, const std::string& runway) {
    const OneEdit edit(*this);
    if (origin() == nullptr)
        return;
    deleteRoles({WaypointRole::Sid, WaypointRole::SidTransition});
    int originAt = originIndex();
    // The route's own waypoints up to where the departure ends are replaced by it.
    if (sid.size() > 0) {
        const Waypoint& sidEnd = sid.wpt_list_.back();
        int last = -1;
        for (int i = static_cast<int>(size()) - 1; i > originAt; --i)
            if (wpt_list_[static_cast<std::size_t>(i)] == sidEnd) {
                last = i;
                break;
            }
        deleteRange(originAt + 1, last);
        originAt = originIndex();
    }
    sid_id_.clear();
    sid_trans_id_.clear();

    int position = originAt + 1;
    if (const Transition* transition = runwayTransitionFor(sid, runway))
        position = insertProcedureWaypoints(*transition, position, requiredOrigin());
    insertProcedureWaypoints(sid, position, requiredOrigin());

    Airport* airport = &requiredOrigin();
    airport->selectRunway(runway);
    const Runway* activeRunway = airport->active_runway_;
    const int afterOrigin = originAt + 1;
    if (activeRunway != nullptr && afterOrigin < static_cast<int>(size()) &&
        wpt_list_[static_cast<std::size_t>(afterOrigin)].position() != activeRunway->position()) {
        insertWaypoint(*activeRunway, afterOrigin, sid.name(), false, false);
        Waypoint& runwayCopy = wpt_list_[static_cast<std::size_t>(afterOrigin)];
        runwayCopy.setRole(WaypointRole::Sid);
        airport->setEstimatedAltitude(airport->elevation_ft_);
        runwayCopy.setEstimatedAltitude(activeRunway->threshold_elevation_ft_);
    }
    sid_id_ = sid.name();
    mergeDuplicates();
}

void FlightRoute::setSidTransition(const Transition& transition) {
    const OneEdit edit(*this);
    if (sid_id_.empty())
        return;
    deleteRoles({WaypointRole::SidTransition});
    sid_trans_id_.clear();
    int first = originIndex() + 1;
    while (first < static_cast<int>(size()) &&
           wpt_list_[static_cast<std::size_t>(first)].role() == WaypointRole::Sid)
        ++first;
    if (transition.size() > 0) {
        const Waypoint& transitionEnd = transition.wpt_list_.back();
        int last = -1;
        for (int i = static_cast<int>(size()) - 1; i >= first; --i)
            if (wpt_list_[static_cast<std::size_t>(i)] == transitionEnd) {
                last = i;
                break;
            }
        deleteRange(first, last);
    }
    insertClones(transition.wpt_list_, 0, transition.wpt_list_.size(), first);
    sid_trans_id_ = transition.name();
    mergeDuplicates();
}

void FlightRoute::setStar(const StandardRoute<1>& star, const std::string& runway) {
    const OneEdit edit(*this);
    if (destination() == nullptr)
        return;
    deleteRoles({WaypointRole::Star, WaypointRole::ApproachTransition});
    // The route's waypoints between the arrival's first fix and the destination go; the fix stays.
    if (star.size() > 0) {
        const int destinationAt = destinationIndex();
        const Waypoint& starStart = star.wpt_list_.front();
        int kept = destinationAt;
        for (int i = 1; i < destinationAt; ++i)
            if (wpt_list_[static_cast<std::size_t>(i)] == starStart) {
                kept = i;
                break;
            }
        deleteRange(kept + 1, destinationAt - 1);
    }
    star_id_.clear();
    Airport& destinationAirport = requiredDestination();
    int position = insertProcedureWaypoints(star, destinationIndex(), destinationAirport);
    if (const Transition* transition = runwayTransitionFor(star, runway))
        insertProcedureWaypoints(*transition, position, destinationAirport);
    star_id_ = star.name();
    mergeDuplicates();
}

void FlightRoute::setStarTransition(const Transition& transition) {
    const OneEdit edit(*this);
    if (destination() == nullptr || !star_trans_id_.empty())
        return;
    deleteRoles({WaypointRole::StarTransition});
    star_trans_id_.clear();
    star_id_.clear();
    requiredDestination();
    int start = destinationIndex();
    if (transition.size() > 0) {
        const Waypoint& transitionStart = transition.wpt_list_.front();
        int i = start - 1;
        while (i >= 0 && hasRole(wpt_list_[static_cast<std::size_t>(i)],
                                 {WaypointRole::FinalApproach, WaypointRole::ApproachTransition}))
            --i;
        for (; i > 0; --i)
            if (wpt_list_[static_cast<std::size_t>(i)] == transitionStart) {
                start = i;
                break;
            }
        // Between there and the destination only the arrival and approach stay.
        const int destinationAt = destinationIndex();
        deleteWhere([&](std::size_t j) {
            return static_cast<int>(j) >= start && static_cast<int>(j) < destinationAt &&
                   !hasRole(wpt_list_[j], {WaypointRole::Star, WaypointRole::ApproachTransition,
                                           WaypointRole::FinalApproach});
        });
    }
    insertClones(transition.wpt_list_, 0, transition.wpt_list_.size(), start);
    star_trans_id_ = transition.name();
    mergeDuplicates();
}

void FlightRoute::setApproach(const Approach& approach, const std::string& runway) {
    const OneEdit edit(*this);
    if (destination() == nullptr)
        return;
    deleteRoles({WaypointRole::FinalApproach});
    requiredDestination();
    deleteRange(destinationIndex() + 1, static_cast<int>(size()) - 1);

    Airport* airport = &requiredDestination();
    airport->selectRunway(runway);
    approach_id_.clear();
    const std::string airportIdent = airport->id();
    int position = destinationIndex();
    int legIndex = 0;
    for (const Waypoint& waypoint : approach.wpt_list_) {
        const int i = legIndex++;
        if (waypoint.id() == airportIdent)
            continue;
        const Runway* activeRunway = airport->active_runway_;
        const bool atRunway = activeRunway != nullptr && activeRunway->position() == waypoint.position();
        // The destination stands for the runway fix; the missed approach follows it. A missed-approach
        // point short of the threshold is flown before the runway, so that nothing turns back to it.
        const bool runwayFix = i == approach.runway_fix_index_;
        const bool shortOfRunway =
            runwayFix && !atRunway && liesShortOfRunway(waypoint, position, activeRunway);
        if (shortOfRunway) {
            insertWaypoint(waypoint, position, "", false, false);
            ++position;
        }
        if (runwayFix) {
            Waypoint& destinationWaypoint = wpt_list_[static_cast<std::size_t>(position)];
            destinationWaypoint.setViaId(approach.name());
            destinationWaypoint.setPosition(activeRunway != nullptr ? activeRunway->position()
                                                                    : waypoint.position());
            // Standing in the runway fix's place, the destination takes its altitude restriction (the
            // height over the threshold the procedure gives); a fix flown on its own keeps its own.
            setApproachAltitudeRestriction(destinationWaypoint, atRunway ? &waypoint : nullptr);
            ++position;
        }
        if (!atRunway && !shortOfRunway) {
            insertWaypoint(waypoint, position, "", false, false);
            ++position;
        }
    }
    airport->selectRunway(runway);
    if (airport->active_runway_ != nullptr)
        airport->setEstimatedAltitude(airport->active_runway_->threshold_elevation_ft_);
    approach_id_ = approach.name();
    joinApproachTransition();
    mergeDuplicates();
}

bool FlightRoute::liesShortOfRunway(const Waypoint& fix, int position, const Runway* runway) const {
    if (runway == nullptr || position < 1)
        return false;
    // Short of the threshold when the threshold lies ahead on the way the approach arrives at the fix.
    const Waypoint& before = wpt_list_[static_cast<std::size_t>(position - 1)];
    if (before.position() == fix.position())
        return false;
    const double arriving = before.courseTo(fix);
    return std::fabs(Geometry::Angle<5>(arriving).signedDifference(fix.courseTo(*runway))) <
           Geometry::kHalfPi;
}

void FlightRoute::joinApproachTransition() {
    const int destinationAt = destinationIndex();
    int finalStart = 0;
    while (finalStart < destinationAt &&
           wpt_list_[static_cast<std::size_t>(finalStart)].role() != WaypointRole::FinalApproach)
        ++finalStart;
    int transitionStart = finalStart;
    while (transitionStart > 0 && wpt_list_[static_cast<std::size_t>(transitionStart - 1)].role() ==
                                      WaypointRole::ApproachTransition)
        --transitionStart;
    // A transition that starts at a fix the route flies with a hold there begins at that fix.
    if (!approach_trans_id_.empty())
        transitionStart = heldFixBefore(wpt_list_, transitionStart);
    if (transitionStart == finalStart || finalStart >= destinationAt)
        return;
    // The first fix of the final approach that the transition also flies joins them: the transition up to
    // that fix (and a course reversal there), then the final approach after it. The rest of either would
    // fly on and come back to a fix just passed.
    for (int common = finalStart; common < destinationAt; ++common) {
        const Waypoint& fix = wpt_list_[static_cast<std::size_t>(common)];
        if (fix.role() != WaypointRole::FinalApproach)
            return;
        for (int joined = finalStart - 1; joined >= transitionStart; --joined) {
            Waypoint& sameFix = wpt_list_[static_cast<std::size_t>(joined)];
            if (!(sameFix == fix))
                continue;
            mergeRestriction(sameFix, fix);
            deleteWhere([&](std::size_t i) {
                const int at = static_cast<int>(i);
                return (at >= finalStart && at <= common) ||
                       (at > joined && at < finalStart && !reversesAt(wpt_list_[i], sameFix));
            });
            return;
        }
    }
}

void FlightRoute::setApproachTransition(const Transition& transition, const std::string& runway) {
    const OneEdit edit(*this);
    if (destination() == nullptr || !approach_trans_id_.empty())
        return;
    deleteRoles({WaypointRole::ApproachTransition});
    approach_trans_id_.clear();
    approach_id_.clear();
    requiredDestination();
    int start = destinationIndex();
    std::size_t firstLeg = 0;
    if (transition.size() > 0) {
        const Waypoint& transitionStart = transition.wpt_list_.front();
        for (int i = start - 1; i > 0; --i) {
            Waypoint& joined = wpt_list_[static_cast<std::size_t>(i)];
            if (!(joined == transitionStart))
                continue;
            // The fix the transition starts from stays as the route flies it (an arrival's, most often),
            // with its restriction and a hold or course reversal there; the transition goes on after them.
            // Its own copies of that fix (a course reversal by a direct leg back to it) merge into it.
            while (firstLeg < transition.size() && transition.wpt_list_[firstLeg] == joined) {
                mergeRestriction(joined, transition.wpt_list_[firstLeg]);
                ++firstLeg;
            }
            start = i + 1;
            while (start < destinationIndex() &&
                   reversesAt(wpt_list_[static_cast<std::size_t>(start)], joined))
                ++start;
            break;
        }
        const int destinationAt = destinationIndex();
        deleteWhere([&](std::size_t j) {
            return static_cast<int>(j) >= start && static_cast<int>(j) < destinationAt &&
                   wpt_list_[j].role() != WaypointRole::FinalApproach;
        });
    }
    insertProcedureWaypoints(transition, start, requiredDestination(), firstLeg);
    requiredDestination().selectRunway(runway);
    approach_trans_id_ = transition.name();
    joinApproachTransition();
    mergeDuplicates();
}

int FlightRoute::insertAirway(const Airway& airway, const Waypoint& to, int index) {
    const OneEdit edit(*this);
    const Waypoint& from = Route::waypointAt(index);
    const auto firstEqual = [&airway](const Waypoint& waypoint) {
        for (unsigned i = 0; i < airway.size(); ++i)
            if (airway.wpt_list_[i] == waypoint)
                return static_cast<int>(i);
        return -1;
    };
    const int entry = firstEqual(from);
    if (entry < 0)
        throw std::runtime_error("Airway doesn't contain first wpt");
    const int exit = firstEqual(to);
    if (exit < 0)
        throw std::runtime_error("Airway doesn't contain last wpt");
    if (exit <= entry)
        throw std::runtime_error("Airway is one-way and you are flying the wrong direction");
    insertClones(airway.wpt_list_, static_cast<std::size_t>(entry) + 1, static_cast<std::size_t>(exit) + 1,
                 index + 1, airway.name());
    return exit - entry;
}

void FlightRoute::deleteAirway(const std::string& airwayName, const std::string& ident) {
    const OneEdit edit(*this);
    int lowest = -1;
    for (int i = static_cast<int>(size()) - 1; i >= 1; --i) {
        Waypoint& waypoint = wpt_list_[static_cast<std::size_t>(i)];
        if (waypoint.id() == ident && waypoint.viaId() == airwayName) {
            waypoint.setViaId("");
            lowest = i;
        }
    }
    if (lowest < 0)
        return;
    int first = lowest;
    while (first > 0 && wpt_list_[static_cast<std::size_t>(first - 1)].viaId() == airwayName)
        --first;
    deleteRange(first, lowest - 1);
    // The waypoint now entered directly shows as such even when no airway waypoint went.
    updateLegData(0);
}

// Only the copies it makes merge: the target's with its later copy, whose waypoints before it go, and the
// present position with an earlier direct-to's there. Merging every pair, a target behind would merge into
// itself where it was flown and the old active waypoint stay active; cutting at the present position, an
// earlier direct-to's still ahead would take the target with it.
// The walk goes on after a deletion from the next index, as RTE page 2 always has: of two direct copies
// in a row the second stays, now after the first's place.
void FlightRoute::deleteDirectWaypoints(const std::string& ident) {
    const OneEdit edit(*this);
    std::vector<bool> doomed(wpt_list_.size(), false);
    bool any = false;
    for (std::size_t index = 0; index < wpt_list_.size(); ++index) {
        const Waypoint& waypoint = wpt_list_[index];
        if (waypoint.id() != ident || !waypoint.viaId().empty() || waypoint.role() == WaypointRole::Origin ||
            waypoint.role() == WaypointRole::Destination)
            continue;
        doomed[index] = any = true;
        if (index + 1 < wpt_list_.size())
            clearAirway(index + 1);
        // The waypoint after it, which a walk deleting as it goes would find at this index, is not looked
        // at.
        ++index;
    }
    if (any)
        deleteWaypoints(doomed);
}

void FlightRoute::directTo(int index) {
    const OneEdit edit(*this);
    flyDirectTo(waypointAt(index));
}

void FlightRoute::directTo(const Waypoint& fix) {
    const OneEdit edit(*this);
    flyDirectTo(fix);
}

void FlightRoute::flyDirectTo(const Waypoint& target) {
    // Without a present position there is nothing to fly from: refused before the route changes.
    const Waypoint& presentPosition = waypointAt(-1);
    const int at = static_cast<int>(active_waypoint_index_);
    // The target may be a waypoint of the route that the cut takes: nothing of it is read after.
    insertWaypoint(target, at, "DELETE", false, true);
    mergeWithNext(at);
    insertWaypoint(presentPosition, at, "DELETE", false, false);
    if (at > 0 && wpt_list_[static_cast<std::size_t>(at) - 1] == wpt_list_[static_cast<std::size_t>(at)]) {
        deleteWaypoint(at);
        setActiveWaypointIndex(static_cast<std::uint32_t>(at));
    } else {
        setActiveWaypointIndex(static_cast<std::uint32_t>(at) + 1);
    }
}

void FlightRoute::mergeWithNext(int index) {
    const std::size_t kept = static_cast<std::size_t>(index);
    if (kept + 1 < wpt_list_.size() && wpt_list_[kept] == wpt_list_[kept + 1]) {
        mergeRestriction(wpt_list_[kept], wpt_list_[kept + 1]);
        deleteWaypoint(index + 1);
    }
}

// Built again after every edit of a long route: the strings already in the list are written over rather
// than made again.
void FlightRoute::buildViaToList() {
    static const std::string direct = "DIRECT";
    std::size_t used = 0;
    const auto put = [&](const std::string& text) {
        if (used < icao_list_.size())
            icao_list_[used] = text;
        else
            icao_list_.push_back(text);
        ++used;
    };
    if (size() >= 2) {
        const int originAt = originIndex();
        const int destinationAt = destinationIndex();
        for (std::size_t i = active_waypoint_index_; i < wpt_list_.size(); ++i) {
            if (static_cast<int>(i) == originAt || static_cast<int>(i) == destinationAt)
                continue;
            const Waypoint& waypoint = wpt_list_[i];
            const std::string& via = waypoint.viaId().empty() ? direct : waypoint.viaId();
            // Consecutive waypoints of one airway show as one VIA/TO pair with the last TO.
            if (used >= 2 && via != direct && icao_list_[used - 2] == via) {
                icao_list_[used - 1] = waypoint.id();
                continue;
            }
            put(via);
            put(waypoint.id());
        }
    }
    icao_list_.resize(used);
}

} // namespace Navigation
} // namespace Corvane
