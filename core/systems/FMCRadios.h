// FMCRadios: the navigation radios, their tuning and auto-tuning.
#pragma once

#include "core/SysBase.h"

namespace VorlundQ8 {

class FMS;

class FMCRadios : public SysBase {
public:
    explicit FMCRadios(FMS* fms);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    FMS* fms_;
};

} // namespace VorlundQ8
