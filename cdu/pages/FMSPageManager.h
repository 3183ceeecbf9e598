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
#include "cdu/pages/CompanyRouteLoad.h"
#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "cdu/pages/PageArrival.h"
#include "cdu/pages/PageDepArr.h"
#include "cdu/pages/PageDeparture.h"
#include "cdu/pages/PageFix.h"
#include "cdu/pages/PageFplnHold.h"
#include "cdu/pages/PageHold.h"
#include "cdu/pages/PageIdent.h"
#include "cdu/pages/PageIndex.h"
#include "cdu/pages/PageLegs.h"
#include "cdu/pages/PageMenu.h"
#include "cdu/pages/PageNavData.h"
#include "cdu/pages/PageNavRad.h"
#include "cdu/pages/PagePosInit.h"
#include "cdu/pages/PagePosRef.h"
#include "cdu/pages/PageRTE1.h"
#include "cdu/pages/PageRTE2.h"
#include "cdu/pages/PageRouteRequest.h"
#include "cdu/pages/PageWptSel.h"
#include "cdu/pages/RouteSlot.h"
#include "core/systems/IRSSystem.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "perf/pages/PageAltn.h"
#include "perf/pages/PageApproach.h"
#include "perf/pages/PageCLB.h"
#include "perf/pages/PageCRZ.h"
#include "perf/pages/PageDES.h"
#include "perf/pages/PagePerfInit.h"
#include "perf/pages/PageProg.h"
#include "perf/pages/PageTakeoff.h"
#include "perf/pages/PageThrustLimit.h"
#include "perf/pages/PageWindForecast.h"
#include "perf/pages/PosReport.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane {
namespace Database {
class NavDatabase;
}
namespace Navigation {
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

class EfisControlPanel;
class FMCRadios;
class FMSPerformance;
enum class VnavPhase : int;

// A SELECT DESIRED WPT request: the page to show again, and where the chosen candidate goes: inserted
// into the target route at the index, or a copy of it into *output.
struct WaypointSelectionRequest {
    FMSPageBase* returnPage = nullptr;
    Corvane::Navigation::FlightRoute* targetRoute = nullptr;
    int insertIndex = -1; // -1: no request pending
    Corvane::Navigation::Waypoint** output = nullptr;
};

class FMSPageManager : public Corvane::CDU::PageManager {
public:
    static constexpr int pageCount = 29;

    // Pointers to objects the FMS owns; none is owned here. Shows MCDU MENU when powered.
    FMSPageManager(Corvane::Database::NavDatabase* navDatabase, IRSSystem* irs, FMSPerformance* performance,
                   FMCRadios* radios, EfisControlPanel* efisPanel,
                   Corvane::Navigation::MagneticVariation* magneticVariation,
                   Corvane::Navigation::LnavSequencer* lnav, Corvane::Navigation::FlightPlans* plans,
                   Corvane::Navigation::FixOverlay* fixOverlay, GuidanceOutlet* guidance);
    ~FMSPageManager() override;

    // Clears rows 0-12, starts the blank and shows the page: enter(), then update(true). An id
    // outside 0-28 shows MCDU MENU.
    void gotoPage(PageId pageId) override;
    // The page that sent a SELECT DESIRED WPT request, shown again without the blank (MCDU MENU
    // when there is none).
    void showPageAgain(FMSPageBase* page);
    // PageId::None when the current page is none of the 29.
    PageId currentPageId() const;
    // Which of its pages the current page shows (0 the first).
    int shownPageIndex() const;
    // The page of an id 0-28; null otherwise.
    FMSPageBase* pageById(PageId pageId) const;
    // The page of an id as its own type: std::bad_cast when the page is of another type,
    // std::out_of_range for PageId::None.
    template <class Page> Page& page(PageId pageId) const {
        FMSPageBase* found = pageById(pageId);
        if (found == nullptr)
            throw std::out_of_range("no page of that id");
        return dynamic_cast<Page&>(*found);
    }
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
    Corvane::Navigation::FixOverlay& fixOverlay() { return *fix_overlay_; }
    const Corvane::Navigation::FlightPlans& plans() const { return *plans_; }

