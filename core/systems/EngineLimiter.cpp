#include "core/systems/EngineLimiter.h"

namespace VorlundQ8 {

EngineLimiter::EngineLimiter(int simulatorVersion) : simulator_version_(simulatorVersion) {}

void EngineLimiter::init() {}

void EngineLimiter::update(float) {}

void EngineLimiter::startRunning() {}

} // namespace VorlundQ8
