/*
 * Drives the DEPARTURES page on top of ProcedurePage. update picks the route, reloads the origin's
 * SIDs for the active runway, and hands three column states to writeListPage. The
 * writeLeftColumn/writeRightColumn and selectLeft/selectRight overrides fill and answer those
 * columns. Each choice is written into route_ through editRoute. runways_ holds a copy of the
 * origin's runway map. transitions_ holds the en-route transitions of the SID chosen here, and
 * transitions_sid_ names that SID. followRoute, forgetChoices and a successful ERASE drop both, so
 * transitions never outlive the SID they came from.
 */
#include "cdu/pages/PageDeparture.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/ProcedureColumn.h"
#include "cdu/pages/RouteEdit.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Runway;
using Corvane::Navigation::StandardRoute;
using Corvane::Navigation::Transition;
using Corvane::Navigation::WaypointRole;

// L6 has two meanings; eraseOrIndex decides between them when it is pressed.
PageDeparture::PageDeparture(PageContext& context) : ProcedurePage(context) {
    declareField(Corvane::CDU::PageField::promptAt(6, Corvane::CDU::Side::Left, "ERASE/INDEX",
                                                   [this] { eraseOrIndex(); }));
}

bool PageDeparture::loadingProcedures() const {
    return sids_.loading();
}

const Airport* PageDeparture::pageAirport() const {
    return route_->origin();
}

// Returns the page to its first list page and reloads runways_ from the current origin; a route
// without an origin leaves an empty map.
void PageDeparture::forgetChoices() {
    transitions_.clear();
    transitions_sid_.clear();
    page_index_ = 0;
    const Airport* origin = route_->origin();
    runways_ = origin != nullptr ? origin->runway_map_ : std::map<std::string, Runway>();
}

// When the route's SID is not the one the transitions were loaded for, they are discarded. An
// empty SID id leaves them as they are.
void PageDeparture::followRoute() {
    const std::string sid = route_->sidId();
    if (!sid.empty() && sid != transitions_sid_) {
        transitions_.clear();
        transitions_sid_.clear();
    }
}

// With no origin, nothing is written and runways_ is not refreshed.
void PageDeparture::enter() {
    chooseRoute(false);
    const Airport* origin = route_->origin();
    if (origin == nullptr)
        return;
    writeListHeadings("SIDS", "RWYS");
    runways_ = origin->runway_map_;
}

void PageDeparture::update(bool) {
    chooseRoute(false);
    const Airport* origin = route_->origin();
    if (origin == nullptr)
        return;
    // Empty when the origin has no active runway, and that empty string is what marks the runway
    // column as still a list.
    const std::string runway = origin->activeRunwayIdent();
    // Called every frame with the active runway, so the SID list follows a runway chosen or
    // cleared since the last frame.
    sids_.refresh(*navDatabase(), origin->id(), runway, procedureReadDeadline());

    // Each triple gives one column's state: whether nothing is chosen in it yet, its entry count,
    // and its page size. The first triple is the runways, the second the SIDs and the third the
    // transitions.
    writeListPage("    " + origin->id() + " DEPARTURES", Align::Left,
                  {{runway.empty(), runways_.size(), kProceduresPerPage},
                   {route_->sidId().empty(), sids_.size(), kProceduresPerPage},
                   {route_->sidTransitionId().empty(), transitions_.size(), kTransitionsPerPage}},
                  "<INDEX");
}

void PageDeparture::writeLeftColumn() {
    const std::string sid = route_->sidId();
    if (sid.empty())
        writeProcedureColumn(*this, sids_.procedures(), kProceduresPerPage, page_index_, 1, Align::Left,
                             [](const auto& entry) { return entry->name(); });
    else
        writeChosenProcedure(Align::Left, sid, route_->sidTransitionId(), transitions_);
}

