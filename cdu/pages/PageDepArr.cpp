/*
 * Builds the DEP/ARR INDEX page. The constructor binds each of six prompts to a handler and a
 * route slot. enter writes the fixed labels, and update rewrites the active-route markers and each
 * route's origin and destination lines every frame. Each handler first checks that the slot's
 * shown route has the airport it needs and otherwise does nothing. It then makes that slot the
 * displayed route through context().showRoute before switching page, so the page opened works on
 * that slot's route. arriveAtOrigin also edits the route so that its destination is the origin.
 */
#include "cdu/pages/PageDepArr.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/ArrivalSelection.h"
#include "cdu/pages/RouteEdit.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;

namespace {
const char kDashes[] = "------------------------";
} // namespace

PageDepArr::PageDepArr(PageContext& context) : FMSPageBase(context) {
    // The inner callback captures the member-function pointer and the slot by value, so it stays
    // usable after the constructor returns; one helper serves all six prompts.
    const auto prompt = [this](unsigned line, Side side, const char* name,
                               void (PageDepArr::*action)(RouteSlot), RouteSlot slot) {
        declareField(PageField::promptAt(line, side, name, [this, action, slot] { (this->*action)(slot); }));
    };
    prompt(1, Side::Left, "RTE 1 DEP", &PageDepArr::showDepartures, RouteSlot::Route1);
    prompt(3, Side::Left, "RTE 2 DEP", &PageDepArr::showDepartures, RouteSlot::Route2);
    prompt(1, Side::Right, "RTE 1 ORIGIN ARR", &PageDepArr::arriveAtOrigin, RouteSlot::Route1);
    prompt(2, Side::Right, "RTE 1 ARR", &PageDepArr::showArrivals, RouteSlot::Route1);
    prompt(3, Side::Right, "RTE 2 ORIGIN ARR", &PageDepArr::arriveAtOrigin, RouteSlot::Route2);
    prompt(4, Side::Right, "RTE 2 ARR", &PageDepArr::showArrivals, RouteSlot::Route2);
}

// Static layout only; the route-dependent lines are left to update, which runs after it.
void PageDepArr::enter() {
    writeTitle("DEP/ARR INDEX", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(1, Align::Centre, "RTE 1 (ACT)", false, Colour::White, TextSize::Small);
    writeLabel(3, Align::Centre, "---------RTE 2 ---------", false, Colour::White, TextSize::Small);
    writeLabel(5, Align::Centre, kDashes, false, Colour::White, TextSize::Small);
    writeLabel(6, Align::Left, "DEP", true, Colour::White, TextSize::Large);
    writeLabel(6, Align::Centre, "OTHER", false, Colour::White, TextSize::Large);
    writeLine(6, Align::Left, "<----", Colour::White, TextSize::Large);
    writeLabel(6, Align::Right, "ARR", true, Colour::White, TextSize::Large);
    writeLine(6, Align::Right, "---->", Colour::White, TextSize::Large);
}

void PageDepArr::update(bool) {
    // The labels differ in length: their rows are blanked first so that no end of the longer one
    // stays. Without an active route they read as on entry.
    const bool secondActive = plans().activeSlot() == RouteSlot::Route2;
    screen().clearRow(1);
    screen().clearRow(5);
    writeLabel(1, Align::Centre, secondActive ? "RTE 1" : "RTE 1 (ACT)", false, Colour::White,
               TextSize::Small);
    writeLabel(3, Align::Centre, secondActive ? "-------RTE 2 (ACT) -----" : "---------RTE 2 ---------",
               false, Colour::White, TextSize::Small);
    writeRouteLines(RouteSlot::Route1);
    writeRouteLines(RouteSlot::Route2);
}

// Route 1 gives originLine 1 and clears rows 2 and 4; route 2 gives originLine 3 and clears rows 6
// and 8.
void PageDepArr::writeRouteLines(RouteSlot slot) {
    const FlightRoute* route = plans().shownRoute(slot);
    const unsigned originLine = 2 * static_cast<unsigned>(routeSlotIndex(slot)) + 1;
    // A route cleared or replaced since the last frame leaves no prompt behind.
    screen().clearRow(2 * originLine);
    screen().clearRow(2 * (originLine + 1));
    // The <DEP and ARR> prompts are written only when the airport exists, matching the handlers,
    // which return without one.
    if (const Airport* origin = route->origin()) {
        writeLine(originLine, Align::Left, "<DEP", Colour::White, TextSize::Large);
        writeLine(originLine, Align::Centre, origin->id(), Colour::White, TextSize::Large);
        writeLine(originLine, Align::Right, "ARR>", Colour::White, TextSize::Large);
    }
    if (const Airport* destination = route->destination()) {
        writeLine(originLine + 1, Align::Centre, destination->id(), Colour::White, TextSize::Large);
        writeLine(originLine + 1, Align::Right, "ARR>", Colour::White, TextSize::Large);
    }
}

// Without an origin the key does nothing and the page stays on the index.
void PageDepArr::showDepartures(RouteSlot slot) {
    if (plans().shownRoute(slot)->origin() == nullptr)
        return;
    context().showRoute(slot);
    showPage(PageId::Departures);
}

// The origin made the destination goes in as every route edit does: into a modification of the active
// route, else into the route itself. A destination there before is replaced, as on RTE page 1; once the
// origin is the destination the prompt only shows its arrivals again.
void PageDepArr::arriveAtOrigin(RouteSlot slot) {
    // The origin and destination are read from the shown route of the slot, while the edit goes
    // into context().routeToEdit().
    const FlightRoute* shown = plans().shownRoute(slot);
    const Airport* origin = shown->origin();
    if (origin == nullptr)
        return;
    context().showRoute(slot);
    const Airport* destination = shown->destination();
    // Airports are compared by identifier: an existing destination with the origin's id skips the
    // edit and only opens ARRIVALS.
    if (destination == nullptr || destination->id() != origin->id()) {
        // Taken as a value before the edit, so the lambda appends its own copy rather than reading
        // through a pointer into a route while it changes.
        const Airport arrival(*origin);
        // The old destination is deleted before the new one is appended, so the route keeps one
        // destination, and no runway of the old airport stays chosen.
        const bool arrived = editRoute(screen(), *context().routeToEdit(), [&](FlightRoute& edited) {
            if (edited.destination() != nullptr)
                edited.deleteWaypoint(edited.destinationIndex());
            edited.appendDestination(arrival);
            edited.clearDestinationRunway();
        });
        // When editRoute reports failure, the page stays here and the arrival choices are kept.
        if (!arrived)
            return;
        // The earlier arrival choices were made for the previous destination, so they are reset
        // once the new one is in.
        context().arrivalSelection().reset();
    }
    showPage(PageId::Arrivals);
}

// Like showDepartures, but it needs a destination instead of an origin.
void PageDepArr::showArrivals(RouteSlot slot) {
    if (plans().shownRoute(slot)->destination() == nullptr)
        return;
    context().showRoute(slot);
    showPage(PageId::Arrivals);
}

} // namespace VorlundQ8
