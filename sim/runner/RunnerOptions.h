// The runner's command line: which plugin and aircraft, how the flight starts, which simulator
// commands to fire when, how many frames to run and how fast, the wind, and where pictures go.
#pragma once

#include "KinematicAircraft.h"

#include <string>
#include <vector>

namespace runner {

enum class StartKind {
    Parked,   // at a gate of the sample airport, electrical power on, engines running
    ColdDark, // at the same gate, everything off
    Airborne, // in flight where the options say, engines running
};

struct TimedCommand {
    double atSeconds = 0.0; // simulated time
    std::string name;
};

struct RunnerOptions {
    std::string plugin;   // the plugin library; by default the one in the aircraft's plugin folder
    std::string aircraft; // the user aircraft's .acf file
    std::string systemPath;
    long frames = 0;    // 0: until stopped
    double rate = 30.0; // flight loops per second
    bool fast = false;  // do not wait for real time between frames
    std::string picturesFolder;
    std::string
        navaids; // the simulator's navaid table; by default the aircraft's navigation data's Navaids.txt
    StartKind start = StartKind::Parked;
    // Airborne start: where, how high, which way and how fast.
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    double altitudeFt = 10000.0;
    double magneticHeadingDegrees = 0.0;
    double indicatedAirspeedKt = 250.0;
    bool positionGiven = false;
    Wind wind;                          // the same at every height; still air by default
    std::vector<TimedCommand> commands; // in the order given; fired in time order
};

// Parses argv into options. False with a one-line reason for anything it cannot use: an unknown
// option, a missing or malformed value, a value out of range (latitude, longitude, altitude,
// heading, speed, rate, frames, command time), or flight options without an airborne start.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error);

const char* runnerUsage();

} // namespace runner
