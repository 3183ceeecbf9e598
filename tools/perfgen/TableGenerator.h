// Fills the ten file tables from the aircraft model.
#pragma once

#include "AircraftModel.h"
#include "perf/PerformanceTables.h"

namespace perfgen {

void generateTables(const AircraftModel& model, VorlundQ8::PerformanceTables& tables);

} // namespace perfgen
