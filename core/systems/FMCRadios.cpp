#include "core/systems/FMCRadios.h"

namespace VorlundQ8 {

FMCRadios::FMCRadios(FMS* fms) : fms_(fms) {}

void FMCRadios::init() {}

void FMCRadios::update(float) {}

void FMCRadios::startRunning() {}

} // namespace VorlundQ8
