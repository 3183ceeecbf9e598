// PageCRZ: the CRZ page, second of the three VNAV pages: cruise altitude, cruise Mach and N1, the
// step climb, maximum and optimum altitudes and the destination's ETA and fuel; ECON/LRC.
#pragma once

#include "perf/pages/VnavPage.h"

namespace VorlundQ8 {

class PageCRZ : public VnavPage {
public:
    // CRZ ALT, the speed and ECON/LRC.
    explicit PageCRZ(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;

private:
    std::string title() const;
    void writePredictedLines();
    void clearPredictedLines();
    // N1, MAX and OPT from the tables; dashes where the weight or altitude is outside them.
    void writeTableLines();
    void writeStepClimb();
};

} // namespace VorlundQ8
