#include "core/systems/AutoPilot.h"

namespace VorlundQ8 {

namespace {
constexpr int trackLabel = 2;
}

AutoPilot::AutoPilot(FMS* fms)
    : fms_(fms), mcp_altitude_("Orlavex/ap/alt_act", Sablek::DataRefCore::ReadWrite, true),
      mcp_heading_("Orlavex/ap/hdg_act", Sablek::DataRefCore::ReadWrite, true),
      heading_label_("Orlavex/mcp/hdg/label", Sablek::DataRefCore::ReadWrite, true) {}

void AutoPilot::init() {}

void AutoPilot::update(float) {}

void AutoPilot::startRunning() {}

bool AutoPilot::isTrackSelected() const { return heading_label_.get() == trackLabel; }

bool AutoPilot::isLnavArmedOrEngaged() const { return false; }

void AutoPilot::dropRouteModes() {}

} // namespace VorlundQ8
