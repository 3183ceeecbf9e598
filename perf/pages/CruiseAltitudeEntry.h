// The CRZ ALT entry, one field that PERF INIT, CLB and CRZ all show: the altitude as the entry formats
// read it, set where the performance model accepts it.
#pragma once

#include "cdu/PageField.h"

#include <string>

namespace VorlundQ8 {

class FMSPerformance;

// Taken, or refused with "INVALID ENTRY" whatever was typed (an empty scratchpad and DELETE too).
Corvane::CDU::EntryOutcome enterCruiseAltitude(FMSPerformance& performance, const std::string& entry);

} // namespace VorlundQ8