    // Route slots and the modification, as the flight plans answer them. "No active route"
    // (std::runtime_error) wherever the slot needed is none.
    RouteSlot displayedSlot() const { return plans_->displayedSlot(); }
    RouteSlot activeSlot() const { return plans_->activeSlot(); }
    RouteSlot slotToActivate() const { return plans_->slotToActivate(); }
    bool hasActiveRoute() const { return plans_->hasActiveRoute(); }
    // A modification waits for EXEC: the MOD titles, the EXEC bar and lamp, its legs computed.
    bool modificationPending() const { return plans_->modificationPending(); }
    bool displaysActiveRoute() const { return plans_->displaysActiveRoute(); }
    bool displaysRouteToActivate() const { return plans_->displaysRouteToActivate(); }
    bool erasableModification() const { return plans_->erasableModification(); }
    void showRoute(RouteSlot slot) { plans_->showRoute(slot); }
    // The RTE toggle: RTE 1 shows RTE 2 and RTE 2 shows RTE 1.
    void showOtherRoute() { showRoute(otherRouteSlot(displayedSlot())); }

    // Read access.
    const Corvane::Navigation::FlightRoute* activeRoute() const { return plans_->activeRoute(); }
    const Corvane::Navigation::FlightRoute* activeRouteOrNull() const { return plans_->activeRouteOrNull(); }
    const Corvane::Navigation::FlightRoute* displayedRoute() const {
        return &plans_->storedRoute(displayedSlot());
    }
    const Corvane::Navigation::FlightRoute* modification() const { return plans_->modification(); }
    const Corvane::Navigation::FlightRoute* modOrActiveRoute() const { return plans_->modOrActiveRoute(); }
    const Corvane::Navigation::FlightRoute* shownRoute(RouteSlot slot) const {
        return plans_->shownRoute(slot);
    }
    const Corvane::Navigation::FlightRoute* shownRoute() const { return plans_->shownRoute(); }

    // Write access outside the rule: a stored route as it stands, the flown route for the FMS's own
    // work, the shown route for what only the display keeps in it.
    Corvane::Navigation::FlightRoute* routeInSlot(RouteSlot slot) { return &plans_->routeInSlot(slot); }
    Corvane::Navigation::FlightRoute* activeRouteInPlace() { return plans_->activeRouteInPlace(); }
    Corvane::Navigation::FlightRoute* shownRouteInPlace(RouteSlot slot) {
        return plans_->shownRouteInPlace(slot);
    }
    Corvane::Navigation::FlightRoute* shownRouteInPlace() { return plans_->shownRouteInPlace(); }

    // Edits, by the rule of the flight plans, with what the pages keep for one modification only (the
    // intercept courses, a waiting airway) forgotten around them.
    // The route an edit of the displayed route changes, beginning the modification when the displayed
    // route is the active one.
    Corvane::Navigation::FlightRoute* routeToEdit();
    // ACTIVATE of a route; the simulator's FMS entries are written again for it.
    void startModification(RouteSlot slot);
    // The first edit of the active route.
    Corvane::Navigation::FlightRoute* beginModification();
    // A whole route in place of the displayed one, or of the route of `slot` (a company route): a
    // modification of the active route, flying on in flight from the leg ahead of the aircraft, or the
    // route itself.
    Corvane::Navigation::FlightRoute&
    replaceDisplayedRoute(const Corvane::Navigation::FlightRoute& replacement) {
        return replaceRoute(displayedSlot(), replacement);
    }
    Corvane::Navigation::FlightRoute& replaceRoute(RouteSlot slot,
                                                   const Corvane::Navigation::FlightRoute& replacement);
    // The company route being read into a route, a step a frame.
    CompanyRouteLoad& companyRouteLoad() { return company_route_load_; }
    const CompanyRouteLoad& companyRouteLoad() const { return company_route_load_; }
    // RTE COPY of the displayed route over the other one.
    void copyDisplayedRoute();
    // What an edit does beyond the route it edits: now, on EXEC, or when the edited route is made the
    // active one, by the rule of the flight plans.
    void afterRouteEdit(const Corvane::Navigation::FlightRoute& edited, std::function<void()> effect);
    // ERASE: drops the pending modification when it belongs to the displayed route; false otherwise.
    bool eraseModification();

    // SELECT DESIRED WPT: a page fills the candidates for an ident, asks for the crew's choice and
    // shows the page; the request stays pending until a candidate is chosen.
    boost::ptr_vector<Corvane::Navigation::Waypoint>& selectionCandidates() { return select_candidates_; }
    const boost::ptr_vector<Corvane::Navigation::Waypoint>& selectionCandidates() const {
        return select_candidates_;
    }
    void requestWaypointSelection(const WaypointSelectionRequest& request) { selection_ = request; }
    const WaypointSelectionRequest& selectionRequest() const { return selection_; }
    // The choice of candidate `line` (from 1) goes where the request says, then the requesting page
    // shows again. Nothing without a request or beyond the candidates; a choice that cannot be
    // inserted posts "INVALID ENTRY" and leaves the request pending.
    void chooseSelectionCandidate(int line);

