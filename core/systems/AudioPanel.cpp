#include "core/systems/AudioPanel.h"

namespace VorlundQ8 {

AudioPanel::AudioPanel(FMS* fms) : fms_(fms) {}

void AudioPanel::init() {}

void AudioPanel::update(float) {}

void AudioPanel::startRunning() {}

} // namespace VorlundQ8
