// The display modes. Each draws one whole picture from the layers of the other files; until they are
// built the display shows nothing in them but stays powered and balanced.
#include "nd/openGLND.h"

namespace VorlundQ8 {

template <class GaugeBase> void openGLND<GaugeBase>::drawAppVorExpanded(int, int, bool) {}

template <class GaugeBase> void openGLND<GaugeBase>::drawAppVorCentered(int, int, bool) {}

template <class GaugeBase> void openGLND<GaugeBase>::drawMapExpanded(int, int) {}

template <class GaugeBase> void openGLND<GaugeBase>::drawMapCentered(int, int) {}

template <class GaugeBase> void openGLND<GaugeBase>::drawPlan(int, int) {}

template void openGLND<Sablek::OverlayGauge>::drawAppVorExpanded(int, int, bool);
template void openGLND<Sablek::OverlayGauge>::drawAppVorCentered(int, int, bool);
template void openGLND<Sablek::OverlayGauge>::drawMapExpanded(int, int);
template void openGLND<Sablek::OverlayGauge>::drawMapCentered(int, int);
template void openGLND<Sablek::OverlayGauge>::drawPlan(int, int);

} // namespace VorlundQ8
