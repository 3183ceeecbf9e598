// The flight plans as the pages edit them: EXEC and ERASE with what the pages keep for one
// modification only, and the SELECT DESIRED WPT choice.
#include "cdu/pages/FMSPageManager.h"

#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "util/Log.h"

#include <stdexcept>
#include <utility>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

const Corvane::Navigation::LatLonPair* FMSPageManager::airbornePosition() const {
    if (performance_ == nullptr || irs_ == nullptr || performance_->onGround())
        return nullptr;
    return irs_->position();
}

void FMSPageManager::forgetInterceptCourses() {
    legs_page_.forgetInterceptCourse();
    fpln_hold_page_.forgetInterceptCourse();
}

void FMSPageManager::startModification(RouteSlot slot) {
    plans_->activate(slot, airbornePosition());
    if (guidance_ != nullptr)
        guidance_->reprogramSimulatorFms();
    forgetInterceptCourses();
}

FlightRoute* FMSPageManager::beginModification() {
    forgetInterceptCourses();
    return plans_->beginModification();
}

FlightRoute* FMSPageManager::routeToEdit() {
    if (displaysActiveRoute() && !plans_->modifiesActiveRoute())
        forgetInterceptCourses();
    return plans_->routeToEdit();
}

FlightRoute& FMSPageManager::replaceRoute(RouteSlot slot, const FlightRoute& replacement) {
    if (slot == activeSlot() && !plans_->modifiesActiveRoute())
        forgetInterceptCourses();
    return plans_->replaceRoute(slot, replacement, airbornePosition());
}

void FMSPageManager::copyDisplayedRoute() {
    if (otherRouteSlot(displayedSlot()) == activeSlot() && !plans_->modifiesActiveRoute())
        forgetInterceptCourses();
    plans_->copyDisplayedRoute(airbornePosition());
}

void FMSPageManager::afterRouteEdit(const FlightRoute& edited, std::function<void()> effect) {
    plans_->afterEdit(edited, std::move(effect));
}

bool FMSPageManager::eraseModification() {
    const RouteSlot shown = displayedSlot();
    if (!plans_->erase())
        return false;
    forgetInterceptCourses();
    rte2_page_.forgetPendingAirway(shown);
    return true;
}

void FMSPageManager::pressExec() {
    runKey("EXEC", [&] {
        const bool onLegs = currentPage() == &legs_page_;
        const bool executed = plans_->execute(airbornePosition(), [&](FlightRoute& modification) {
            if (onLegs)
                legs_page_.applyInterceptCourse(modification);
        });
        if (!executed)
            return;
        forgetInterceptCourses();
        if (guidance_ != nullptr)
            guidance_->restartGuidance();
    });
}

void FMSPageManager::chooseSelectionCandidate(int line) {
    if (selection_.insertIndex < 0 || line < 1 || static_cast<unsigned>(line) > select_candidates_.size())
        return;
    const Corvane::Navigation::Waypoint& chosen = select_candidates_[static_cast<std::size_t>(line - 1)];
    try {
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
    FMSPageBase* returnPage = selection_.returnPage;
    select_candidates_.clear();
    selection_ = WaypointSelectionRequest{};
    showPageAgain(returnPage);
}

} // namespace VorlundQ8
