#include "core/systems/FMCRadios.h"

namespace VorlundQ8 {

using Sablek::DataRefCore;

FMCRadios::FMCRadios(FMS* fms)
    : fms_(fms), nav1_frequency_("sim/cockpit2/radios/actuators/nav1_frequency_hz", DataRefCore::ReadWrite),
      nav2_frequency_("sim/cockpit2/radios/actuators/nav2_frequency_hz", DataRefCore::ReadWrite) {}

void FMCRadios::init() {}

void FMCRadios::update(float) {}

void FMCRadios::startRunning() {}

int FMCRadios::nav1VorFrequency() const {
    const int frequency = nav1_frequency_.get();
    return isValidVorFrequency(frequency * 10) ? frequency : -1;
}

int FMCRadios::nav1IlsFrequency() const {
    const int frequency = nav1_frequency_.get();
    return isValidIlsFrequency(frequency * 10) ? frequency : -1;
}

bool isValidIlsFrequency(int kHz) {
    const int withinMHz = kHz % 1000;
    return kHz >= 108000 && kHz <= 111950 && withinMHz % 50 == 0 && (withinMHz / 100) % 2 == 1;
}

bool isValidVorFrequency(int kHz) {
    return kHz >= 108000 && kHz <= 117950 && kHz % 1000 % 50 == 0 && !isValidIlsFrequency(kHz);
}

} // namespace VorlundQ8
