#include "cdu/pages/RoutePageBase.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageManager.h"

#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

RoutePageBase::RoutePageBase(FMSPageManager* manager) : FMSPageBase(manager) {}

bool RoutePageBase::showsRouteToActivate() const {
    return manager_->displayed_route_ == manager_->route_to_activate_;
}

void RoutePageBase::writeRouteTitle(int page, int pageCount) {
    const bool active = manager_->displayed_route_ == manager_->active_route_;
    const Colour colour = active ? Colour::White : Colour::Cyan;
    const char* state = manager_->mod_pending_ ? "MOD " : active ? "ACT " : "    ";
    // The page count can lose a digit.
    manager_->clearRow(0);
    writeTitle(std::string(state) + (manager_->displayed_route_ == 1 ? "RTE 1" : "RTE 2"), Align::Left, colour,
               TextSize::Large);
    writePageNumber(page, pageCount, Colour::White, TextSize::Small);
}

void RoutePageBase::writeLineSixPrompts() {
    writeLine(6, Align::Left, manager_->displayed_route_ == 1 ? "<RTE 2" : "<RTE 1", Colour::White, TextSize::Large);
    if (manager_->mod_pending_ && showsRouteToActivate())
        writeLine(6, Align::Left, "<ERASE", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, showsRouteToActivate() ? "PERF INIT>" : " ACTIVATE>", Colour::White, TextSize::Large);
}

void RoutePageBase::eraseOrSwitchRoute(PageId page) {
    if (!manager_->eraseModification())
        manager_->displayed_route_ = manager_->displayed_route_ == 1 ? 2 : 1;
    manager_->gotoPage(page);
}

} // namespace VorlundQ8