void PageDeparture::writeRightColumn() {
    const std::string runway = route_->origin()->activeRunwayIdent();
    if (!runway.empty())
        writeLine(1, Align::Right, mark() + runway, Colour::White, TextSize::Large);
    else
        writeProcedureColumn(*this, runways_, kProceduresPerPage, page_index_, 1, Align::Right,
                             [](const auto& entry) { return entry.first; });
}

void PageDeparture::selectRunway(int line) {
    chooseRoute(true);
    const Airport* origin = route_->origin();
    if (origin == nullptr)
        return;
    if (origin->active_runway_ != nullptr) {
        if (line == 1)
            editRoute(screen(), *route_, [](FlightRoute& edited) {
                edited.clearSid();
                edited.clearOriginRunway();
            });
        return;
    }
    // An empty result means the line holds no listed entry on the current page, and the key is
    // ignored.
    const std::optional<size_t> entry = procedureOnLine(line, runways_.size());
    if (!entry)
        return;
    // runways_ is a std::map, so the nth entry in key order is the nth one writeRightColumn
    // listed.
    const std::string ident = std::next(runways_.begin(), static_cast<std::ptrdiff_t>(*entry))->first;
    editRoute(screen(), *route_, [&ident](FlightRoute& edited) {
        // An ident the edited route's origin does not have throws inside the edit, so no runway
        // waypoint is inserted.
        if (!edited.selectOriginRunway(ident))
            throw std::runtime_error("No runway " + ident + " at " + edited.origin()->id());
        // The runway goes in as the departure's first waypoint, at its threshold's elevation.
        Runway runway = *edited.origin()->active_runway_;
        runway.setRole(WaypointRole::Sid);
        runway.setEstimatedAltitude(runway.threshold_elevation_ft_);
        // The runway is inserted right after the origin, and the active waypoint is then set to
        // index 1.
        edited.insertWaypoint(runway, edited.originIndex() + 1, "", false, false);
        edited.setActiveWaypointIndex(1);
    });
}

void PageDeparture::selectSid(int line) {
    chooseRoute(true);
    const Airport* origin = route_->origin();
    if (origin == nullptr)
        return;
    const std::string runway = origin->activeRunwayIdent();
    // SIDs are read per runway, so without an active runway no list can be indexed and a message
    // is posted instead.
    if (runway.empty()) {
        screen().postMessage("NO ACTIVE RUNWAY");
        return;
    }
    if (!route_->sidId().empty()) {
        if (line == 1) {
            editRoute(screen(), *route_, [](FlightRoute& edited) { edited.clearSid(); });
            return;
        }
        if (!route_->sidTransitionId().empty())
            return;
        const std::optional<size_t> entry = transitionOnLine(line, transitions_.size());
        if (!entry)
            return;
        const Transition transition = transitions_[*entry];
        editRoute(screen(), *route_,
                  [&transition](FlightRoute& edited) { edited.setSidTransition(transition); });
        return;
    }
    // Refreshed again before indexing, so the entry picked is taken from the list for the runway
    // now active.
    sids_.refresh(*navDatabase(), origin->id(), runway, procedureReadDeadline());
    const std::optional<size_t> entry = procedureOnLine(line, sids_.size());
    if (!entry)
        return;
    // The stored SID carries no legs: the chosen one is built with them.
    const StandardRoute<0> sid = navDatabase()->withLegs(sids_[*entry]);
    const bool chosen = editRoute(screen(), *route_, [&](FlightRoute& edited) {
        edited.setSid(sid, runway);
        edited.setActiveWaypointIndex(1);
    });
    // The transitions are stored only when the edit went through, and transitions_sid_ records
    // their SID so that followRoute keeps them.
    if (chosen) {
        transitions_ = sid.enrouteTransitions();
        transitions_sid_ = sid.name();
    }
}

void PageDeparture::eraseOrIndex() {
    // When a pending modification was erased, transitions found for it are dropped; otherwise the
    // key opens the index page.
    if (context().eraseModification()) {
        transitions_.clear();
        transitions_sid_.clear();
        return;
    }
    showPage(PageId::DepArrIndex);
}

} // namespace VorlundQ8
