// PageTakeoff: the TAKEOFF REF page, two sub-pages. The crew enters the take-off flaps, the CG, the
// take-off weight, the runway wind and slope and the clearance heights; the page proposes V1, VR
// and V2 from the tables (small, with a caret) and publishes a speed when the crew selects it.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class FMSPerformance;
struct TakeoffSpeedProposal;
enum class TakeoffSpeed;

class PageTakeoff : public FMSPageBase {
public:
    explicit PageTakeoff(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override;

    // The stabiliser trim the CG entered gives.
    float stabTrim() const { return stab_trim_; }

private:
    // Page 1: FLAPS, CG, CG from the fuel, V1, VR, V2, TOGW, REF SPDS; page 2: WIND, RWY WIND, SLOPE,
    // ACCEL HT, THR REDUCTION; on both INDEX and THRUST LIM.
    void declareFields();
    TakeoffSpeedProposal& proposal() const;
    void proposeSpeeds();
    void writeFirstPage();
    void writeSecondPage();
    void writeSpeedLines();
    void writeClearanceHeight(unsigned line, float heightFt);
    // The other message of the RWY WIND and SLOPE entries.
    Corvane::CDU::EntryOutcome rejectRunwayEntry();
    void setCg(float cgPct);
    // The V1, VR or V2 key: the proposed speed with an empty scratchpad, else a typed one.
    Corvane::CDU::EntryOutcome selectSpeed(const std::string& entry, float proposedKt,
                                           TakeoffSpeed takeoffSpeed);
    Corvane::CDU::EntryOutcome enterFlaps(const std::string& entry);
    Corvane::CDU::EntryOutcome enterCg(const std::string& entry);
    Corvane::CDU::EntryOutcome enterTakeoffWeight(const std::string& entry);
    Corvane::CDU::EntryOutcome enterWind(const std::string& entry);
    Corvane::CDU::EntryOutcome enterRunwayWind(const std::string& entry);
    Corvane::CDU::EntryOutcome enterSlope(const std::string& entry);
    Corvane::CDU::EntryOutcome enterClearanceHeight(const std::string& entry, bool accelerationHeight);
    Corvane::CDU::EntryOutcome applyHeadwind(float headwindKt);

    FMSPerformance* const performance_;
    bool second_page_ = false;
    float wind_direction_deg_ = 0; // the wind last entered; both 0 means none
    float wind_speed_kt_ = 0;
    bool ref_speeds_on_ = false;
    float stab_trim_ = 6.0f;
};

} // namespace VorlundQ8
