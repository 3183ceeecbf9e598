// PageCLB: the CLB page, first of the three VNAV pages: cruise altitude, econ or selected climb
// speed, speed transition and restriction, transition altitude, the next climb constraint and the
// maximum-angle climb speed; ECON/LRC and CLB DIR.
#pragma once

#include "perf/pages/VnavPage.h"

namespace VorlundQ8 {

class PageCLB : public VnavPage {
public:
    // CRZ ALT, the speed, SPD RESTR, ECON/LRC, TRANS ALT, MAX ANGLE and CLB DIR.
    explicit PageCLB(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;

private:
    std::string title() const;
    Corvane::CDU::EntryOutcome enterTransitionAltitude(const std::string& entry);
};

} // namespace VorlundQ8
