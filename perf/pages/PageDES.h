// PageDES: the DES page, third of the three VNAV pages: the end of descent, econ or selected
// descent speed, speed transition and restriction and the next descent constraint; DES NOW or DES
// DIR, the wind forecast, and the pause at the top of descent.
#pragma once

#include "perf/pages/VnavPage.h"

namespace VorlundQ8 {

class PageDES : public VnavPage {
public:
    explicit PageDES(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK2() override; // speed
    void pressLLSK4() override; // SPD RESTR
    void pressLLSK5() override; // PAUSE AT T/D
    void pressRLSK3() override; // transition level
    void pressRLSK5() override; // FORECAST
    void pressRLSK6() override; // DES NOW / DES DIR
    void pressNextPage() override;
    void pressPrevPage() override;

private:
    std::string title(const SpeedConditions& conditions, double targetSpeedKt) const;
    void writeEndOfDescent();
};

} // namespace VorlundQ8
