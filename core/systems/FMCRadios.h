// FMCRadios: the navigation radios, their tuning and auto-tuning.
#pragma once

#include "core/SysBase.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class FMS;

class FMCRadios : public SysBase {
public:
    explicit FMCRadios(FMS* fms);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    // NAV1 in 10 kHz units while it holds a valid VOR (or ILS) frequency, else -1.
    int nav1VorFrequency() const;
    int nav1IlsFrequency() const;

    FMS* fms_;
    Sablek::DataRef<int> nav1_frequency_;
    Sablek::DataRef<int> nav2_frequency_;
};

// Frequencies in kHz. ILS: 108.10 to 111.95 MHz in 50 kHz steps with an odd tenths digit; VOR:
// 108.00 to 117.95 MHz in 50 kHz steps, except the ILS channels.
bool isValidIlsFrequency(int kHz);
bool isValidVorFrequency(int kHz);

} // namespace VorlundQ8
