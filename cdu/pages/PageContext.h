// PageContext: the avionics as the CDU pages see them, as the display sees its inputs through
// nd/NdSource.h. A page reads the systems, the flight plans and the FIX INFO overlay through it,
// changes a route only by the named edits below (which keep what the pages hold for one modification
// in step), and leads to another page by a request. The page manager implements it; a page test can
// hand a page a context of its own.
#pragma once

#include "cdu/pages/PageRequest.h"
#include "cdu/pages/RouteSlot.h"
#include "cdu/pages/WaypointSelection.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane {
namespace CDU {
class PageManager;
}
namespace Database {
class NavDatabase;
}
namespace Navigation {
class Airport;
class FixOverlay;
class FlightPlans;
class FlightRoute;
class LnavSequencer;
class MagneticVariation;
class Waypoint;
} // namespace Navigation
} // namespace Corvane

namespace VorlundQ8 {

class AlternateAirportList;
class EfisControlPanel;
class FMCRadios;
class FMSPageBase;
class FMSPerformance;
class GuidanceOutlet;
class IRSSystem;

// The systems the FMS hands the pages; null where it gave none.
struct PageSystems {
    Corvane::Database::NavDatabase* navDatabase = nullptr;
    IRSSystem* irs = nullptr;
    FMSPerformance* performance = nullptr;
    FMCRadios* radios = nullptr;
    const EfisControlPanel* efisPanel = nullptr;
    const Corvane::Navigation::LnavSequencer* lnav = nullptr;
    const Corvane::Navigation::MagneticVariation* magneticVariation = nullptr;
    // What the pages set of the guidance and the autopilot.
    GuidanceOutlet* guidance = nullptr;
    // The ALTN page's airports and the idents the crew entered.
    AlternateAirportList* alternates = nullptr;
};

struct ArrivalSelection;
struct TakeoffSpeedProposal;
class WaitingAirways;
class CompanyRouteLoad;

class PageContext {
public:
    // The screen the pages write, with its scratchpad and messages.
    virtual Corvane::CDU::PageManager& screen() = 0;
    // Another page, told first what the request asks of it.
    virtual void showPage(const PageRequest& request) = 0;
    virtual const PageSystems& systems() const = 0;

    // The routes, the slots and the modification, for reading.
    virtual const Corvane::Navigation::FlightPlans& plans() const = 0;
    // What FIX INFO lays over the active route, which the display draws.
    virtual Corvane::Navigation::FixOverlay& fixOverlay() = 0;

    // The named edits of the routes, by the rule of the flight plans (nav/FlightPlans.h); each forgets
    // what the pages keep for one modification when the modification it belongs to ends.
    // The route an edit of the displayed route changes, beginning the modification when the displayed
    // route is the active one.
    virtual Corvane::Navigation::FlightRoute* routeToEdit() = 0;
    // ACTIVATE of a route.
    virtual void startModification(RouteSlot slot) = 0;
    // The first edit of the active route.
    virtual Corvane::Navigation::FlightRoute* beginModification() = 0;
    // A whole route in place of the displayed one (a company route).
    virtual Corvane::Navigation::FlightRoute&
    replaceDisplayedRoute(const Corvane::Navigation::FlightRoute& replacement) = 0;
    // The same in place of the route of `slot` (a company route read over several frames).
    virtual Corvane::Navigation::FlightRoute&
    replaceRoute(RouteSlot slot, const Corvane::Navigation::FlightRoute& replacement) = 0;
    // RTE COPY of the displayed route over the other one.
    virtual void copyDisplayedRoute() = 0;
    // What an edit does beyond the route it edits: now, on EXEC or on activation.
    virtual void afterRouteEdit(const Corvane::Navigation::FlightRoute& edited,
                                std::function<void()> effect) = 0;
    // ERASE of the displayed route's pending modification; false when there is none to erase.
    virtual bool eraseModification() = 0;
    // Which route the RTE and LEGS pages show.
    virtual void showRoute(RouteSlot slot) = 0;
    // The shown route for what only the pages and the display keep in it (the hold shown, a present
    // position that follows the aircraft).
    virtual Corvane::Navigation::FlightRoute* shownRouteInPlace() = 0;

    // SELECT DESIRED WPT: a page fills the candidates for an ident, asks for the crew's choice and shows
    // the page; the request stays pending until a candidate is chosen, which goes where the request says
    // before the requesting page shows again.
    virtual WaypointCandidates& selectionCandidates() = 0;
    virtual void requestWaypointSelection(const WaypointSelectionRequest& request) = 0;
    virtual const WaypointSelectionRequest& selectionRequest() const = 0;
    virtual void chooseSelectionCandidate(int line) = 0;

    // The ARRIVALS choices not in the route yet, which a new destination resets.
    virtual ArrivalSelection& arrivalSelection() = 0;
    // The take-off speeds proposed for selection, which TAKEOFF REF and THRUST LIM work out.
    virtual TakeoffSpeedProposal& takeoffSpeedProposal() = 0;
    // The airway named on an RTE page that waits for its end, one per route number.
    virtual WaitingAirways& waitingAirways() = 0;
    // The company route being read into a route, a step a frame.
    virtual CompanyRouteLoad& companyRouteLoad() = 0;

protected:
    ~PageContext() = default;
};

} // namespace VorlundQ8
