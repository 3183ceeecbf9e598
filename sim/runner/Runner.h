// Runner: the simulator around the plugin. It starts the stand-in with the sample aircraft parked at a
// gate of the sample airport, cold and dark there, or in flight; on each frame it fires the commands
// that are due, writes the datarefs due, presses the next CDU key due, lets the simulator's GPS,
// autopilot and flight model move the aircraft and show it through the datarefs, then runs the
// plugin's flight loops and drawing, and writes the pictures due. Loading the plugin is left to the
// caller (the program loads the library; tests may build the plugin frame in-process).
#pragma once

#include "FlightModelDatarefs.h"
#include "KinematicAircraft.h"
#include "MagneticField.h"
#include "RunnerOptions.h"
#include "SimulatorAutopilot.h"
#include "SimulatorGps.h"

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

namespace runner {

// Gate at the sample airport (KSEA), nose to the west.
constexpr double gateLatitudeDegrees = magnetic::anchorLatitudeDegrees;
constexpr double gateLongitudeDegrees = magnetic::anchorLongitudeDegrees;
// The sample region lies at about 15.5 degrees east variation (positive west, as the datarefs hold it),
// exactly that at the gate; magnetic::variationDegrees gives it elsewhere.
constexpr double sampleRegionMagneticVariationDegrees =
    magnetic::variationDegrees(gateLatitudeDegrees, gateLongitudeDegrees);
constexpr double gateMagneticHeadingDegrees = 270.0;
constexpr double sampleAirportElevationFt = 433.0;
// Frames after the plugin's enable by which its start-up loop has run and its systems have set their
// start values (the MCP windows among them): from then on the plugin is up.
constexpr long pluginStartUpFrames = 3;

class Runner {
public:
    explicit Runner(const RunnerOptions& options);
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Starts the stand-in afresh (the calling thread becomes the simulator's main thread) with the
    // aircraft where the options put it.
    void startSimulator(bool echoDebugOutput = true);
    // Why the simulator cannot run as the options ask, once started (a --navaids table that cannot be
    // read); empty when it can.
    const std::string& startProblem() const { return start_problem_; }
    // One frame of 1 / rate seconds.
    void runFrame();
    // The frame count of --frames is reached (never with 0, which runs until stopped).
    bool finished() const;
    // The next frame presses a CDU key or has pictures written after it: a caller that has the gauges
    // drawn only one frame in several (standin::setFramesPerDraw) has that one drawn.
    bool keyOrPictureDueNextFrame() const;
    // What stops the --command, --set and --keys options from being carried out, one line each:
    // commands and datarefs that do not exist, datarefs that cannot be written, values they cannot take.
    // Asked once the plugin is enabled, when its commands and datarefs exist.
    std::vector<std::string> inputProblems() const;

    // Moves the aircraft into flight as the simulator's map places it: at the position, altitude,
    // magnetic heading and indicated airspeed given, engines running at level-flight thrust, its fuel
    // kept, the autopilot's dials and the MCP's windows at what the aircraft is doing. The plugin stays
    // loaded.
    void placeInFlight(double latitudeDegrees, double longitudeDegrees, double altitudeFt,
                       double magneticHeadingDegrees, double indicatedAirspeedKt);

    // The battery and avionics switched, the buses powered (or not), as the crew does in a cold aircraft.
    void setElectricalPower(bool on) const;

    // Fires a command now, as a cockpit button would, outside the schedule.
    void fireCommand(const std::string& name) { fire(TimedCommand{elapsedSeconds(), name, name}); }

    // Where fired commands and their failures are reported; none by default.
    void setLog(std::ostream* log) { log_ = log; }

    double frameSeconds() const { return 1.0 / options_.rate; }
    // Frames run times the frame time; the commands' clock.
    double elapsedSeconds() const { return static_cast<double>(frames_run_) * frameSeconds(); }
    // Time the aircraft has flown (the simulator's pause and time factor applied).
    double simulatedSeconds() const { return simulated_seconds_; }
    long framesRun() const { return frames_run_; }
    const KinematicAircraft& aircraft() const { return aircraft_; }
    const RunnerOptions& options() const { return options_; }

private:
    AircraftState startState() const;
    static void setEngines(AircraftState& state, double throttle);
    static double trackForMagneticHeading(const AircraftState& state, double magneticHeadingDegrees);
    void setStartDatarefs() const;
    void setThrottleLevers() const;
    void setAutopilotDials(double magneticHeadingDegrees) const;
    void setMcpWindows(double magneticHeadingDegrees) const;
    void loadNavaids();
    void fireDueCommands();
    void fire(const TimedCommand& command);
    void writeDueSettings();
    void pressNextKey();
    void writeDuePictures(double frameStartSeconds);
    void say(double atSeconds, const std::string& what) const;
    double timeFactor() const;

    RunnerOptions options_;
    std::vector<TimedCommand> schedule_; // by time, equal times in the order given
    std::size_t next_command_ = 0;
    std::vector<DatarefSetting> settings_; // by time, equal times in the order given
    std::size_t next_setting_ = 0;
    std::vector<CduKeyPresses> key_lists_; // by time, equal times in the order given
    std::size_t next_key_list_ = 0;
    std::deque<std::string> keys_due_;           // the key datarefs still to press, one a frame
    std::vector<PictureMoment> picture_moments_; // by time
    std::size_t next_picture_ = 0;
    KinematicAircraft aircraft_;
    SimulatorAutopilot autopilot_;
    SimulatorGps gps_;
    FlightModelDatarefs datarefs_;
    long frames_run_ = 0;
    double simulated_seconds_ = 0.0;
    double start_zulu_seconds_ = 0.0;
    std::ostream* log_ = nullptr;
    std::string start_problem_;
};

// The simulator's folder: the part of the aircraft path before "Aircraft/", or "/" without one.
std::string simulatorFolderOf(const std::string& aircraftPath);

} // namespace runner
