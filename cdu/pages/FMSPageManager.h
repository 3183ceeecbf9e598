// FMSPageManager: the controller of this aircraft's CDU. On top of the screen model it holds the
// CDU's power, the 29 pages (known by their PageId), page changes with a short blank of the
// screen, the mode keys, the route slots (displayed, active, to activate) with the modification
// copy and its pending mark, EXEC and ERASE, and the SELECT DESIRED WPT request. It is the one place
// that answers which route is active, shown and edited: the FMS (which hands the active route to the
// systems and the performance model), the display and the pages ask it.
//
// Every key operation catches what its page raises: the error is logged and "INVALID ENTRY"
// posted, so that nothing reaches the simulator or the server thread. The screen lock is the base's:
// its entry points take it around each frame and key, so that nothing here or in a page locks.
//
// Routes. The slots and the pending mark change only through the operations below (show a route,
// ACTIVATE, begin, replace, ERASE, EXEC); the routes are read through const access and edited through
// the edit operations. While nothing is pending the route to activate is the active route. ACTIVATE of
// the other route copies it into the modification copy and marks it pending; EXEC makes it active.
// Pages choose what they show and edit with shownRoute() and routeToEdit():
//  - the displayed route is the active one: the modification copy, begun by the first edit;
//  - otherwise the displayed route itself, also while its own activation is pending; the copy
//    is then brought back in step after every line key, so that EXEC keeps those edits.
// A whole route put over the active one (a company route, RTE COPY) is a modification of it too, and
// what an edit of the modification does beyond the route waits for its EXEC.
#pragma once

#include "cdu/PageIds.h"
#include "cdu/PageManager.h"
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
class FlightRoute;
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
                   Corvane::Navigation::LnavSequencer* lnav, Corvane::Navigation::FlightRoute* rte1,
                   Corvane::Navigation::FlightRoute* rte2, Corvane::Navigation::FlightRoute* modRoute,
                   GuidanceOutlet* guidance);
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

    // Route slots and the modification. "No active route" (std::runtime_error) wherever the slot
    // needed is none.
    // Which route the route pages show (never none), which one is flown, and which one EXEC makes flown.
    RouteSlot displayedSlot() const { return displayed_route_; }
    RouteSlot activeSlot() const { return active_route_; }
    RouteSlot slotToActivate() const { return route_to_activate_; }
    bool hasActiveRoute() const { return active_route_ != RouteSlot::None; }
    // A modification waits for EXEC: the MOD titles, the EXEC bar and lamp, its legs computed.
    bool modificationPending() const { return mod_pending_; }
    bool displaysActiveRoute() const { return displayed_route_ == active_route_; }
    // The displayed route is active, or is the one EXEC would make active.
    bool displaysRouteToActivate() const { return displayed_route_ == route_to_activate_; }
    // A modification is pending that ERASE would drop.
    bool erasableModification() const { return mod_pending_ && displaysRouteToActivate(); }
    // The route pages show that route; none changes nothing.
    void showRoute(RouteSlot slot);
    // The RTE toggle: RTE 1 shows RTE 2 and RTE 2 shows RTE 1.
    void showOtherRoute() { showRoute(otherRouteSlot(displayed_route_)); }

    // Read access.
    const Corvane::Navigation::FlightRoute* activeRoute() const;
    // The active route, or null while none is active.
    const Corvane::Navigation::FlightRoute* activeRouteOrNull() const;
    // The stored route the displayed slot names, never the modification copy.
    const Corvane::Navigation::FlightRoute* displayedRoute() const { return storedRoute(displayed_route_); }
    // The modification copy while a modification is pending; null otherwise.
    const Corvane::Navigation::FlightRoute* modification() const {
        return mod_pending_ ? mod_route_ : nullptr;
    }
    const Corvane::Navigation::FlightRoute* modOrActiveRoute() const;
    // The route the pages show for a slot: the modification copy while the active route's own
    // modification is pending, else the slot's route itself.
    const Corvane::Navigation::FlightRoute* shownRoute(RouteSlot slot) const { return shownRouteFor(slot); }
    const Corvane::Navigation::FlightRoute* shownRoute() const { return shownRouteFor(displayed_route_); }

    // Edits.
    // A stored route to change as it stands, never the modification copy: RTE COPY or a company route
    // into a route that is not active, and the FMS's own work on the route it flies (guidance,
    // predictions).
    Corvane::Navigation::FlightRoute* routeInSlot(RouteSlot slot) { return storedRoute(slot); }
    // The active route to change as it stands (an altitude intervention, the frame's work); null while
    // none is active.
    Corvane::Navigation::FlightRoute* activeRouteInPlace() {
        return hasActiveRoute() ? storedRoute(active_route_) : nullptr;
    }
    // The shown route, edited in place: no modification is begun. RTE page 1, DEP/ARR INDEX and the LEGS
    // page's constraints edit it so, so that their edits of the active route join a pending modification.
    Corvane::Navigation::FlightRoute* shownRouteInPlace(RouteSlot slot) { return shownRouteFor(slot); }
    Corvane::Navigation::FlightRoute* shownRouteInPlace() { return shownRouteFor(displayed_route_); }
    // The route an edit of the displayed route changes, beginning the modification when the displayed
    // route is the active one.
    Corvane::Navigation::FlightRoute* routeToEdit();
    // ACTIVATE of a route: its copy becomes the pending modification, the route the one that EXEC
    // makes active; the simulator's FMS entries are written again for it.
    void startModification(RouteSlot slot);
    // The first edit of the active route: the copy of the active route becomes the pending
    // modification (and the route to activate the active route, should another be pending).
    Corvane::Navigation::FlightRoute* beginModification();
    // A whole route put in place of the active one (a company route loaded into it, RTE COPY over it)
    // is a modification of the active route, begun unless one is pending: EXEC applies it, ERASE drops
    // it. In flight it flies on from the leg ahead of the aircraft, found again on EXEC unless the crew
    // has changed the modification's active leg meanwhile. Returns the modification.
    Corvane::Navigation::FlightRoute* replaceActiveRoute(const Corvane::Navigation::FlightRoute& replacement);
    // What an edit does beyond the route it edits (a new origin starts the flight's performance data
    // again, an airport publishes its transition altitude or level): done now, or on EXEC when the
    // route edited is the active route's pending modification, so that ERASE leaves all as it was.
    void afterRouteEdit(const Corvane::Navigation::FlightRoute& edited, std::function<void()> effect);
    // ERASE: drops the pending modification when it belongs to the displayed route; false otherwise.
    bool eraseModification();
    // The route a SELECT DESIRED WPT choice goes into, asked for `requested`: EXEC pressed while the
    // choice waited made the modification it was asked for (or the route being activated) the active
    // route, which the choice then edits through a new modification.
    Corvane::Navigation::FlightRoute* routeForChoice(Corvane::Navigation::FlightRoute* requested);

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

    Corvane::Database::NavDatabase* nav_database_;
    IRSSystem* irs_;
    FMSPerformance* performance_;
    FMCRadios* radios_;
    std::vector<Corvane::Navigation::Airport> altn_airports_;
    std::vector<std::string> altn_idents_;
    std::vector<std::string> altn_pilot_idents_;
    // The display draws the fix the FIX INFO page shows.
    PageFix fix_page_{this};

