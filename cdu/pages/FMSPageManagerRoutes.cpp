// The flight plans as the pages edit them: EXEC and ERASE with what the pages keep for one
// modification only, and the SELECT DESIRED WPT choice.
#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/GuidanceOutlet.h"

#include "cdu/pages/FMSPageBase.h"
#include "core/systems/IRSSystem.h"

#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "util/Log.h"

#include <stdexcept>
#include <utility>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

// These queries forward to the flight plans. displayedRoute alone builds its answer here, as the
// stored route of the displayed slot.
RouteSlot FMSPageManager::displayedSlot() const {
    return plans_->displayedSlot();
}
RouteSlot FMSPageManager::activeSlot() const {
    return plans_->activeSlot();
}
RouteSlot FMSPageManager::slotToActivate() const {
    return plans_->slotToActivate();
}
bool FMSPageManager::hasActiveRoute() const {
    return plans_->hasActiveRoute();
}
bool FMSPageManager::modificationPending() const {
    return plans_->modificationPending();
}
bool FMSPageManager::displaysActiveRoute() const {
    return plans_->displaysActiveRoute();
}
bool FMSPageManager::displaysRouteToActivate() const {
    return plans_->displaysRouteToActivate();
}
bool FMSPageManager::erasableModification() const {
    return plans_->erasableModification();
}
void FMSPageManager::showRoute(RouteSlot slot) {
    plans_->showRoute(slot);
}
void FMSPageManager::showOtherRoute() {
    // The slot that otherRouteSlot pairs with the displayed one becomes displayed.
    showRoute(otherRouteSlot(displayedSlot()));
}
const FlightRoute* FMSPageManager::activeRoute() const {
    return plans_->activeRoute();
}
const FlightRoute* FMSPageManager::activeRouteOrNull() const {
    return plans_->activeRouteOrNull();
}
const FlightRoute* FMSPageManager::displayedRoute() const {
    return &plans_->storedRoute(displayedSlot());
}
const FlightRoute* FMSPageManager::modification() const {
    return plans_->modification();
}
const FlightRoute* FMSPageManager::modOrActiveRoute() const {
    return plans_->modOrActiveRoute();
}
const FlightRoute* FMSPageManager::shownRoute(RouteSlot slot) const {
    return plans_->shownRoute(slot);
}
const FlightRoute* FMSPageManager::shownRoute() const {
    return plans_->shownRoute();
}
FlightRoute* FMSPageManager::routeInSlot(RouteSlot slot) {
    return &plans_->routeInSlot(slot);
}
FlightRoute* FMSPageManager::activeRouteInPlace() {
    return plans_->activeRouteInPlace();
}
FlightRoute* FMSPageManager::shownRouteInPlace(RouteSlot slot) {
    return plans_->shownRouteInPlace(slot);
}
FlightRoute* FMSPageManager::shownRouteInPlace() {
    return plans_->shownRouteInPlace();
}

// Null on the ground and whenever the performance or IRS system is missing; activation,
// replacement, copy and EXEC hand this to the flight plans.
const Corvane::Navigation::LatLonPair* FMSPageManager::airbornePosition() const {
    if (systems_.performance == nullptr || systems_.irs == nullptr || systems_.performance->onGround())
        return nullptr;
    return systems_.irs->position();
}

void FMSPageManager::forgetModificationEntries() {
    // Every page drops what it holds for the modification now ending.
    for (const std::unique_ptr<FMSPageBase>& page : pages_)
        page->forgetModificationEntries();
}

// The activation comes first, so the simulator's entries are written for the new route; then
// guidance, when present, is told, and last the pages' entries go.
void FMSPageManager::startModification(RouteSlot slot) {
    plans_->activate(slot, airbornePosition());
    if (systems_.guidance != nullptr)
        systems_.guidance->reprogramSimulatorFms();
    forgetModificationEntries();
}

FlightRoute* FMSPageManager::beginModification() {
    // Entries are cleared before the modification exists, so none carry into it.
    forgetModificationEntries();
    return plans_->beginModification();
}

FlightRoute* FMSPageManager::routeToEdit() {
    // Entries go only when this edit starts a modification, that is when the active route is
    // displayed and none of it is under way yet; later edits of the same modification keep them.
    if (displaysActiveRoute() && !plans_->modifiesActiveRoute())
        forgetModificationEntries();
    return plans_->routeToEdit();
}

FlightRoute& FMSPageManager::replaceRoute(RouteSlot slot, const FlightRoute& replacement) {
    // The same rule as routeToEdit, applied to the slot being replaced.
    if (slot == activeSlot() && !plans_->modifiesActiveRoute())
        forgetModificationEntries();
    return plans_->replaceRoute(slot, replacement, airbornePosition());
}

void FMSPageManager::copyDisplayedRoute() {
    // The copy lands on the other slot; when that is the unmodified active route, a modification
    // begins and the entries go.
    if (otherRouteSlot(displayedSlot()) == activeSlot() && !plans_->modifiesActiveRoute())
        forgetModificationEntries();
    plans_->copyDisplayedRoute(airbornePosition());
}

void FMSPageManager::afterRouteEdit(const FlightRoute& edited, std::function<void()> effect) {
    plans_->afterEdit(edited, std::move(effect));
}

bool FMSPageManager::eraseModification() {
    // The displayed slot is read before the erase, so the pages are told the slot shown at the
    // press.
    const RouteSlot shown = displayedSlot();
    // When nothing was erased, the entries and the pages stay untouched.
    if (!plans_->erase())
        return false;
    forgetModificationEntries();
    for (const std::unique_ptr<FMSPageBase>& page : pages_)
        page->modificationErased(shown);
    return true;
}

void FMSPageManager::pressExec() {
    runKey("EXEC", [&] {
        // The page shown at the press gets the modification through beforeExecute inside execute,
        // ahead of its activation.
        FMSPageBase* shown = currentFmsPage();
        const bool executed = plans_->execute(
            airbornePosition(), [&](FlightRoute& modification) { shown->beforeExecute(modification); });
        // A failed EXEC keeps the pages' entries and leaves guidance alone.
        if (!executed)
            return;
        forgetModificationEntries();
        if (systems_.guidance != nullptr)
            systems_.guidance->restartGuidance();
    });
}

void FMSPageManager::chooseSelectionCandidate(int line) {
    if (selection_.insertIndex < 0 || line < 1 || static_cast<unsigned>(line) > select_candidates_.size())
        return;
    const Corvane::Navigation::Waypoint& chosen = select_candidates_[static_cast<std::size_t>(line - 1)];
    try {
        // The target is resolved again through the plans before the insert; a null target skips
        // the insert but the output is still written.
        selection_.targetRoute = plans_->routeForRequest(selection_.targetRoute);
        if (selection_.targetRoute != nullptr)
            selection_.targetRoute->insertWaypoint(chosen, selection_.insertIndex, "", false, false);
        if (selection_.output != nullptr)
            *selection_.output = chosen.clone();
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logWarn << "SELECT DESIRED WPT: " << error.what() << Sablek::logEnd;
        postMessage("INVALID ENTRY");
        return;
    }
    // The return page is copied out first because resetting the request clears it.
    FMSPageBase* returnPage = selection_.returnPage;
    select_candidates_.clear();
    selection_ = WaypointSelectionRequest{};
    showPageAgain(returnPage);
}

} // namespace VorlundQ8
