// The magnetic variation of the simulator's world, degrees positive west (magnetic = true + variation):
// 15.5 degrees east at the sample airport's gate, as the sample navigation data's magnetic courses have
// it, and changing across the sample region as the world magnetic model has it change there: a quarter
// of a degree less east for every degree of longitude eastward, a third of a degree more for every
// degree of latitude northward. Outside the region it holds the value of the region's nearest edge.
#pragma once

#include <algorithm>

namespace runner::magnetic {

// Where the variation is the sample data's: the sample airport's gate.
constexpr double anchorLatitudeDegrees = 47.4436;
constexpr double anchorLongitudeDegrees = -122.3006;
constexpr double anchorVariationDegrees = -15.5;
constexpr double westwardPerDegreeEast = 0.2387;
constexpr double westwardPerDegreeNorth = -0.348;

constexpr double variationDegrees(double latitudeDegrees, double longitudeDegrees) {
    const double latitude = std::clamp(latitudeDegrees, 44.0, 50.0);
    const double longitude = std::clamp(longitudeDegrees, -125.0, -116.0);
    return anchorVariationDegrees + westwardPerDegreeNorth * (latitude - anchorLatitudeDegrees) +
           westwardPerDegreeEast * (longitude - anchorLongitudeDegrees);
}

} // namespace runner::magnetic
