// PosReport: the POS REPORT page of the active route: the waypoint passed with its time and
// level, the active waypoint with its ETA, the next one, temperature, wind and predicted fuel.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class FMSPerformance;

class PosReport : public FMSPageBase {
public:
    explicit PosReport(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    FMSPerformance* const performance_;
};

} // namespace VorlundQ8
