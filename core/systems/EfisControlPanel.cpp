#include "core/systems/EfisControlPanel.h"

namespace VorlundQ8 {

EfisControlPanel::EfisControlPanel() {}

void EfisControlPanel::init() {}

void EfisControlPanel::update(float) {}

} // namespace VorlundQ8
