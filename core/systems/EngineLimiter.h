// EngineLimiter: the engine N1 limiter.
#pragma once

#include "core/SysBase.h"

namespace VorlundQ8 {

class FMS;

class EngineLimiter : public SysBase {
public:
    explicit EngineLimiter(int simulatorVersion);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    int simulator_version_;
};

} // namespace VorlundQ8
