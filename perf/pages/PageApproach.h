// PageApproach: the APPROACH REF page. It shows the landing weight, the reference speeds of flaps
// 20, 25 and 30 for it and the destination runway's length, and publishes the landing flap and
// approach speed the crew selects.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "perf/PerformanceRecords.h"

#include <optional>

namespace VorlundQ8 {

class FMSPerformance;

class PageApproach : public FMSPageBase {
public:
    explicit PageApproach(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override; // GROSS WT
    void pressLLSK6() override;
    void pressRLSK1() override; // flaps 20 to the scratchpad
    void pressRLSK2() override; // flaps 25
    void pressRLSK3() override; // flaps 30
    void pressRLSK4() override; // FLAP/SPEED
    void pressRLSK6() override;

    FMSPerformance* performance_;
    int flap_setting_ = -1;
    float flap_speed_kt_ = -1;

private:
    // VREF30, VREF25 and VREF20 for the landing weight; none when the table cannot give them.
    std::optional<REFSPEEDS> referenceSpeeds() const;
    // With an empty scratchpad, the flap and its VREF ready for FLAP/SPEED.
    void proposeFlap(int flap);
};

} // namespace VorlundQ8
