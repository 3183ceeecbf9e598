// PageCLB: the CLB page, first of the three VNAV pages: cruise altitude, econ or selected climb
// speed, speed transition and restriction, transition altitude, the next climb constraint and the
// maximum-angle climb speed; ECON/LRC and CLB DIR.
#pragma once

#include "perf/pages/VnavPage.h"

namespace VorlundQ8 {

class PageCLB : public VnavPage {
public:
    explicit PageCLB(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override; // CRZ ALT
    void pressLLSK2() override; // speed
    void pressLLSK4() override; // SPD RESTR
    void pressLLSK5() override; // ECON / LRC
    void pressRLSK3() override; // TRANS ALT
    void pressRLSK4() override; // MAX ANGLE
    void pressRLSK6() override; // CLB DIR
    void pressNextPage() override;
    void pressPrevPage() override;

private:
    std::string title() const;
};

} // namespace VorlundQ8
