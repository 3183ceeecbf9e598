// PageRTE1: RTE page 1, the header of the displayed route: origin, runway, destination, flight
// number and company route; company routes saved and loaded by name; RTE COPY, the route shown,
// ERASE and ACTIVATE. Its entries go in as every route page's do: an entry on the active route goes into
// a modification of it that EXEC applies and ERASE drops, with what it does beyond the route (a new
// origin resets the performance data and FIX INFO) waiting for EXEC; on the other route it changes that
// route, and the flight in progress not at all. A company route loaded into the active route, or RTE COPY
// over it, replaces the route being flown: that is a modification of it too.
#pragma once

#include "cdu/pages/RoutePageBase.h"

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class PageRTE1 : public RoutePageBase {
public:
    // ORIGIN, RUNWAY, ROUTE REQUEST, SAVE, PRINT, DEST, FLT NO, CO ROUTE, RTE COPY and ALTN; each entry
    // reads the scratchpad as it stands (an empty one too).
    explicit PageRTE1(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;

private:
    // A new origin empties the route first and resets the performance data and the FIX pages once the
    // route is the active one.
    void enterOrigin();
    void enterRunway();
    void saveRoute();
    void pressPrint();
    void enterDestination();
    void enterFlightNumber();
    void loadCompanyRoute();
    // Over the active route, a modification of it that EXEC applies.
    void copyRoute();
    // A route without an origin or a destination is refused with INCOMPLETE ROUTE.
    void activate() override;

    // Route 1 or route 2 by the displayed route number, or the active route's pending modification;
    // chosen afresh at every read.
    const Corvane::Navigation::FlightRoute& shownRoute() const;
    // Posts why a SAVE or CO ROUTE name is refused; false for a name to use.
    bool refusedRouteName(const std::string& name);
    // The label "RTE COPY" and " COMPLETE" on line 4.
    void writeCopyComplete();

    bool copy_complete_ = false;
};

} // namespace VorlundQ8
