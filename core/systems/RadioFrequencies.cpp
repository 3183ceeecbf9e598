/*
 * Checks navigation frequencies in whole kHz against fixed ranges and a 50 kHz raster, and
 * converts receiver datarefs to kHz.
 */
#include "core/systems/RadioFrequencies.h"

#include <algorithm>
#include <climits>

namespace VorlundQ8 {

namespace {
bool onChannelRaster(int kHz) {
    return (kHz % 1000) % 50 == 0;
}
} // namespace

bool isValidIlsFrequency(int kHz) {
    // The hundreds digit gives the tenth of a MHz: 110300 gives 3, odd, so ILS; 110200 gives 2, a
    // VOR channel.
    return kHz >= 108000 && kHz <= 111950 && onChannelRaster(kHz) && ((kHz % 1000) / 100) % 2 == 1;
}

bool isValidVorFrequency(int kHz) {
    return kHz >= 108000 && kHz <= 117950 && onChannelRaster(kHz) && !isValidIlsFrequency(kHz);
}

bool isValidAdfFrequency(int kHz) {
    return kHz >= 190 && kHz <= 1749;
}

int navFrequencyKhz(int tensOfKhz) {
    return std::clamp(tensOfKhz, INT_MIN / 10, INT_MAX / 10) * 10;
}

} // namespace VorlundQ8
