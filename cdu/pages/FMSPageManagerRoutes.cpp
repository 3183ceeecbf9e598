// The route slots, the modification copy, EXEC and ERASE.
#include "cdu/pages/FMSPageManager.h"

#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "util/Log.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

namespace {

// The aircraft may have flown on while the modification waited: its active waypoint moves on to
// the one the active route now flies to, when the modification still holds that one further on.
// Only while the modification flies to the waypoint it began with: a direct-to in it stands. With no
// leg flown there is nothing to carry: a later copy of the active waypoint (a missed approach back to
// the arrival's fix) is not the one flown to.
void carrySequencing(const FlightRoute& active, FlightRoute& modification, int startIndex,
                     const std::string& startIdent) {
    const Corvane::Navigation::Waypoint* flownTo = active.activeWaypoint();
    const Corvane::Navigation::Waypoint* modificationTo = modification.activeWaypoint();
    if (flownTo == nullptr || modificationTo == nullptr ||
        static_cast<int>(active.activeWaypointIndex()) <= startIndex ||
        static_cast<int>(modification.activeWaypointIndex()) != startIndex ||
        modificationTo->id() != startIdent)
        return;
    for (std::uint32_t index = modification.activeWaypointIndex() + 1; index < modification.size(); ++index)
        if (modification.waypointAt(static_cast<int>(index)) == *flownTo) {
            modification.setActiveWaypointIndex(index);
            return;
        }
}

} // namespace

FlightRoute* FMSPageManager::storedRoute(RouteSlot slot) const {
    switch (slot) {
    case RouteSlot::Route1:
        return rte1_;
    case RouteSlot::Route2:
        return rte2_;
    case RouteSlot::None:
        break;
    }
    throw std::runtime_error("No active route");
}

const FlightRoute* FMSPageManager::activeRoute() const {
    return storedRoute(active_route_);
}

const FlightRoute* FMSPageManager::activeRouteOrNull() const {
    return hasActiveRoute() ? activeRoute() : nullptr;
}

const FlightRoute* FMSPageManager::modOrActiveRoute() const {
    return mod_pending_ ? mod_route_ : activeRoute();
}

void FMSPageManager::showRoute(RouteSlot slot) {
    if (slot != RouteSlot::None)
        displayed_route_ = slot;
}

void FMSPageManager::startModification(RouteSlot slot) {
    const FlightRoute* route = storedRoute(slot);
    route_to_activate_ = slot;
    *mod_route_ = *route;
    if (guidance_ != nullptr)
        guidance_->reprogramSimulatorFms();
    mod_pending_ = true;
    rememberModificationStart();
    forgetModificationState();
}

// Setting the route to activate matters only while another route's activation is pending: an edit
// of the active route then starts its own modification instead of editing the other route's copy.
FlightRoute* FMSPageManager::beginModification() {
    *mod_route_ = *storedRoute(active_route_);
    route_to_activate_ = active_route_;
    mod_pending_ = true;
    rememberModificationStart();
    forgetModificationState();
    return mod_route_;
}

FlightRoute* FMSPageManager::replaceActiveRoute(const FlightRoute& replacement) {
    FlightRoute* modification = modifiesActiveRoute() ? mod_route_ : beginModification();
    *modification = replacement;
    mod_replaces_route_ = true;
    flyOnFromLegAhead(*modification);
    rememberModificationStart();
    return modification;
}

void FMSPageManager::afterRouteEdit(const FlightRoute& edited, std::function<void()> effect) {
    if (mod_pending_ && &edited == mod_route_)
        effects_on_exec_.push_back(std::move(effect));
    else
        effect();
}

bool FMSPageManager::flyOnFromLegAhead(FlightRoute& route) const {
    if (performance_ == nullptr || irs_ == nullptr || irs_->position() == nullptr ||
        performance_->on_ground_.get() != 0)
        return false;
    const std::optional<std::uint32_t> ahead = route.legAheadOf(*irs_->position());
    if (!ahead)
        return false;
    route.setActiveWaypointIndex(*ahead);
    return true;
}

