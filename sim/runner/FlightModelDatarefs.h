// FlightModelDatarefs: the flight model's state as the simulator shows it to plugins, written to the
// stand-in's datarefs once per frame: position, heights, track and headings, speeds, vertical speed,
// bank, the air around the aircraft and its wind, magnetic variation, engines, fuel and weight, and
// the throttles when the simulator's autothrottle moves them.
#pragma once

#include "KinematicAircraft.h"

namespace runner {

class FlightModelDatarefs {
public:
    // Magnetic variation in degrees, positive west; the terrain lies at one elevation everywhere.
    FlightModelDatarefs(double magneticVariationDegrees, double terrainElevationFt)
        : magnetic_variation_deg_(magneticVariationDegrees), terrain_elevation_ft_(terrainElevationFt) {}

    // `commands` tells whether the autothrottle had the levers (no lever position commanded).
    void publish(const KinematicAircraft& aircraft, const AircraftCommands& commands) const;
    // The simulator's clocks: seconds since it started, and the time of day (UTC seconds, wrapped).
    static void publishClocks(double runningSeconds, double zuluSeconds);

private:
    double magnetic_variation_deg_;
    double terrain_elevation_ft_;
};

} // namespace runner
