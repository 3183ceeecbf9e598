#include "cdu/pages/PageDepArr.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/PageArrival.h"
#include "cdu/pages/RouteEdit.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;

namespace {
const char kDashes[] = "------------------------";
} // namespace

PageDepArr::PageDepArr(FMSPageManager* manager) : FMSPageBase(manager) {}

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
    const bool secondActive = manager_->activeSlot() == RouteSlot::Route2;
    manager_->clearRow(1);
    manager_->clearRow(5);
    writeLabel(1, Align::Centre, secondActive ? "RTE 1" : "RTE 1 (ACT)", false, Colour::White,
               TextSize::Small);
    writeLabel(3, Align::Centre, secondActive ? "-------RTE 2 (ACT) -----" : "---------RTE 2 ---------",
               false, Colour::White, TextSize::Small);
    writeRouteLines(RouteSlot::Route1);
    writeRouteLines(RouteSlot::Route2);
}

void PageDepArr::writeRouteLines(RouteSlot slot) {
    const FlightRoute* route = manager_->shownRoute(slot);
    const unsigned originLine = 2 * static_cast<unsigned>(routeSlotIndex(slot)) + 1;
    // A route cleared or replaced since the last frame leaves no prompt behind.
    manager_->clearRow(2 * originLine);
    manager_->clearRow(2 * (originLine + 1));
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

void PageDepArr::showDepartures(RouteSlot slot) {
    if (manager_->shownRoute(slot)->origin() == nullptr)
        return;
    manager_->showRoute(slot);
    manager_->gotoPage(PageId::Departures);
}

// The origin made the destination goes in as every route edit does: into a modification of the active
// route, else into the route itself. A destination there before is replaced, as on RTE page 1; once the
// origin is the destination the prompt only shows its arrivals again.
void PageDepArr::arriveAtOrigin(RouteSlot slot) {
    const FlightRoute* shown = manager_->shownRoute(slot);
    const Airport* origin = shown->origin();
    if (origin == nullptr)
        return;
    manager_->showRoute(slot);
    const Airport* destination = shown->destination();
    if (destination == nullptr || destination->id() != origin->id()) {
        const Airport arrival(*origin);
        const bool arrived = editRoute(*manager_, *manager_->routeToEdit(), [&](FlightRoute& edited) {
            if (edited.destination() != nullptr)
                edited.deleteWaypoint(edited.destinationIndex());
            edited.appendDestination(arrival);
            edited.clearDestinationRunway();
        });
        if (!arrived)
            return;
        manager_->page<PageArrival>(PageId::Arrivals).resetSelection();
    }
    manager_->gotoPage(PageId::Arrivals);
}

void PageDepArr::showArrivals(RouteSlot slot) {
    if (manager_->shownRoute(slot)->destination() == nullptr)
        return;
    manager_->showRoute(slot);
    manager_->gotoPage(PageId::Arrivals);
}

void PageDepArr::pressLLSK1() {
    showDepartures(RouteSlot::Route1);
}
void PageDepArr::pressLLSK3() {
    showDepartures(RouteSlot::Route2);
}
void PageDepArr::pressRLSK1() {
    arriveAtOrigin(RouteSlot::Route1);
}
void PageDepArr::pressRLSK2() {
    showArrivals(RouteSlot::Route1);
}
void PageDepArr::pressRLSK3() {
    arriveAtOrigin(RouteSlot::Route2);
}
void PageDepArr::pressRLSK4() {
    showArrivals(RouteSlot::Route2);
}

} // namespace VorlundQ8
