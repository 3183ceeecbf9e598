#include "core/systems/AutoPilot.h"

namespace VorlundQ8 {

AutoPilot::AutoPilot(FMS* fms)
    : fms_(fms), mcp_altitude_("Orlavex/ap/alt_act", Sablek::DataRefCore::ReadWrite, true) {}

void AutoPilot::init() {}

void AutoPilot::update(float) {}

void AutoPilot::startRunning() {}

bool AutoPilot::isLnavArmedOrEngaged() const { return false; }

void AutoPilot::dropRouteModes() {}

} // namespace VorlundQ8