void FMSPageManager::flyReplacedRouteOnFromLegAhead() {
    const Corvane::Navigation::Waypoint* active = mod_route_->activeWaypoint();
    if (static_cast<int>(mod_route_->activeWaypointIndex()) == mod_start_active_index_ && active != nullptr &&
        active->id() == mod_start_active_ident_)
        flyOnFromLegAhead(*mod_route_);
}

void FMSPageManager::rememberModificationStart() {
    const Corvane::Navigation::Waypoint* active = mod_route_->activeWaypoint();
    mod_start_active_index_ = static_cast<int>(mod_route_->activeWaypointIndex());
    mod_start_active_ident_ = active != nullptr ? active->id() : std::string();
}

void FMSPageManager::forgetInterceptCourses() {
    legs_page_.forgetInterceptCourse();
    fpln_hold_page_.forgetInterceptCourse();
}

void FMSPageManager::forgetModificationState() {
    forgetInterceptCourses();
    mod_replaces_route_ = false;
    effects_on_exec_.clear();
}

bool FMSPageManager::eraseModification() {
    if (!erasableModification())
        return false;
    route_to_activate_ = active_route_;
    mod_pending_ = false;
    forgetModificationState();
    rte2_page_.forgetPendingAirway(displayed_route_);
    return true;
}

FlightRoute* FMSPageManager::shownRouteFor(RouteSlot slot) const {
    if (slot == active_route_ && modifiesActiveRoute())
        return mod_route_;
    return storedRoute(slot);
}

FlightRoute* FMSPageManager::routeToEdit() {
    if (!displaysActiveRoute())
        return storedRoute(displayed_route_);
    if (!modifiesActiveRoute())
        beginModification();
    return mod_route_;
}

// A request is made on the route an edit of the displayed route changes, and only EXEC can change that
// while SELECT DESIRED WPT is shown: it leaves the requested route's waypoints where they were.
FlightRoute* FMSPageManager::routeForChoice(FlightRoute* requested) {
    if (requested == nullptr)
        return nullptr;
    const bool executedModification = requested == mod_route_ && !mod_pending_;
    const bool nowActive = requested != mod_route_ && displaysActiveRoute() && requested == activeRoute();
    return executedModification || nowActive ? routeToEdit() : requested;
}

void FMSPageManager::keepActivationInStep() {
    if (mod_pending_ && route_to_activate_ != active_route_)
        *mod_route_ = *storedRoute(route_to_activate_);
}

void FMSPageManager::pressExec() {
    runKey("EXEC", [&] {
        if (!mod_pending_)
            return;
        keepActivationInStep();
        FlightRoute* target = storedRoute(route_to_activate_);
        if (currentPage() == &legs_page_)
            legs_page_.applyInterceptCourse(*mod_route_);
        if (mod_replaces_route_)
            flyReplacedRouteOnFromLegAhead();
        else if (route_to_activate_ == active_route_)
            carrySequencing(*target, *mod_route_, mod_start_active_index_, mod_start_active_ident_);
        active_route_ = route_to_activate_;
        *target = *mod_route_;
        mod_pending_ = false;
        const std::vector<std::function<void()>> effects = std::move(effects_on_exec_);
        forgetModificationState();
        for (const std::function<void()>& effect : effects)
            effect();
        if (guidance_ != nullptr)
            guidance_->restartGuidance();
    });
}

void FMSPageManager::chooseSelectionCandidate(int line) {
    if (selection_.insertIndex < 0 || line < 1 || static_cast<unsigned>(line) > select_candidates_.size())
        return;
    const Corvane::Navigation::Waypoint& chosen = select_candidates_[static_cast<std::size_t>(line - 1)];
    try {
        selection_.targetRoute = routeForChoice(selection_.targetRoute);
        if (selection_.targetRoute != nullptr)
            selection_.targetRoute->insertWaypoint(chosen, selection_.insertIndex, "", false, false);
        if (selection_.output != nullptr)
            *selection_.output = chosen.clone();
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logWarn << "SELECT DESIRED WPT: " << error.what() << Sablek::logEnd;
        postMessage("INVALID ENTRY");
        return;
    }
    FMSPageBase* returnPage = selection_.returnPage;
    select_candidates_.clear();
    selection_ = WaypointSelectionRequest{};
    showPageAgain(returnPage);
}

} // namespace VorlundQ8
