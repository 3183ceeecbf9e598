/*
 * Reads a CRZ ALT scratchpad entry as an altitude and hands it to the performance model, refusing
 * any entry the formats cannot read or the model rejects.
 */
#include "perf/pages/CruiseAltitudeEntry.h"

#include "cdu/pages/EntryFormats.h"
#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

Corvane::CDU::EntryOutcome enterCruiseAltitude(FMSPerformance& performance, const std::string& entry) {
    const std::optional<double> altitudeFt = cruiseAltitudeEntryFt(entry);
    if (!altitudeFt || !performance.acceptsCruiseAltitude(*altitudeFt))
        return Corvane::CDU::EntryOutcome::Invalid;
    performance.setCruiseAltitude(*altitudeFt);
    return Corvane::CDU::EntryOutcome::Taken;
}

} // namespace VorlundQ8
