#include "cdu/pages/RoutePageBase.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageManager.h"
#include "nav/FlightRoute.h"

#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

RoutePageBase::RoutePageBase(FMSPageManager* manager) : FMSPageBase(manager) {}

bool RoutePageBase::showsRouteToActivate() const {
    return manager_->displaysRouteToActivate();
}

void RoutePageBase::writeRouteTitle(int page, int pageCount) {
    const bool active = manager_->displaysActiveRoute();
    const Colour colour = active ? Colour::White : Colour::Cyan;
    const char* state = manager_->modificationPending() ? "MOD " : active ? "ACT " : "    ";
    // The page count can lose a digit.
    manager_->clearRow(0);
    writeTitle(std::string(state) + routeSlotName(manager_->displayedSlot()), Align::Left, colour,
               TextSize::Large);
    writePageNumber(page, pageCount, Colour::White, TextSize::Small);
}

void RoutePageBase::writeLineSixPrompts() {
    writeLine(6, Align::Left, std::string("<") + routeSlotName(otherRouteSlot(manager_->displayedSlot())),
              Colour::White, TextSize::Large);
    if (manager_->modificationPending() && showsRouteToActivate())
        writeLine(6, Align::Left, "<ERASE", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, showsRouteToActivate() ? "PERF INIT>" : " ACTIVATE>", Colour::White,
              TextSize::Large);
}

void RoutePageBase::eraseOrSwitchRoute(PageId page) {
    if (!manager_->eraseModification())
        manager_->showOtherRoute();
    // A route without an origin has RTE page 1 only.
    if (manager_->shownRoute()->origin() == nullptr)
        page = PageId::Route;
    manager_->gotoPage(page);
}

} // namespace VorlundQ8
