// PageDES: the DES page, third of the three VNAV pages: the end of descent, econ or selected
// descent speed, speed transition and restriction and the next descent constraint; DES NOW or DES
// DIR, the wind forecast, and the pause at the top of descent.
#pragma once

#include "perf/pages/VnavPage.h"

namespace VorlundQ8 {

class PageDES : public VnavPage {
public:
    // The speed, SPD RESTR, PAUSE AT T/D, the transition level, FORECAST and DES NOW / DES DIR.
    explicit PageDES(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;

private:
    std::string title(const SpeedConditions& conditions, double targetSpeedKt) const;
    void writeEndOfDescent();
    Corvane::CDU::EntryOutcome enterTransitionLevel(const std::string& entry);
    void descendNow();
};

} // namespace VorlundQ8
