// PageDepArr: the DEP/ARR INDEX page. For RTE 1 and RTE 2 it shows the origin and destination with
// the prompts that open DEPARTURES for an origin and ARRIVALS for an origin or a destination; a
// prompt makes its route the displayed one.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/RouteSlot.h"

namespace VorlundQ8 {

class PageDepArr : public FMSPageBase {
public:
    explicit PageDepArr(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    void showDepartures(RouteSlot slot);
    // Arrival back at the origin: a copy of the origin becomes the destination, in place.
    void arriveAtOrigin(RouteSlot slot);
    void showArrivals(RouteSlot slot);
    // Lines 2n - 1 (origin) and 2n (destination) of route n, blank when it has neither.
    void writeRouteLines(RouteSlot slot);
};

} // namespace VorlundQ8
