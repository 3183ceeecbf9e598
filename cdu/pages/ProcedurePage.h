// ProcedurePage: what the DEPARTURES and ARRIVALS pages share. Each shows and edits one route (the
// displayed route in place when it is not the active one; else the modification copy, begun by the
// first selection key), lists choices five to a page down both sides, and gives line keys 1 to 5
// of each side to choosing from those lists.
#pragma once

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/RouteAirportBinding.h"
#include "nav/Transition.h"

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Navigation {
class Airport;
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class ProcedurePage : public FMSPageBase {
public:
    static constexpr int kProceduresPerPage = 5;
    static constexpr int kTransitionsPerPage = 4;
    // The time a frame gives to reading an airport's procedure file: a large file is read over several
    // frames instead of holding one for all of it.
    static constexpr std::chrono::milliseconds kProcedureReadPerFrame{10};
    // Until when this frame reads on in a procedure file.
    std::chrono::steady_clock::time_point procedureReadDeadline() const {
        return std::chrono::steady_clock::now() + procedure_read_per_frame_;
    }

    // Lines 1 to 5 of either side choose from the lists, whatever the scratchpad holds; R6 shows RTE.
    explicit ProcedurePage(PageContext& context);

    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_index_; }
    int pageCount() const { return page_count_; }
    // Another page leads here on sub-page n (kept within the pages there are on the next frame).
    void prepare(const PageRequest& request) override {
        if (request.subPage >= 0)
            page_index_ = request.subPage;
    }
    // How long a frame reads the airport's procedure file.
    void setProcedureReadPerFrame(std::chrono::nanoseconds duration) { procedure_read_per_frame_ = duration; }

protected:
    // Line 1 to 5 of the left and the right side.
    virtual void selectLeft(int line) = 0;
    virtual void selectRight(int line) = 0;

    // The route shown, or with `forEdit` the route to edit. When it is another route, or its
    // airport (the page's own: origin or destination) is another one, forgetChoices() runs first.
    void chooseRoute(bool forEdit);
    virtual const Corvane::Navigation::Airport* pageAirport() const = 0;
    // The choices and transitions kept for the route and airport left behind.
    virtual void forgetChoices() = 0;
    // After every choice of the route, for what else the page's state depends on.
    virtual void followRoute() {}
    // The displayed route is the active one with nothing pending.
    bool showsActiveRoute() const;
    // The airport's procedure file is still being read: the lists from it are empty meanwhile.
    virtual bool loadingProcedures() const = 0;
    // A choice is active only in the active route itself: in its pending modification, as in the other
    // route, it is selected.
    const char* mark() const { return showsActiveRoute() ? "<ACT>" : "<SEL>"; }
    // Line 1's labels over the two sides, the route's name between them, and line 6's rule and ROUTE>.
    void writeListHeadings(const char* left, const char* right);
    // A list that the page may offer: procedures five to a page, or transitions four to a page.
    struct OfferedList {
        bool offered;
        size_t entries;
        int perPage;
    };
    // The frame's page of the lists: as many pages as the longest list offered needs, the page shown
    // kept among them and numbered after the title, both columns, a note while the procedures are
    // loading, and on line 6 "<ERASE" while a modification is erasable, else `otherwise`.
    void writeListPage(const std::string& title, Corvane::CDU::Align titleAlign,
                       std::initializer_list<OfferedList> lists, const char* otherwise);
    virtual void writeLeftColumn() = 0;
    virtual void writeRightColumn() = 0;
    // The entry of a list of procedures (lines 1 to 5) or of transitions (lines 2 to 5) that a line
    // key picks on the page shown; none beyond the list's `entries`, with "INVALID ENTRY" posted.
    std::optional<size_t> procedureOnLine(int line, size_t entries);
    std::optional<size_t> transitionOnLine(int line, size_t entries);
    // On one side: line 1 the chosen procedure with the mark (after the name on the left, before it
    // on the right), label 2 "TRANS", and line 2 the route's transition with the mark or, while it
    // has none, this page's share of the transitions offered.
    void writeChosenProcedure(Corvane::CDU::Align side, const std::string& name,
                              const std::string& transition,
                              const std::vector<Corvane::Navigation::Transition>& transitions);

private:
    // page_count_ grown to hold the entries, perPage to a page: n / perPage + 1 pages, not the
    // ceiling, so that a full last page is followed by an empty one.
    void countPages(size_t entries, int perPage);
    // The page shown kept within the page count, the title row with the page's number, and the list rows
    // (lines 1 to 5 and label 2) blanked for this frame's lists.
    void startListPage(const std::string& title, Corvane::CDU::Align titleAlign);
    // The title where its alignment puts it, unless the page number needs that room.
    void writeTitleBeforePageNumber(std::string title, Corvane::CDU::Align align, size_t numberLength);
    std::optional<size_t> entryOnLine(int line, int firstLine, int perPage, size_t entries);

    RouteAirportBinding binding_;
    std::chrono::nanoseconds procedure_read_per_frame_ = kProcedureReadPerFrame;

protected:
    Corvane::Navigation::FlightRoute* route_ = nullptr;
    int page_index_ = 0;
    int page_count_ = 1;
};

} // namespace VorlundQ8
