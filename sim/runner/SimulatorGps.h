// SimulatorGps: the simulator's own GPS while the plugin does not override it. It flies direct to the
// destination entry of the simulator's FMS: the course from the present position, no deviation, the
// distance, and the TO flag; without a destination entry it shows no flag.
#pragma once

#include "KinematicAircraft.h"

namespace runner {

class SimulatorGps {
public:
    // Magnetic variation in degrees, positive west (magnetic = true + variation).
    explicit SimulatorGps(double magneticVariationDegrees)
        : magnetic_variation_deg_(magneticVariationDegrees) {}

    void update(const AircraftState& aircraft) const;

private:
    double magnetic_variation_deg_;
};

} // namespace runner
