/*
 * Holds the behaviour that RTE page 1 and the later RTE pages share. The constructor declares the
 * line-6 keys once, and each page's draw calls writeRouteTitle and writeLineSixPrompts. The keys
 * act on the flight plans and the page context: erase the pending modification or switch the shown
 * route, then activate or move on to PERF INIT.
 */
#include "cdu/pages/RoutePageBase.h"

#include "cdu/ScreenCell.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"

#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

RoutePageBase::RoutePageBase(PageContext& context, PageId togglePage) : FMSPageBase(context) {
    // The L6 key carries the page to show after an erase or switch, and that page is fixed for the
    // lifetime of this page.
    declareLineSix(togglePage);
}

void RoutePageBase::declareLineSix(PageId togglePage) {
    declareField(Corvane::CDU::PageField::promptAt(6, Corvane::CDU::Side::Left, "RTE or ERASE",
                                                   [this, togglePage] { eraseOrSwitchRoute(togglePage); }));
    declareField(Corvane::CDU::PageField::promptAt(6, Corvane::CDU::Side::Right, "ACTIVATE or PERF INIT",
                                                   [this] { activate(); }));
}

void RoutePageBase::activate() {
    // For the route to activate, R6 only moves on to PERF INIT; otherwise it opens a modification
    // of the displayed slot.
    if (showsRouteToActivate())
        gotoPerfInitPage();
    else
        context().startModification(plans().displayedSlot());
}

bool RoutePageBase::showsRouteToActivate() const {
    return plans().displaysRouteToActivate();
}

void RoutePageBase::writeRouteTitle(int page, int pageCount) {
    const bool active = plans().displaysActiveRoute();
    const Colour colour = active ? Colour::White : Colour::Cyan;
    // "MOD" takes precedence over "ACT", so a modified active route shows "MOD".
    const char* state = plans().modificationPending() ? "MOD " : active ? "ACT " : "    ";
    // The page count can lose a digit.
    screen().clearRow(0);
    writeTitle(std::string(state) + routeSlotName(plans().displayedSlot()), Align::Left, colour,
               TextSize::Large);
    writePageNumber(page, pageCount, Colour::White, TextSize::Small);
}

void RoutePageBase::writeLineSixPrompts() {
    // "<RTE 2" or "<RTE 1" is written first; "<ERASE" is then written over the same left field
    // when it applies.
    writeLine(6, Align::Left, std::string("<") + routeSlotName(otherRouteSlot(plans().displayedSlot())),
              Colour::White, TextSize::Large);
    if (plans().modificationPending() && showsRouteToActivate())
        writeLine(6, Align::Left, "<ERASE", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, showsRouteToActivate() ? "PERF INIT>" : " ACTIVATE>", Colour::White,
              TextSize::Large);
}

void RoutePageBase::eraseOrSwitchRoute(PageId page) {
    // The route is switched only when there was no modification to erase.
    if (!context().eraseModification())
        context().showRoute(otherRouteSlot(plans().displayedSlot()));
    // A route without an origin has RTE page 1 only.
    if (plans().shownRoute()->origin() == nullptr)
        page = PageId::Route;
    showPage(page);
}

} // namespace VorlundQ8
