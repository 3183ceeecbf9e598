// PagePerfInit: the PERF INIT page. The crew enters the cruise altitude, the cost index and the
// reserves that the predictions need, and a gross or zero-fuel weight, which the performance object
// keeps for every page that shows the gross weight. Its cruise-altitude entry (R1) is the CLB and CRZ
// pages' too (perf/pages/CruiseAltitudeEntry.h).
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"
#include "util/DataRef.h"

#include <optional>
#include <string>

namespace VorlundQ8 {

class FMSPerformance;

class PagePerfInit : public FMSPageBase {
public:
    // GR WT, ZFW, RESERVES, PERF INIT REQUEST, INDEX, CRZ ALT, COST INDEX and THRUST LIM; every entry
    // refuses whatever it cannot take, an empty scratchpad and DELETE too, with "INVALID ENTRY".
    explicit PagePerfInit(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    // A weight in tonnes as the GR WT and ZFW lines take it; none when it is none.
    static std::optional<double> weightTonnes(const std::string& entry);
    static bool fitsWeightField(double tonnes);
    Corvane::CDU::EntryOutcome enterGrossWeight(const std::string& entry);
    Corvane::CDU::EntryOutcome enterZeroFuelWeight(const std::string& entry);
    Corvane::CDU::EntryOutcome enterReserves(const std::string& entry);
    Corvane::CDU::EntryOutcome enterCostIndex(const std::string& entry);
    void requestPerfInit();

    FMSPerformance* const performance_;
    // Another system of the aircraft writes it while a load is in progress (above 0 and below 2).
    Sablek::DataRef<float> loading_;
};

} // namespace VorlundQ8
