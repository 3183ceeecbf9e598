#include "cdu/pages/FMSPageBase.h"

#include "cdu/pages/FMSPageManager.h"

namespace VorlundQ8 {

FMSPageBase::FMSPageBase(FMSPageManager* manager) : PageBase(manager), manager_(manager) {}

void FMSPageBase::pressPrevPage() {}

int FMSPageBase::shownPageIndex() const { return 0; }

void FMSPageBase::gotoIdentPage() { manager_->gotoPage(PageId::Ident); }
void FMSPageBase::gotoPosInitPage() { manager_->gotoPage(PageId::PosInit); }
void FMSPageBase::gotoPosRefPage() { manager_->gotoPage(PageId::PosRef); }
void FMSPageBase::gotoPerfInitPage() { manager_->gotoPage(PageId::PerfInit); }
void FMSPageBase::gotoTakeoffPage() { manager_->gotoPage(PageId::Takeoff); }
void FMSPageBase::gotoApproachPage() { manager_->gotoPage(PageId::Approach); }
void FMSPageBase::gotoAltnPage() { manager_->gotoPage(PageId::Alternate); }
void FMSPageBase::gotoNavDataPage() { manager_->gotoPage(PageId::RefNavData); }
void FMSPageBase::gotoRtePage() { manager_->gotoPage(PageId::Route); }

} // namespace VorlundQ8
