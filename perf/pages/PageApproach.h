// PageApproach: the APPROACH REF page. It shows the landing weight, the reference speeds of flaps
// 20, 25 and 30 for it and the destination runway's length, and publishes the landing flap and
// approach speed the crew selects.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"
#include "perf/PerformanceRecords.h"

#include <optional>
#include <string>

namespace VorlundQ8 {

class FMSPerformance;

class PageApproach : public FMSPageBase {
public:
    // GROSS WT, the flaps 20, 25 and 30 lines (an empty scratchpad takes the flap and its VREF), FLAP/SPEED,
    // INDEX and THRUST LIM.
    explicit PageApproach(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    // VREF30, VREF25 and VREF20 for the landing weight; none when the table cannot give them.
    std::optional<REFSPEEDS> referenceSpeeds() const;
    // The flap and its VREF ready for FLAP/SPEED.
    void proposeFlap(int flap);
    Corvane::CDU::EntryOutcome enterGrossWeight(const std::string& entry);
    Corvane::CDU::EntryOutcome enterFlapSpeed(const std::string& entry);

    FMSPerformance* const performance_;
    int flap_setting_ = -1;
    float flap_speed_kt_ = -1;
};

} // namespace VorlundQ8
