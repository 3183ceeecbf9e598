// FlightModelDatarefs: the flight model's state as the simulator shows it to plugins, written to the
// stand-in's datarefs once per frame: position, heights (the radio altimeter over the world's terrain),
// track and headings, the rate of turn, speeds, vertical speed, bank, the air around the aircraft (the
// standard atmosphere) and its wind, the winds aloft, the magnetic variation where the aircraft is,
// engines, fuel and weight, and the throttles when the simulator's autothrottle moves them.
#pragma once

#include "KinematicAircraft.h"

namespace runner {

class FlightModelDatarefs {
public:
    // The terrain lies at this elevation where the simulator's world has no airports to tell it.
    explicit FlightModelDatarefs(double terrainElevationFt) : terrain_elevation_ft_(terrainElevationFt) {}

    // `commands` tells whether the autothrottle had the levers (no lever position commanded).
    void publish(const KinematicAircraft& aircraft, const AircraftCommands& commands) const;
    // The simulator's clocks: seconds since it started, and the time of day (UTC seconds, wrapped).
    static void publishClocks(double runningSeconds, double zuluSeconds);

private:
    static void publishWinds(const WindsAloft& winds);

    double terrain_elevation_ft_;
};

} // namespace runner
