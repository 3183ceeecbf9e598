// The mode keys that choose their page by the state of the systems.
#include "cdu/pages/FMSPageManager.h"

#include "core/systems/IRSSystem.h"

#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

// The checks run in order: an IRS that is off or still aligning gives POS INIT whatever the
// predictions; then missing predictions give PERF INIT; only then does the VNAV phase decide, with
// the take-off phase giving TAKEOFF and every other phase APPROACH.
PageId initRefPageFor(IrsState irsState, bool predictionsAvailable, VnavPhase phase) {
    if (irsState == IrsState::Off || irsState == IrsState::Aligning)
        return PageId::PosInit;
    if (!predictionsAvailable)
        return PageId::PerfInit;
    return phase == VnavPhase::Takeoff ? PageId::Takeoff : PageId::Approach;
}

// Climb is tested before cruise, and any phase that is neither falls through to DESCENT.
PageId vnavPageFor(VnavPhase phase) {
    if (isClimbPhase(phase))
        return PageId::Climb;
    if (isCruisePhase(phase))
        return PageId::Cruise;
    return PageId::Descent;
}

void FMSPageManager::pressInitRef() {
    runKey("INIT REF", [&] {
        gotoPage(initRefPageFor(systems_.irs->state(),
                                systems_.performance->predictionsAvailable(activeRouteOrNull()),
                                systems_.performance->vnavPhase()));
    });
}

void FMSPageManager::pressVnav() {
    runKey("VNAV", [&] { gotoPage(vnavPageFor(systems_.performance->vnavPhase())); });
}

void FMSPageManager::pressHold() {
    runKey("HOLD", [&] {
        // Without an active route the key changes no page.
        if (!hasActiveRoute())
            return;
        // With no hold ahead on the shown route the key opens the hold entry page of the flight
        // plan; otherwise it asks for the HOLD page with 0 in its request.
        if (shownRoute()->holdCountAhead() == 0) {
            gotoPage(PageId::FplnHold);
            return;
        }
        showPage({PageId::Hold, 0});
    });
}

void FMSPageManager::pressProg() {
    runKey("PROG", [&] {
        if (hasActiveRoute())
            gotoPage(PageId::Progress);
    });
}

} // namespace VorlundQ8
