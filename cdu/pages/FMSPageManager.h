// FMSPageManager: the controller of this aircraft's CDU. On top of the screen model it holds the
// CDU's power, the 29 pages (known by their PageId), page changes with a short blank of the
// screen, the mode keys, the route slots (displayed, active, to activate) with the modification
// copy and its pending mark, EXEC and ERASE, and the SELECT DESIRED WPT request.
//
// Every key operation catches what its page raises: the error is logged and "INVALID ENTRY"
// posted, so that nothing reaches the simulator or the server thread. The screen lock is the base's:
// its entry points take it around each frame and key, so that nothing here or in a page locks.
//
// Routes. The flight plans (nav/FlightPlans.h) hold the routes, the slots and the modification, and
// decide by one rule what every edit goes into and when what it does beyond its route is done; the
// page manager hands them on to the pages and adds around EXEC and ERASE what only pages keep for one
// modification (the LEGS and FPLN HOLD intercept courses, RTE 2's waiting airway).
#pragma once

#include "cdu/PageIds.h"
#include "cdu/PageManager.h"
#include "cdu/pages/PageContext.h"
#include "cdu/pages/PageRequest.h"
#include "cdu/pages/RouteSlot.h"
#include "cdu/pages/WaypointSelection.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane {
enum class IrsState : int;
namespace Database {
class NavDatabase;
}
namespace Navigation {
class Airport;
class FixOverlay;
class FlightPlans;
class FlightRoute;
class LatLonPair;
class LnavSequencer;
class MagneticVariation;
class Waypoint;
} // namespace Navigation
} // namespace Corvane

namespace VorlundQ8 {

class CompanyRouteLoad;
class EfisControlPanel;
class FMCRadios;
class FMSPageBase;
class FMSPerformance;
class GuidanceOutlet;
class IRSSystem;
enum class VnavPhase : int;

class FMSPageManager : public Corvane::CDU::PageManager, public PageContext {
public:
    static constexpr int pageCount = 29;

    // The systems, the flight plans and the FIX INFO overlay the FMS owns; none is owned here. Shows MCDU
    // MENU when powered.
    FMSPageManager(const PageSystems& systems, Corvane::Navigation::FlightPlans* plans,
                   Corvane::Navigation::FixOverlay* fixOverlay);
    ~FMSPageManager() override;

    // Clears rows 0-12, starts the blank and shows the page: enter(), then update(true). An id
    // outside 0-28 shows MCDU MENU.
    void gotoPage(PageId pageId) override;
    // The page of the request told which of its pages to show, then shown as gotoPage shows it.
    void showPage(const PageRequest& request) override;
    Corvane::CDU::PageManager& screen() override { return *this; }
    const PageSystems& systems() const override { return systems_; }
    // The page that sent a SELECT DESIRED WPT request, shown again without the blank (MCDU MENU
    // when there is none).
    void showPageAgain(FMSPageBase* page);
    // PageId::None when the current page is none of the 29.
    PageId currentPageId() const;
    // Which of its pages the current page shows (0 the first).
    int shownPageIndex() const;
    // The page of an id 0-28; null otherwise.
    FMSPageBase* pageById(PageId pageId) const;
    // During the four frames after a page change the gauge shows nothing.
    bool isBlanking() const { return blank_counter_ > 0; }
    // Both power inputs read now are at least 1.
    bool isPowered() const;

    // Keys.
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK5() override;
    void pressLLSK6() override;
    void pressRLSK1() override;
    void pressRLSK2() override;
    void pressRLSK3() override;
    void pressRLSK4() override;
    void pressRLSK5() override;
    void pressRLSK6() override;
    // Blank the screen also when the page has no further page.
    void pressNextPage() override;
    void pressPrevPage() override;
    void pressMenu() override;
    void pressInitRef() override;
    void pressRte() override;
    void pressLegs() override;
    // Nothing without an active route.
    void pressHold() override;
    void pressDepArr() override;
    void pressVnav() override;
    // Nothing without an active route.
    void pressProg() override;
    void pressNavRad() override;
    void pressAltn() override;
    void pressFix() override;
    void pressFmcComm() override;
    void pressExec() override;
    void pressDelete() override;
    // CLR held down: one write, which takes the screen lock itself.
    void clearScratchpad();

