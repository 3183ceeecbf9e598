#include "core/systems/BrakeAccumulator.h"

namespace VorlundQ8 {

BrakeAccumulator::BrakeAccumulator() {}

void BrakeAccumulator::init() {}

void BrakeAccumulator::update(float) {}

void BrakeAccumulator::startRunning() {}

} // namespace VorlundQ8
