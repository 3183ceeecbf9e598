// The runner's command line: which plugin and aircraft, how the flight starts, which simulator
// commands to fire, datarefs to write and CDU keys to press when, how many frames to run and how fast,
// the wind, and where and when pictures go. Options may also come from a file (--options).
#pragma once

#include "CduKeyPresses.h"
#include "DatarefSetting.h"
#include "WindsAloft.h"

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
    std::string given; // the option's value, SECONDS:NAME
};

// A moment of the runner's clock at which pictures are written, named NAME-panel.png and NAME-screen.png.
struct PictureMoment {
    double atSeconds = 0.0;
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
    bool navaidsGiven = false; // by --navaids: a table that cannot be read stops the runner
    StartKind start = StartKind::Parked;
    // Airborne start: where, how high, which way and how fast.
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    double altitudeFt = 10000.0;
    double magneticHeadingDegrees = 0.0;
    double indicatedAirspeedKt = 250.0;
    bool positionGiven = false;
    WindsAloft winds;                     // still air by default
    std::vector<TimedCommand> commands;   // in the order given; fired in time order
    std::vector<DatarefSetting> settings; // --set, in the order given; written in time order
    std::vector<CduKeyPresses> keys;      // --keys, in the order given; pressed in time order
    std::vector<PictureMoment> pictureMoments;
};

// Parses argv into options. False with a one-line reason for anything it cannot use: an unknown
// option, a missing or malformed value, a value out of range (latitude, longitude, altitude,
// heading, speed, rate, frames, the time of a command, setting, key list or picture, a wind or its
// layers' heights), an unknown CDU
// key, flight options without an airborne start, pictures at a moment without a folder for them, or an
// options file that cannot be read. "--options FILE" reads options from FILE in its place: one option a
// line with its value after the first blanks (the rest of the line, spaces kept), '#' lines and blank
// lines skipped; a later option of one value overrides an earlier one, files and command line alike.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options, std::string& error);

// What stops the runner from starting as the options and its environment say, one line each, before
// anything is loaded: an --aircraft that is no file, a remote CDU port setting that names no port.
std::vector<std::string> startProblems(const RunnerOptions& options);

const char* runnerUsage();

} // namespace runner
