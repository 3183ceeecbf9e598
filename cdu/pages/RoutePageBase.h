// RoutePageBase: what RTE page 1 and the RTE pages after it share: the title with the route's state,
// the prompts of line 6 and the L6 key that erases a pending modification or switches the route shown.
#pragma once

#include "cdu/PageIds.h"
#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class RoutePageBase : public FMSPageBase {
public:
    // L6: ERASE or the other route, then `togglePage`; R6: ACTIVATE, or PERF INIT for the route to
    // activate.
    RoutePageBase(PageContext& context, PageId togglePage);

protected:
    // "MOD" while a modification is pending, else "ACT" for the active route, then "RTE 1" or "RTE 2";
    // white for the active route, else cyan; the page number right.
    void writeRouteTitle(int page, int pageCount);
    // "<RTE 2" or "<RTE 1" (or "<ERASE" while the shown route's modification is pending) and
    // "PERF INIT>" once the shown route is the one to activate, else " ACTIVATE>".
    void writeLineSixPrompts();
    // ERASE of the shown route's pending modification, else the other route shown; then `page` anew,
    // or RTE page 1 for a route without an origin.
    void eraseOrSwitchRoute(PageId page);
    // The shown route is the active one or the one being activated.
    bool showsRouteToActivate() const;

    // R6: PERF INIT for the route to activate, else ACTIVATE of the shown route.
    virtual void activate();

private:
    void declareLineSix(PageId togglePage);
};

} // namespace VorlundQ8
