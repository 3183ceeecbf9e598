// The take-off speeds the CDU proposes for the crew to select on TAKEOFF REF, worked out again when an
// entry they depend on changes there or a take-off rating is chosen on THRUST LIM. It belongs to the
// CDU's model, which both pages reach through their context, not to either page.
#pragma once

namespace Corvane::CDU {
class PageManager;
}

namespace VorlundQ8 {

class FMSPerformance;

struct TakeoffSpeedProposal {
    float v1Kt = -1; // not above 0: none proposed
    float vrKt = -1;
    float v2Kt = -1;

    // New V1, VR and V2 for the entries (nothing before a flap is entered); published speeds are deleted,
    // which the screen is told. A table look-up outside its table leaves no proposal.
    void propose(FMSPerformance& performance, Corvane::CDU::PageManager& screen);
};

} // namespace VorlundQ8
