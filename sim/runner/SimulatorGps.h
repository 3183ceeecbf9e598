// SimulatorGps: the simulator's own GPS while the plugin does not override it. It flies direct to the
// destination entry of the simulator's FMS: the course from the present position, no deviation, the
// distance, and the TO flag; without a destination entry it shows no flag.
#pragma once

#include "KinematicAircraft.h"

namespace runner {

// Its course is magnetic by the variation the simulator shows where the aircraft is.
class SimulatorGps {
public:
    void update(const AircraftState& aircraft) const;
};

} // namespace runner
