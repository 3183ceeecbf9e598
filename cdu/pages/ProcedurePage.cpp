/*
 * Shared machinery of the departure and arrival list pages. The constructor declares line keys
 * that dispatch to the subclass's selectLeft and selectRight; chooseRoute sets route_ and clears
 * the subclass's choices when the displayed slot or airport changes. A frame calls writeListPage,
 * which sizes page_count_ from the offered lists, clamps page_index_, writes the title and page
 * number, then calls the subclass's writeLeftColumn and writeRightColumn. Line keys turn a line
 * into a list index through the same page_index_, so a key picks the entry that the frame showed
 * on that line.
 */
#include "cdu/pages/ProcedurePage.h"

#include "cdu/pages/ProcedureColumn.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"

#include <algorithm>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

ProcedurePage::ProcedurePage(PageContext& context) : FMSPageBase(context) {
    using Corvane::CDU::PageField;
    using Corvane::CDU::Side;
    for (int line = 1; line <= kProceduresPerPage; ++line) {
        const auto number = static_cast<unsigned>(line);
        declareField(PageField::promptAt(number, Side::Left, "left list " + std::to_string(line),
                                         [this, line] { selectLeft(line); }));
        declareField(PageField::promptAt(number, Side::Right, "right list " + std::to_string(line),
                                         [this, line] { selectRight(line); }));
    }
    declareField(promptFor(6, Side::Right, "ROUTE>", PageId::Route));
}

void ProcedurePage::chooseRoute(bool forEdit) {
    route_ = forEdit ? context().routeToEdit() : context().shownRouteInPlace();
    const Corvane::Navigation::Airport* airport = pageAirport();
    // A page without an airport binds an empty id; when rebind reports a change, forgetChoices
    // runs before followRoute, so followRoute sees the cleared choices.
    if (binding_.rebind(plans().displayedSlot(), airport != nullptr ? airport->id() : std::string()))
        forgetChoices();
    followRoute();
}

bool ProcedurePage::showsActiveRoute() const {
    // With a modification pending the page shows the copy, so its choices are marked selected, not
    // active.
    return plans().displaysActiveRoute() && !plans().modificationPending();
}

void ProcedurePage::writeListHeadings(const char* left, const char* right) {
    writeLabel(1, Align::Left, left, false, Colour::White, TextSize::Small);
    writeLabel(1, Align::Right, right, false, Colour::White, TextSize::Small);
    writeLabel(1, Align::Centre, routeSlotName(plans().displayedSlot()), false, Colour::White,
               TextSize::Large);
    writeLabel(6, Align::Left, "------------------------", false, Colour::White, TextSize::Small);
    writeLine(6, Align::Right, "ROUTE>", Colour::White, TextSize::Large);
}

void ProcedurePage::writeListPage(const std::string& title, Align titleAlign,
                                  std::initializer_list<OfferedList> lists, const char* otherwise) {
    // Reset on every frame so that the count shrinks when the lists do; lists not offered add no
    // pages.
    page_count_ = 1;
    for (const OfferedList& list : lists)
        if (list.offered)
            countPages(list.entries, list.perPage);
    startListPage(title, titleAlign);
    writeLeftColumn();
    writeRightColumn();
    // Row 5 carries label 3, where the loading note goes, so a note from an earlier frame does not
    // stay.
    screen().clearRow(5);
    if (loadingProcedures())
        writeLabel(3, Align::Centre, "LOADING PROCEDURES", false, Colour::White, TextSize::Small);
    writeLine(6, Align::Left, plans().erasableModification() ? "<ERASE" : otherwise, Colour::White,
              TextSize::Large);
}

std::optional<size_t> ProcedurePage::procedureOnLine(int line, size_t entries) {
    return entryOnLine(line, 1, kProceduresPerPage, entries);
}

std::optional<size_t> ProcedurePage::transitionOnLine(int line, size_t entries) {
    return entryOnLine(line, 2, kTransitionsPerPage, entries);
}

void ProcedurePage::writeTitleBeforePageNumber(std::string title, Align align, size_t numberLength) {
    const int room = static_cast<int>(Corvane::CDU::PageManager::columnCount - numberLength);
    // Where the manager puts a centred text.
    const int first = align == Align::Centre ? 12 - static_cast<int>(title.size()) / 2 : 0;
    if (first >= 0 && first + static_cast<int>(title.size()) <= room) {
        writeTitle(title, align, Colour::White, TextSize::Large);
        return;
    }
    // A long page count keeps its place at the end of the row: the title gives up its leading spaces,
    // moves left from the centre, and only then loses letters at its end.
    const size_t excess = title.size() - std::min(title.size(), static_cast<size_t>(room));
    // find_first_not_of returns npos for an all-blank title, so min leaves excess as the count
    // erased.
    title.erase(0, std::min(excess, title.find_first_not_of(' ')));
    if (title.size() > static_cast<size_t>(room))
        title.resize(static_cast<size_t>(room));
    // The start is pulled left just enough for the title to end within room, and never below
    // column 0.
    const int column = std::max(0, std::min(first, room - static_cast<int>(title.size())));
    screen().writeText(0, Align::Left, title, Colour::White, TextSize::Large,
                       static_cast<unsigned char>(column), 0);
}

std::optional<size_t> ProcedurePage::entryOnLine(int line, int firstLine, int perPage, size_t entries) {
    const int entry = line - firstLine + perPage * page_index_;
    if (entry < 0 || entry >= static_cast<int>(entries)) {
        screen().postMessage("INVALID ENTRY");
        return std::nullopt;
    }
    return static_cast<size_t>(entry);
}

void ProcedurePage::countPages(size_t entries, int perPage) {
    // Five procedures at five to a page give 5 / 5 + 1 = 2 pages; four give 1.
    page_count_ = std::max(page_count_, static_cast<int>(entries) / perPage + 1);
}

void ProcedurePage::startListPage(const std::string& title, Align titleAlign) {
    // The lists may have shrunk, or prepare may have set a sub-page beyond them; page_count_ is at
    // least 1, so the index stays at 0 or above.
    if (page_index_ >= page_count_)
        page_index_ = page_count_ - 1;
    screen().clearRow(0);
    writeTitleBeforePageNumber(
        title, titleAlign,
        (" " + std::to_string(page_index_ + 1) + "/" + std::to_string(page_count_)).size());
    writePageNumber(page_index_ + 1, page_count_, Colour::White, TextSize::Small);
    for (unsigned row : {2u, 4u, 6u, 8u, 10u, 3u})
        screen().clearRow(row);
}

void ProcedurePage::writeChosenProcedure(Align side, const std::string& name, const std::string& transition,
                                         const std::vector<Corvane::Navigation::Transition>& transitions) {
    const auto marked = [&](const std::string& text) {
        // On the left "RNAV1" becomes "RNAV1<SEL>", on the right "<SEL>RNAV1".
        return side == Align::Left ? text + mark() : mark() + text;
    };
    writeLine(1, side, marked(name), Colour::White, TextSize::Large);
    writeLabel(2, side, "TRANS", false, Colour::White, TextSize::Small);
    if (!transition.empty())
        writeLine(2, side, marked(transition), Colour::White, TextSize::Large);
    else
        writeProcedureColumn(*this, transitions, kTransitionsPerPage, page_index_, 2, side,
                             [](const Corvane::Navigation::Transition& entry) { return entry.name(); });
}

void ProcedurePage::pressNextPage() {
    if (page_index_ < page_count_ - 1)
        ++page_index_;
}

void ProcedurePage::pressPrevPage() {
    if (page_index_ > 0)
        --page_index_;
}

} // namespace VorlundQ8
