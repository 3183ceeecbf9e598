/*
 * Builds each CDU page once from a constant table that pairs a page id with a factory constructing
 * that page class on the shared context. buildPages walks the table in row order and stores each
 * new page at the array index equal to its id's numeric value. The static_assert ties the row
 * count to the array size at compile time, and the run-time check refuses two rows with one id;
 * together they mean that 29 rows with distinct in-range ids fill every slot of the array.
 */
#include "cdu/pages/PageRegistry.h"

#include "cdu/pages/FMSPageBase.h"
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

#include <stdexcept>

namespace VorlundQ8 {

namespace {

// A plain function pointer rather than a capturing callable keeps each row, and so the whole
// table, constexpr.
struct Registration {
    PageId id;
    std::unique_ptr<FMSPageBase> (*make)(PageContext& context);
};

// One instantiation per page class gives every row a factory of the same signature, so each page
// class listed needs a constructor taking a PageContext&.
template <class Page> std::unique_ptr<FMSPageBase> make(PageContext& context) {
    return std::make_unique<Page>(context);
}

// In the order the pages are built.
constexpr Registration registry[] = {
    {PageId::Menu, make<PageMenu>},
    {PageId::InitRefIndex, make<PageIndex>},
    {PageId::Ident, make<PageIdent>},
    {PageId::PosInit, make<PagePosInit>},
    {PageId::PosRef, make<PagePosRef>},
    {PageId::Route, make<PageRTE1>},
    {PageId::RouteLater, make<PageRTE2>},
    {PageId::Legs, make<PageLegs>},
    {PageId::DepArrIndex, make<PageDepArr>},
    {PageId::Departures, make<PageDeparture>},
    {PageId::Arrivals, make<PageArrival>},
    {PageId::NavRadio, make<PageNavRad>},
    {PageId::SelectDesiredWaypoint, make<PageWptSel>},
    {PageId::RefNavData, make<PageNavData>},
    {PageId::FixInfo, make<PageFix>},
    {PageId::RouteRequest, make<PageRouteRequest>},
    {PageId::PerfInit, make<PagePerfInit>},
    {PageId::ThrustLimit, make<PageThrustLimit>},
    {PageId::Takeoff, make<PageTakeoff>},
    {PageId::Approach, make<PageApproach>},
    {PageId::Climb, make<PageCLB>},
    {PageId::Cruise, make<PageCRZ>},
    {PageId::Descent, make<PageDES>},
    {PageId::Progress, make<PageProg>},
    {PageId::Alternate, make<PageAltn>},
    {PageId::PosReport, make<PosReport>},
    {PageId::WindForecast, make<PageWindForecast>},
    {PageId::Hold, make<PageHold>},
    {PageId::FplnHold, make<PageFplnHold>},
};
// Counts rows only; whether the ids are distinct and in range is checked by buildPages at run
// time.
static_assert(std::size(registry) == registeredPageCount, "one page for each id");

} // namespace

RegisteredPages buildPages(PageContext& context) {
    RegisteredPages pages;
    for (const Registration& registration : registry) {
        // at() throws std::out_of_range for an id whose value is registeredPageCount or more,
        // instead of indexing past the array.
        std::unique_ptr<FMSPageBase>& slot = pages.at(static_cast<std::size_t>(registration.id));
        // Without this, a second row with an already used id would silently replace the first page
        // and leave another slot empty.
        if (slot != nullptr)
            throw std::logic_error("two pages of one id");
        slot = registration.make(context);
    }
    return pages;
}

} // namespace VorlundQ8