    // The flight plans (route 1, route 2, the modification copy, which is flown, shown and to be made
    // flown, and the rule of what an edit goes into), which the FMS owns.
    Corvane::Navigation::FlightPlans& plans() { return *plans_; }
    // What FIX INFO lays over the active route, which the FMS owns and the display draws.
    Corvane::Navigation::FixOverlay& fixOverlay() override { return *fix_overlay_; }
    const Corvane::Navigation::FlightPlans& plans() const override { return *plans_; }

    // Route slots and the modification, as the flight plans answer them. "No active route"
    // (std::runtime_error) wherever the slot needed is none.
    RouteSlot displayedSlot() const;
    RouteSlot activeSlot() const;
    RouteSlot slotToActivate() const;
    bool hasActiveRoute() const;
    // A modification waits for EXEC: the MOD titles, the EXEC bar and lamp, its legs computed.
    bool modificationPending() const;
    bool displaysActiveRoute() const;
    bool displaysRouteToActivate() const;
    bool erasableModification() const;
    void showRoute(RouteSlot slot) override;
    // The RTE toggle: RTE 1 shows RTE 2 and RTE 2 shows RTE 1.
    void showOtherRoute();

    // Read access.
    const Corvane::Navigation::FlightRoute* activeRoute() const;
    const Corvane::Navigation::FlightRoute* activeRouteOrNull() const;
    const Corvane::Navigation::FlightRoute* displayedRoute() const;
    const Corvane::Navigation::FlightRoute* modification() const;
    const Corvane::Navigation::FlightRoute* modOrActiveRoute() const;
    const Corvane::Navigation::FlightRoute* shownRoute(RouteSlot slot) const;
    const Corvane::Navigation::FlightRoute* shownRoute() const;

    // Write access outside the rule: a stored route as it stands, the flown route for the FMS's own
    // work, the shown route for what only the display keeps in it.
    Corvane::Navigation::FlightRoute* routeInSlot(RouteSlot slot);
    Corvane::Navigation::FlightRoute* activeRouteInPlace();
    Corvane::Navigation::FlightRoute* shownRouteInPlace(RouteSlot slot);
    Corvane::Navigation::FlightRoute* shownRouteInPlace() override;

    // Edits, by the rule of the flight plans, with what the pages keep for one modification only (the
    // intercept courses, a waiting airway) forgotten around them.
    // The route an edit of the displayed route changes, beginning the modification when the displayed
    // route is the active one.
    Corvane::Navigation::FlightRoute* routeToEdit() override;
    // ACTIVATE of a route; the simulator's FMS entries are written again for it.
    void startModification(RouteSlot slot) override;
    // The first edit of the active route.
    Corvane::Navigation::FlightRoute* beginModification() override;
    // A whole route in place of the displayed one, or of the route of `slot` (a company route): a
    // modification of the active route, flying on in flight from the leg ahead of the aircraft, or the
    // route itself.
    Corvane::Navigation::FlightRoute&
    replaceDisplayedRoute(const Corvane::Navigation::FlightRoute& replacement) override {
        return replaceRoute(displayedSlot(), replacement);
    }
    Corvane::Navigation::FlightRoute&
    replaceRoute(RouteSlot slot, const Corvane::Navigation::FlightRoute& replacement) override;
    // The company route being read into a route, a step a frame.
    CompanyRouteLoad& companyRouteLoad() override { return *company_route_load_; }
    const CompanyRouteLoad& companyRouteLoad() const { return *company_route_load_; }
    // RTE COPY of the displayed route over the other one.
    void copyDisplayedRoute() override;
    // What an edit does beyond the route it edits: now, on EXEC, or when the edited route is made the
    // active one, by the rule of the flight plans.
    void afterRouteEdit(const Corvane::Navigation::FlightRoute& edited,
                        std::function<void()> effect) override;
    // ERASE: drops the pending modification when it belongs to the displayed route; false otherwise.
    bool eraseModification() override;

