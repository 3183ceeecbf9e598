/*
 * Gives every page of this CDU its shared behaviour: the system accessors read through the page
 * context, promptFor makes a line prompt whose action asks the context to show another page, and
 * rewriteLine redraws one line. The hooks the page manager calls default to doing nothing. The
 * base holds only the context reference, so every call here reaches the avionics or the page
 * manager through it.
 */
#include "cdu/pages/FMSPageBase.h"

#include "cdu/PageManager.h"

namespace VorlundQ8 {

FMSPageBase::FMSPageBase(PageContext& context) : PageBase(&context.screen()), context_(context) {}

Corvane::CDU::PageField FMSPageBase::promptFor(unsigned line, Corvane::CDU::Side side,
                                               const std::string& text, PageId pageId) const {
    // The prompt's name is the text without the angle brackets and blanks at either end: "<INDEX"
    // names INDEX and "POS INIT>" names POS INIT, while the line still shows the text as given. A
    // text made only of those characters is its own name.
    const std::size_t first = text.find_first_not_of("<> ");
    const std::size_t last = text.find_last_not_of("<> ");
    const std::string name = first == std::string::npos ? text : text.substr(first, last - first + 1);
    return Corvane::CDU::PageField::promptAt(line, side, name, [this, pageId] { showPage(pageId); })
        .showing(text);
}

Corvane::Database::NavDatabase* FMSPageBase::navDatabase() const {
    return context_.systems().navDatabase;
}
IRSSystem* FMSPageBase::irs() const {
    return context_.systems().irs;
}
FMSPerformance* FMSPageBase::performance() const {
    return context_.systems().performance;
}
FMCRadios* FMSPageBase::radios() const {
    return context_.systems().radios;
}

void FMSPageBase::pressPrevPage() {}

void FMSPageBase::prepare(const PageRequest&) {}
void FMSPageBase::forgetModificationEntries() {}
void FMSPageBase::modificationErased(RouteSlot) {}
void FMSPageBase::beforeExecute(Corvane::Navigation::FlightRoute&) {}

void FMSPageBase::rewriteLine(unsigned line, const std::string& left, const std::string& right,
                              Corvane::CDU::Colour colour, Corvane::CDU::TextSize size) {
    const std::size_t columns = Corvane::CDU::PageManager::columnCount;
    // The right text gets the whole row when there is no left text, otherwise the columns the left
    // text leaves less one blank, and none when the left text fills the row: a 10-character left
    // text in a 24-column row leaves 13.
    const std::size_t room = left.empty() ? columns : left.size() < columns ? columns - left.size() - 1 : 0;
    screen().clearRow(2 * line);
    writeLine(line, Corvane::CDU::Align::Left, left, colour, size);
    writeLine(line, Corvane::CDU::Align::Right, right.substr(0, room), colour, size);
}

void FMSPageBase::gotoIdentPage() {
    showPage(PageId::Ident);
}
void FMSPageBase::gotoPosInitPage() {
    showPage(PageId::PosInit);
}
void FMSPageBase::gotoPosRefPage() {
    showPage(PageId::PosRef);
}
void FMSPageBase::gotoPerfInitPage() {
    showPage(PageId::PerfInit);
}
void FMSPageBase::gotoTakeoffPage() {
    showPage(PageId::Takeoff);
}
void FMSPageBase::gotoApproachPage() {
    showPage(PageId::Approach);
}
void FMSPageBase::gotoAltnPage() {
    showPage(PageId::Alternate);
}
void FMSPageBase::gotoNavDataPage() {
    showPage(PageId::RefNavData);
}
void FMSPageBase::gotoRtePage() {
    showPage(PageId::Route);
}

} // namespace VorlundQ8
