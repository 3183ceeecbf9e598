// A page context without an FMS behind it: a plain screen, the systems a test hands it, empty flight
// plans and FIX INFO overlay, and a record of the pages asked for. Route edits are not for pages tested
// on it: they fail the test.
#pragma once

#include "cdu/PageManager.h"
#include "cdu/pages/ArrivalSelection.h"
#include "cdu/pages/CompanyRouteLoad.h"
#include "cdu/pages/PageContext.h"
#include "cdu/pages/WaitingAirways.h"
#include "nav/FixOverlay.h"
#include "nav/FlightPlans.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include <gtest/gtest.h>

#include <vector>

namespace cdutest {

// Each override answers from a member of this object or records a failure, and nothing reaches a
// flight management system, so a test sees a page's effects only through requests, selection_, the
// screen and the other members it can reach.
class FakePageContext : public VorlundQ8::PageContext {
public:
    Corvane::CDU::PageManager& screen() override { return screen_; }
    // Records the request without switching pages, so the screen keeps whatever page the test
    // built, and the test reads the order of requests instead.
    void showPage(const VorlundQ8::PageRequest& request) override { requests.push_back(request); }
    const VorlundQ8::PageSystems& systems() const override { return systems_; }
    const Corvane::Navigation::FlightPlans& plans() const override { return plans_; }
    Corvane::Navigation::FixOverlay& fixOverlay() override { return fix_overlay_; }

    Corvane::Navigation::FlightRoute* routeToEdit() override {
        return unexpected<Corvane::Navigation::FlightRoute*>();
    }
    void startModification(VorlundQ8::RouteSlot) override { unexpected<void>(); }
    Corvane::Navigation::FlightRoute* beginModification() override {
        return unexpected<Corvane::Navigation::FlightRoute*>();
    }
    // A reference cannot be left empty like the pointers returned elsewhere, so once the failure
    // is recorded this hands back the shown route of plans_ instead.
    Corvane::Navigation::FlightRoute&
    replaceDisplayedRoute(const Corvane::Navigation::FlightRoute&) override {
        ADD_FAILURE() << "a route edit on a page tested without routes";
        return *plans_.shownRouteInPlace();
    }
    Corvane::Navigation::FlightRoute& replaceRoute(VorlundQ8::RouteSlot,
                                                   const Corvane::Navigation::FlightRoute&) override {
        ADD_FAILURE() << "a route edit on a page tested without routes";
        return *plans_.shownRouteInPlace();
    }
    void copyDisplayedRoute() override { unexpected<void>(); }
    void afterRouteEdit(const Corvane::Navigation::FlightRoute&, std::function<void()>) override {
        unexpected<void>();
    }
    bool eraseModification() override { return unexpected<bool>(); }
    void showRoute(VorlundQ8::RouteSlot) override { unexpected<void>(); }
    Corvane::Navigation::FlightRoute* shownRouteInPlace() override {
        return unexpected<Corvane::Navigation::FlightRoute*>();
    }

    // These accessors hand out references to members, so any state a page leaves in them carries
    // over to the next page built on the same fake.
    VorlundQ8::WaypointCandidates& selectionCandidates() override { return candidates_; }
    // Keeps a copy; selectionRequest() returns the last one stored, or a default-constructed
    // request if none was stored.
    void requestWaypointSelection(const VorlundQ8::WaypointSelectionRequest& request) override {
        selection_ = request;
    }
    const VorlundQ8::WaypointSelectionRequest& selectionRequest() const override { return selection_; }
    void chooseSelectionCandidate(int) override { unexpected<void>(); }
    VorlundQ8::ArrivalSelection& arrivalSelection() override { return arrival_selection_; }
    VorlundQ8::TakeoffSpeedProposal& takeoffSpeedProposal() override { return takeoff_speed_proposal_; }
    VorlundQ8::WaitingAirways& waitingAirways() override { return waiting_airways_; }
    VorlundQ8::CompanyRouteLoad& companyRouteLoad() override { return company_route_load_; }

    // What the pages see of the systems; set by the test before it builds a page.
    VorlundQ8::PageSystems systems_;
    // Every page asked for, in order.
    std::vector<VorlundQ8::PageRequest> requests;

private:
    // ADD_FAILURE is non-fatal, so the page's code runs on after the call; the value-initialized
    // Result is nullptr for the pointer overrides and false for eraseModification, and for void
    // the if constexpr leaves no return statement.
    template <class Result> Result unexpected() {
        ADD_FAILURE() << "a route edit on a page tested without routes";
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }

    Corvane::CDU::PageManager screen_;
    // Built from two null pointers; plans() and the route-edit fallbacks both read this object.
    Corvane::Navigation::FlightPlans plans_{nullptr, nullptr};
    Corvane::Navigation::FixOverlay fix_overlay_;
    VorlundQ8::WaypointCandidates candidates_;
    VorlundQ8::WaypointSelectionRequest selection_;
    VorlundQ8::ArrivalSelection arrival_selection_;
    VorlundQ8::TakeoffSpeedProposal takeoff_speed_proposal_;
    VorlundQ8::WaitingAirways waiting_airways_;
    VorlundQ8::CompanyRouteLoad company_route_load_;
};

} // namespace cdutest
