// PagePerfInit: the PERF INIT page. The crew enters the cruise altitude, the cost index and the
// reserves that the predictions need, and a gross or zero-fuel weight, which the performance object
// keeps for every page that shows the gross weight. Its cruise-altitude entry (R1) also serves the CLB
// and CRZ pages.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class FMSPerformance;

class PagePerfInit : public FMSPageBase {
public:
    explicit PagePerfInit(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override; // GR WT
    void pressLLSK3() override; // ZFW
    void pressLLSK4() override; // RESERVES
    void pressLLSK5() override; // PERF INIT REQUEST
    void pressLLSK6() override;
    void pressRLSK1() override; // CRZ ALT
    void pressRLSK2() override; // COST INDEX
    void pressRLSK6() override;

    FMSPerformance* performance_;
    // Another system of the aircraft writes it while a load is in progress (above 0 and below 2).
    Sablek::DataRef<float> loading_;

private:
    // A weight in tonnes as the GR WT and ZFW lines take it; false when it is none.
    bool readWeightTonnes(double& tonnes) const;
    static bool fitsWeightField(double tonnes);
    void acceptEntry();
    void rejectEntry();
};

// The cruise altitude of a CRZ ALT entry in feet: FL350, 350, 9500 or 35000 (cut to tens of feet);
// false for anything else, and for an altitude that is not above 0.
bool parseCruiseAltitude(const std::string& entry, double& altitudeFt);

} // namespace VorlundQ8
