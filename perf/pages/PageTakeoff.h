// PageTakeoff: the TAKEOFF REF page, two sub-pages. The crew enters the take-off flaps, the CG, the
// take-off weight, the runway wind and slope and the clearance heights; the page proposes V1, VR
// and V2 from the tables (small, with a caret) and publishes a speed when the crew selects it.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class FMSPerformance;
enum class TakeoffSpeed;

class PageTakeoff : public FMSPageBase {
public:
    explicit PageTakeoff(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override; // FLAPS
    void pressLLSK3() override; // CG; page 2: WIND
    void pressLLSK4() override; // page 2: RWY WIND
    void pressLLSK5() override; // TAKEOFF DATA REQUEST; page 2: SLOPE
    void pressLLSK6() override;
    void pressRLSK1() override; // V1
    void pressRLSK2() override; // VR; page 2: ACCEL HT
    void pressRLSK3() override; // V2; page 2: THR REDUCTION
    void pressRLSK4() override; // TOGW
    void pressRLSK5() override; // REF SPDS
    void pressRLSK6() override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override;

    // Proposes new V1, VR and V2 for the entries (nothing before a flap is entered); published
    // speeds are deleted. A table look-up outside its table leaves no proposal.
    void computeTakeoffSpeeds();

    FMSPerformance* performance_;
    bool second_page_ = false;
    float v1_kt_ = -1; // proposed; not above 0 means none
    float vr_kt_ = -1;
    float v2_kt_ = -1;
    float wind_direction_deg_ = 0; // the wind last entered; both 0 means none
    float wind_speed_kt_ = 0;
    bool ref_speeds_on_ = false;
    float stab_trim_ = 6.0f;

private:
    void writeFirstPage();
    void writeSecondPage();
    void writeSpeedLines();
    void writeClearanceHeight(unsigned line, float heightFt);
    void acceptEntry();
    void rejectEntry();
    // The other message of the RWY WIND and SLOPE entries.
    void rejectRunwayEntry();
    void setCg(float cgPct);
    // The V1, VR or V2 key: the proposed speed with an empty scratchpad, else a typed one.
    void selectSpeed(float proposedKt, TakeoffSpeed takeoffSpeed);
    void enterFlaps();
    void enterCg();
    void enterTakeoffWeight();
    void enterWind();
    void enterRunwayWind();
    void enterSlope();
    void enterClearanceHeight(bool accelerationHeight);
    void applyHeadwind(float headwindKt);
};

} // namespace VorlundQ8