    // What the pages read of the systems the FMS owns.
    const EfisControlPanel& efisPanel() const { return *efis_panel_; }
    const Corvane::Navigation::LnavSequencer& lnav() const { return *lnav_; }
    // Null where the magnetic model was not given.
    const Corvane::Navigation::MagneticVariation* magneticVariation() const { return magnetic_variation_; }

    // The owner of the guidance (null where none was given), for what the pages set of it.
    GuidanceOutlet* guidance() const { return guidance_; }

    // Rebuilds the alternate-airport lists (the performance model's computation).
    void computeAlternateAirports();

    std::vector<Corvane::Navigation::Airport> altn_airports_;
    std::vector<std::string> altn_idents_;
    std::vector<std::string> altn_pilot_idents_;

protected:
    // Once per frame, through update() from the CDU gauge: the page-change blank, the power inputs, a
    // company route being read, then the current page's update(false), powered or not. A page that fails
    // is logged once, not every frame.
    void updateScreen() override;

private:
    // The pages are handed the systems through their base, and nothing else reaches them here.
    friend class FMSPageBase;
    Corvane::Database::NavDatabase* nav_database_;
    IRSSystem* irs_;
    FMSPerformance* performance_;
    FMCRadios* radios_;
    Corvane::Navigation::FlightPlans* plans_;
    Corvane::Navigation::FixOverlay* fix_overlay_;
    EfisControlPanel* efis_panel_;
    Corvane::Navigation::MagneticVariation* magnetic_variation_;
    Corvane::Navigation::LnavSequencer* lnav_;

    // The pages, in the order they are built.
    PageMenu menu_page_{this};
    PageIndex index_page_{this};
    PageIdent ident_page_{this};
    PagePosInit pos_init_page_{this};
    PagePosRef pos_ref_page_{this};
    PageRTE1 rte1_page_{this};
    PageRTE2 rte2_page_{this};
    PageLegs legs_page_{this};
    PageDepArr dep_arr_page_{this};
    PageDeparture departure_page_{this};
    PageArrival arrival_page_{this};
    PageNavRad nav_rad_page_{this};
    PageWptSel wpt_sel_page_{this};
    PageNavData nav_data_page_{this};
    PageFix fix_page_{this};
    PageRouteRequest route_request_page_{this};
    PagePerfInit perf_init_page_{this};
    PageThrustLimit thrust_limit_page_{this};
    PageTakeoff takeoff_page_{this};
    PageApproach approach_page_{this};
    PageCLB clb_page_{this};
    PageCRZ crz_page_{this};
    PageDES des_page_{this};
    PageProg prog_page_{this};
    PageAltn altn_page_{this};
    PosReport pos_report_page_{this};
    PageWindForecast wind_forecast_page_{this};
    PageHold hold_page_{this};
    PageFplnHold fpln_hold_page_{this};

    Sablek::DataRef<float> power_main_;
    Sablek::DataRef<float> power_bus_right_;
    int blank_counter_ = 0;

    FMSPageBase* currentFmsPage() const;
    void storePowerValues();
    void followPower();
    // Runs one key; an error is logged and posts "INVALID ENTRY".
    void runKey(const char* key, const std::function<void()>& action);
    void pressLineKey(const char* key, void (Corvane::CDU::PageBase::*handler)());
    void pressPageKey(const char* key, PageId pageId);
    // A course proposed or entered for one modification is never applied to another.
    void forgetInterceptCourses();
    // Where the aircraft is in flight, for a route put in place of the active one; null on the ground.
    const Corvane::Navigation::LatLonPair* airbornePosition() const;

    // By page id.
    std::array<FMSPageBase*, pageCount> pagesById();
    const std::array<FMSPageBase*, pageCount> pages_;
    GuidanceOutlet* guidance_;
    WaypointSelectionRequest selection_;
    boost::ptr_vector<Corvane::Navigation::Waypoint> select_candidates_;
    Sablek::FrameStepGuard update_guard_;
    // After the pages, which it hands the routes it reads.
    CompanyRouteLoad company_route_load_;
};

// The page INIT REF shows: POS INIT until the crew has entered the position, then TAKEOFF REF before
// the climb or APPROACH REF from the climb on when predictions are available, else PERF INIT.
PageId initRefPageFor(IrsState irsState, bool predictionsAvailable, VnavPhase phase);
// The page VNAV shows: CLB in the climb phases, CRZ in the cruise phases, DES otherwise.
PageId vnavPageFor(VnavPhase phase);

} // namespace VorlundQ8
