// PageThrustLimit: the THRUST LIM page. On the ground it selects the take-off rating (TO, TO 1,
// TO 2, reduced by an assumed temperature) and arms the climb rating for after take-off; in the air
// it selects GA, CON, CRZ, CLB, CLB 1 or CLB 2. The rating and its N1 are the performance object's.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"
#include "perf/ThrustLimitModes.h"
#include "util/DataRef.h"

#include <functional>

namespace VorlundQ8 {

class FMSPerformance;

class PageThrustLimit : public FMSPageBase {
public:
    explicit PageThrustLimit(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    bool onGround() const;
    void writeGroundLayout();
    void writeAirLayout();
    // The N1 line and its label on the ground: the selected take-off rating, or with none the
    // take-off N1 of the moment.
    void writeGroundN1();
    // A table error of a key's work posts "UNABLE THRUST LIM".
    void runGuarded(const std::function<void()>& work);
    // A take-off rating on the ground: the mode, the climb rating it arms, new take-off speeds.
    void selectTakeoffRating(ThrustLimitModes::Mode mode, ThrustLimitModes::Mode armedMode);
    // SEL, on the ground: the assumed temperature typed, DELETE none.
    Corvane::CDU::EntryOutcome selectAssumedTemperature(const std::string& entry);
    void selectRating(ThrustLimitModes::Mode groundMode, ThrustLimitModes::Mode armedMode,
                      ThrustLimitModes::Mode airMode);
    void selectClimbRating(ThrustLimitModes::Mode mode);

    FMSPerformance* const performance_;
    // Its stored value is the ground state last drawn: a change redraws the page from cleared rows.
    Sablek::DataRef<int> on_ground_;
};

} // namespace VorlundQ8
