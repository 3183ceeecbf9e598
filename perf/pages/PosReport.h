// PosReport: the POS REPORT page of the active route: the waypoint passed with its time and
// level, the active waypoint with its ETA, the next one, temperature, wind and predicted fuel.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class FMSPerformance;

class PosReport : public FMSPageBase {
public:
    explicit PosReport(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK6() override;
    // L6: back to PROGRESS.
    void pressProgress();

    FMSPerformance* performance_;
};

} // namespace VorlundQ8
