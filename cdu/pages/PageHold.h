// PageHold: the HOLD page. It shows one hold leg of the route at a time, the holds from the active
// waypoint on numbered as its pages, and takes the inbound course and turn direction, the leg time
// or distance and the speed limit, and arms the exit. A hold built at the present position follows
// the aircraft while its modification is pending.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/CourseReference.h"
#include "cdu/pages/FMSPageBase.h"

#include <cstddef>
#include <optional>

namespace Corvane::Navigation {
class FlightRoute;
class HMHoldingToManualTermination;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMSPerformance;

class PageHold : public FMSPageBase {
public:
    explicit PageHold(PageContext& context);

    // Finds the hold to show (the one at the shown index, else the page number's hold ahead) and
    // writes the title, labels and page number.
    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_number_ - 1; }

    // The HOLD key asks for the first hold ahead (sub-page 0); FPLN HOLD for the hold it built at a
    // route index, if it is one.
    void prepare(const PageRequest& request) override;

private:
    // Each entry does nothing while no hold is shown, and is refused with "INVALID ENTRY", whatever was
    // typed, when the hold cannot take it.
    // "/L", "/R", a course of 0 to 360 alone, or both as 270/L.
    Corvane::CDU::EntryOutcome enterInboundCourse(const std::string& text);
    // 0.1 to 9.9 minutes, 0.1 to 99.9 NM, 100 to 399 kt: what the page shows as typed.
    Corvane::CDU::EntryOutcome enterSpeedLimit(const std::string& text);
    // ERASE of the shown route's pending modification, else FPLN HOLD.
    void pressNextHoldOrErase();
    // Arms or disarms the exit once the guidance flies the hold.
    void toggleExitHold();

    // The route the pages show: the displayed route, or the active route's pending modification.
    Corvane::Navigation::FlightRoute& route() const;
    // The hold at the shown index, looked up again on every use (edits move and delete waypoints);
    // null when there is none.
    const Corvane::Navigation::HMHoldingToManualTermination* shownHold() const;
    // The route whose shown hold a key edits, the one an edit changes (the modification, begun when the
    // active route is shown); null when there is no hold.
    Corvane::Navigation::FlightRoute* routeToEditHold();
    // Leg time (minutes) or distance (nautical miles) read from the scratchpad; none refuses it.
    Corvane::CDU::EntryOutcome enterLegLength(std::optional<double> length,
                                              void (Corvane::Navigation::FlightRoute::*setLength)(std::size_t,
                                                                                                  double));
    void followPresentPosition(Corvane::Navigation::FlightRoute& route,
                               const Corvane::Navigation::HMHoldingToManualTermination& hold);
    void writeLegLines(const Corvane::Navigation::HMHoldingToManualTermination& hold);
    void writeFixLines(const Corvane::Navigation::FlightRoute& route,
                       const Corvane::Navigation::HMHoldingToManualTermination& hold);

    FMSPerformance* const performance_;
    CourseReference course_reference_;
    // Route index of the hold shown; -1: look for the page number's hold ahead.
    int shown_index_ = 0;
    // The shown hold's number among the holds ahead, from 1; the HOLD key sets it to 1.
    int page_number_ = 1;
};

} // namespace VorlundQ8
