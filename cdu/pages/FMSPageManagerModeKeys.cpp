// The mode keys that choose their page by the state of the systems.
#include "cdu/pages/FMSPageManager.h"

#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

PageId initRefPageFor(IrsState irsState, bool predictionsAvailable, VnavPhase phase) {
    if (irsState == IrsState::Off || irsState == IrsState::Aligning)
        return PageId::PosInit;
    if (!predictionsAvailable)
        return PageId::PerfInit;
    return phase == VnavPhase::Takeoff ? PageId::Takeoff : PageId::Approach;
}

PageId vnavPageFor(VnavPhase phase) {
    if (isClimbPhase(phase))
        return PageId::Climb;
    if (isCruisePhase(phase))
        return PageId::Cruise;
    return PageId::Descent;
}

void FMSPageManager::pressInitRef() {
    runKey("INIT REF", [&] {
        gotoPage(initRefPageFor(irs_->state(), performance_->predictionsAvailable(activeRouteOrNull()),
                                performance_->vnavPhase()));
    });
}

void FMSPageManager::pressVnav() {
    runKey("VNAV", [&] { gotoPage(vnavPageFor(performance_->vnavPhase())); });
}

void FMSPageManager::pressHold() {
    runKey("HOLD", [&] {
        if (!hasActiveRoute())
            return;
        if (shownRoute()->holdCountAhead() == 0) {
            gotoPage(PageId::FplnHold);
            return;
        }
        hold_page_.page_number_ = 1;
        gotoPage(PageId::Hold);
    });
}

void FMSPageManager::pressProg() {
    runKey("PROG", [&] {
        if (hasActiveRoute())
            gotoPage(PageId::Progress);
    });
}

} // namespace VorlundQ8
