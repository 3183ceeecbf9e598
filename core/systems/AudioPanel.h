// AudioPanel: the audio control panel.
#pragma once

#include "core/SysBase.h"

namespace VorlundQ8 {

class FMS;

class AudioPanel : public SysBase {
public:
    explicit AudioPanel(FMS* fms);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    FMS* fms_;
};

} // namespace VorlundQ8
