// PageFplnHold: FPLN HOLD. It lists the legs as the LEGS page does, so that the pilot copies the
// holding fix from a line into the scratchpad; HOLD AT then puts a hold after that fix, PPOS> one at
// the present position, and the HOLD page opens on the new hold.
#pragma once

#include "cdu/pages/PageLegs.h"

namespace Corvane::Navigation {
class HMHoldingToManualTermination;
}

namespace VorlundQ8 {

class PageFplnHold : public PageLegs {
public:
    // The legs' lines as LEGS has them; L6 HOLD AT the copied fix, R6 PPOS.
    explicit PageFplnHold(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    // EXEC applies no intercept course from here: only the LEGS page proposes one.
    void beforeExecute(Corvane::Navigation::FlightRoute&) override {}

private:
    // A hold after the copied fix, its inbound course the track into the fix; refused when the fix
    // is itself a defined hold.
    void holdAtCopiedWaypoint();
    // A hold at the present position, entered on the aircraft's heading.
    void holdAtPresentPosition();
    // The route a hold goes into, after the modification it needs has begun.
    Corvane::Navigation::FlightRoute& routeForHold();
    // The defaults of a new hold and the HOLD page on it.
    void completeHold(Corvane::Navigation::FlightRoute& route, int index, int inboundCourse);
};

} // namespace VorlundQ8
