/*
 * Fills the three wind layers and interpolates the wind between adjacent layers by height. Every
 * constructor fills all three slots, so at() can walk adjacent pairs without size checks. The
 * interpolation relies on the heights rising, which the caller checks with layersCanBe before
 * using the vector constructor.
 */
#include "WindsAloft.h"

#include "SphericalEarth.h"

#include <algorithm>

namespace runner {

namespace {
// The simulator's own layer heights, 1000, 5000 and 10000 m.
constexpr std::array<double, WindsAloft::layerCount> defaultLayerAltitudesFt = {
    1000.0 / 0.3048, 5000.0 / 0.3048, 10000.0 / 0.3048};
} // namespace

WindsAloft::WindsAloft(const Wind& everywhere) {
    for (std::size_t i = 0; i < layerCount; ++i)
        layers_[i] = {defaultLayerAltitudesFt[i], everywhere};
}

bool WindsAloft::layersCanBe(const std::vector<WindLayer>& layers) {
    if (layers.empty() || layers.size() > layerCount)
        return false;
    for (std::size_t i = 1; i < layers.size(); ++i)
        if (!(layers[i].altitudeFt > layers[i - 1].altitudeFt))
            return false;
    return true;
}

WindsAloft::WindsAloft(const std::vector<WindLayer>& layers) {
    for (std::size_t i = 0; i < layerCount; ++i)
        layers_[i] = layers.empty() ? WindLayer{defaultLayerAltitudesFt[i], Wind{}}
                                    : layers[std::min(i, layers.size() - 1)];
}

Wind WindsAloft::at(double altitudeFt) const {
    if (altitudeFt <= layers_.front().altitudeFt)
        return layers_.front().wind;
    for (std::size_t i = 1; i < layerCount; ++i) {
        const WindLayer& below = layers_[i - 1];
        const WindLayer& above = layers_[i];
        if (altitudeFt >= above.altitudeFt)
            continue;
        const double share = (altitudeFt - below.altitudeFt) / (above.altitudeFt - below.altitudeFt);
        // wrap180 picks the shorter turn. From 350 to 10 the turn is +20, so halfway up gives 0
        // rather than 180.
        const double turn = earth::wrap180(above.wind.fromTrueDegrees - below.wind.fromTrueDegrees);
        return {earth::wrap360(below.wind.fromTrueDegrees + share * turn),
                below.wind.speedKt + share * (above.wind.speedKt - below.wind.speedKt)};
    }
    return layers_.back().wind;
}

} // namespace runner
