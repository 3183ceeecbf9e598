// An aircraft in level flight east of Seattle, for the runner's tests.
#pragma once

#include "KinematicAircraft.h"

namespace runnertest {

inline runner::AircraftState cruisingAircraft(double trueTrackDegrees = 90.0) {
    runner::AircraftState state;
    state.latitudeDegrees = 47.0;
    state.longitudeDegrees = -122.0;
    state.altitudeFt = 10000.0;
    state.trueTrackDegrees = trueTrackDegrees;
    state.indicatedAirspeedKt = 250.0;
    state.fuelKg = 20000.0;
    state.emptyWeightKg = 140000.0;
    state.enginesRunning = true;
    state.throttle = 0.3;
    state.n1Percent = {45.4, 45.4};
    return state;
}

} // namespace runnertest
