#include "perf/model/FMSPerformance.h"

namespace VorlundQ8 {

FMSPerformance::FMSPerformance(FMS* fms, int simulatorVersion) : fms_(fms), simulator_version_(simulatorVersion) {
    tables_.loadTables();
}

void FMSPerformance::init() { vnav_phase_ = VnavPhase::Takeoff; }

void FMSPerformance::update(float) {}

void FMSPerformance::startRunning() {}

void FMSPerformance::reset() { init(); }

bool FMSPerformance::predictionsAvailable() const { return false; }

} // namespace VorlundQ8
