// AutoPilot: the autopilot and autothrottle mode logic over the simulator's own autopilot.
#pragma once

#include "core/SysBase.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class FMS;

class AutoPilot : public SysBase {
public:
    explicit AutoPilot(FMS* fms);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    // The MCP heading window shows TRK (the window's label is 2).
    bool isTrackSelected() const;

    // LNAV armed or engaged: the guidance's END OF ROUTE is then worth a message.
    bool isLnavArmedOrEngaged() const;
    // Drops the modes that follow the route (LNAV, VNAV) after a guidance failure.
    void dropRouteModes();

    FMS* fms_;
    // The MCP altitude window, feet; the performance object reads it too.
    Sablek::DataRef<float> mcp_altitude_;
    // The MCP heading or track window, degrees, and its label (1 HDG, 2 TRK); the ND draws its marker there.
    Sablek::DataRef<float> mcp_heading_;
    Sablek::DataRef<int> heading_label_;
};

} // namespace VorlundQ8
