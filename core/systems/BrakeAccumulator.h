// BrakeAccumulator: the hydraulic brake accumulator.
#pragma once

#include "core/SysBase.h"

namespace VorlundQ8 {

class BrakeAccumulator : public SysBase {
public:
    BrakeAccumulator();

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;
};

} // namespace VorlundQ8