protected:
    // Once per frame, through update() from the CDU gauge: the page-change blank, the power inputs,
    // then the current page's update(false), powered or not. A page that fails is logged once, not
    // every frame.
    void updateScreen() override;

private:
    RouteSlot displayed_route_ = RouteSlot::Route1; // never none
    RouteSlot active_route_ = RouteSlot::None;
    RouteSlot route_to_activate_ = RouteSlot::None;
    Corvane::Navigation::FlightRoute* mod_route_;
    bool mod_pending_ = false;
    EfisControlPanel* efis_panel_;
    Corvane::Navigation::MagneticVariation* magnetic_variation_;
    Corvane::Navigation::LnavSequencer* lnav_;
    Corvane::Navigation::FlightRoute* rte1_;
    Corvane::Navigation::FlightRoute* rte2_;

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
    // The stored route of a slot and the route shown for it, for the read and the edit access above.
    Corvane::Navigation::FlightRoute* storedRoute(RouteSlot slot) const;
    Corvane::Navigation::FlightRoute* shownRouteFor(RouteSlot slot) const;
    // The pending modification is the active route's own, not another route's activation.
    bool modifiesActiveRoute() const { return mod_pending_ && route_to_activate_ == active_route_; }
    void storePowerValues();
    void followPower();
    // Runs one key; an error is logged and posts "INVALID ENTRY".
    void runKey(const char* key, const std::function<void()>& action);
    void pressLineKey(const char* key, void (Corvane::CDU::PageBase::*handler)());
    void pressPageKey(const char* key, PageId pageId);
    // While route n waits for EXEC to become active, its copy follows its in-place edits.
    void keepActivationInStep();
    // Where the modification began: the active waypoint of the route it copies, so that EXEC knows
    // whether the crew changed it.
    void rememberModificationStart();
    // A course proposed or entered for one modification is never applied to another.
    void forgetInterceptCourses();
    // What belongs to one modification only: the effects waiting for its EXEC, whether it replaced the
    // route, the intercept courses.
    void forgetModificationState();
    // In flight, the route's active leg becomes the one ahead of the aircraft; false on the ground or
    // where the route has no such leg.
    bool flyOnFromLegAhead(Corvane::Navigation::FlightRoute& route) const;
    // EXEC of a replaced route: the leg ahead of the aircraft now, unless the crew chose another.
    void flyReplacedRouteOnFromLegAhead();

    // By page id.
    std::array<FMSPageBase*, pageCount> pagesById();
    const std::array<FMSPageBase*, pageCount> pages_;
    GuidanceOutlet* guidance_;
    WaypointSelectionRequest selection_;
    boost::ptr_vector<Corvane::Navigation::Waypoint> select_candidates_;
    int mod_start_active_index_ = -1;
    std::string mod_start_active_ident_;
    // The modification holds a whole route put in place of the active one, not an edit of it.
    bool mod_replaces_route_ = false;
    std::vector<std::function<void()>> effects_on_exec_;
    Sablek::FrameStepGuard update_guard_;
};

// The page INIT REF shows: POS INIT until the crew has entered the position, then TAKEOFF REF before
// the climb or APPROACH REF from the climb on when predictions are available, else PERF INIT.
PageId initRefPageFor(IrsState irsState, bool predictionsAvailable, VnavPhase phase);
// The page VNAV shows: CLB in the climb phases, CRZ in the cruise phases, DES otherwise.
PageId vnavPageFor(VnavPhase phase);

} // namespace VorlundQ8
