#include "cdu/pages/FMSPageBase.h"

#include "cdu/pages/FMSPageManager.h"

namespace VorlundQ8 {

FMSPageBase::FMSPageBase(FMSPageManager* manager) : PageBase(manager), manager_(manager) {}

Corvane::Database::NavDatabase* FMSPageBase::navDatabase() const {
    return manager_->nav_database_;
}
IRSSystem* FMSPageBase::irs() const {
    return manager_->irs_;
}
FMSPerformance* FMSPageBase::performance() const {
    return manager_->performance_;
}
FMCRadios* FMSPageBase::radios() const {
    return manager_->radios_;
}

void FMSPageBase::pressPrevPage() {}

int FMSPageBase::shownPageIndex() const {
    return 0;
}

void FMSPageBase::rewriteLine(unsigned line, const std::string& left, const std::string& right,
                              Corvane::CDU::Colour colour, Corvane::CDU::TextSize size) {
    const std::size_t columns = FMSPageManager::columnCount;
    const std::size_t room = left.empty() ? columns : left.size() < columns ? columns - left.size() - 1 : 0;
    manager_->clearRow(2 * line);
    writeLine(line, Corvane::CDU::Align::Left, left, colour, size);
    writeLine(line, Corvane::CDU::Align::Right, right.substr(0, room), colour, size);
}

void FMSPageBase::gotoIdentPage() {
    manager_->gotoPage(PageId::Ident);
}
void FMSPageBase::gotoPosInitPage() {
    manager_->gotoPage(PageId::PosInit);
}
void FMSPageBase::gotoPosRefPage() {
    manager_->gotoPage(PageId::PosRef);
}
void FMSPageBase::gotoPerfInitPage() {
    manager_->gotoPage(PageId::PerfInit);
}
void FMSPageBase::gotoTakeoffPage() {
    manager_->gotoPage(PageId::Takeoff);
}
void FMSPageBase::gotoApproachPage() {
    manager_->gotoPage(PageId::Approach);
}
void FMSPageBase::gotoAltnPage() {
    manager_->gotoPage(PageId::Alternate);
}
void FMSPageBase::gotoNavDataPage() {
    manager_->gotoPage(PageId::RefNavData);
}
void FMSPageBase::gotoRtePage() {
    manager_->gotoPage(PageId::Route);
}

} // namespace VorlundQ8