    // SELECT DESIRED WPT: a page fills the candidates for an ident, asks for the crew's choice and
    // shows the page; the request stays pending until a candidate is chosen.
    WaypointCandidates& selectionCandidates() override { return select_candidates_; }
    const WaypointCandidates& selectionCandidates() const { return select_candidates_; }
    void requestWaypointSelection(const WaypointSelectionRequest& request) override { selection_ = request; }
    const WaypointSelectionRequest& selectionRequest() const override { return selection_; }
    // The choice of candidate `line` (from 1) goes where the request says, then the requesting page
    // shows again. Nothing without a request or beyond the candidates; a choice that cannot be
    // inserted posts "INVALID ENTRY" and leaves the request pending.
    void chooseSelectionCandidate(int line) override;
    ArrivalSelection& arrivalSelection() override { return *arrival_selection_; }
    TakeoffSpeedProposal& takeoffSpeedProposal() override { return *takeoff_speed_proposal_; }
    WaitingAirways& waitingAirways() override { return *waiting_airways_; }

    // What the pages read of the systems the FMS owns.
    const EfisControlPanel& efisPanel() const { return *systems_.efisPanel; }
    const Corvane::Navigation::LnavSequencer& lnav() const { return *systems_.lnav; }
    // Null where the magnetic model was not given.
    const Corvane::Navigation::MagneticVariation* magneticVariation() const {
        return systems_.magneticVariation;
    }

    // The owner of the guidance (null where none was given), for what the pages set of it.
    GuidanceOutlet* guidance() const { return systems_.guidance; }

protected:
    // Once per frame, through update() from the CDU gauge: the page-change blank, the power inputs, a
    // company route being read, then the current page's update(false), powered or not. A page that fails
    // is logged once, not every frame.
    void updateScreen() override;

private:
    // What the pages see of the systems, through their context.
    const PageSystems systems_;
    Corvane::Navigation::FlightPlans* plans_;
    Corvane::Navigation::FixOverlay* fix_overlay_;

    // By page id, built by the page registry (cdu/pages/PageRegistry.cpp), the one file that knows them.
    const std::array<std::unique_ptr<FMSPageBase>, pageCount> pages_;
    // The two power inputs, as last read.
    struct PowerInputs;
    const std::unique_ptr<PowerInputs> power_;
    int blank_counter_ = 0;

    FMSPageBase* currentFmsPage() const;
    void storePowerValues();
    void followPower();
    // Runs one key; an error is logged and posts "INVALID ENTRY".
    void runKey(const char* key, const std::function<void()>& action);
    void pressLineKey(const char* key, void (Corvane::CDU::PageBase::*handler)());
    void pressPageKey(const char* key, PageId pageId);
    // A course proposed or entered for one modification is never applied to another.
    void forgetModificationEntries();
    // Where the aircraft is in flight, for a route put in place of the active one; null on the ground.
    const Corvane::Navigation::LatLonPair* airbornePosition() const;

    WaypointSelectionRequest selection_;
    WaypointCandidates select_candidates_;
    const std::unique_ptr<ArrivalSelection> arrival_selection_;
    const std::unique_ptr<TakeoffSpeedProposal> takeoff_speed_proposal_;
    const std::unique_ptr<WaitingAirways> waiting_airways_;
    // The frame's units, each of which reports an error of its own once.
    struct FrameGuard;
    const std::unique_ptr<FrameGuard> update_guard_;
    // The company route being read, which the frame reads on in.
    const std::unique_ptr<CompanyRouteLoad> company_route_load_;
};

// The page INIT REF shows: POS INIT until the crew has entered the position, then TAKEOFF REF before
// the climb or APPROACH REF from the climb on when predictions are available, else PERF INIT.
PageId initRefPageFor(Corvane::IrsState irsState, bool predictionsAvailable, VnavPhase phase);
// The page VNAV shows: CLB in the climb phases, CRZ in the cruise phases, DES otherwise.
PageId vnavPageFor(VnavPhase phase);

} // namespace VorlundQ8
