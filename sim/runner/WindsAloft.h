// WindsAloft: the simulator's winds aloft, its three wind layers. Each layer is a wind from a true
// direction at a speed, blowing at the layer's height. Below the lowest layer the wind is the lowest's,
// above the highest the highest's; between two layers it turns the shorter way and changes its speed
// in proportion to the height.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace runner {

// Where the wind blows from (degrees true) and how strong it is.
struct Wind {
    double fromTrueDegrees = 0.0;
    double speedKt = 0.0;
};

struct WindLayer {
    double altitudeFt = 0.0; // above sea level
    Wind wind;
};

class WindsAloft {
public:
    static constexpr std::size_t layerCount = 3;

    // Still air.
    WindsAloft() : WindsAloft(Wind{}) {}
    // One wind at every height: the three layers hold it at the simulator's default heights.
    explicit WindsAloft(const Wind& everywhere);
    // One to three layers with their heights rising; the simulator's layers not given repeat the
    // highest. Layers out of order or too many are not winds aloft: the caller checks them
    // (layersCanBe).
    explicit WindsAloft(const std::vector<WindLayer>& layers);
    static bool layersCanBe(const std::vector<WindLayer>& layers);

    Wind at(double altitudeFt) const;
    const std::array<WindLayer, layerCount>& layers() const { return layers_; }

private:
    std::array<WindLayer, layerCount> layers_;
};

} // namespace runner
