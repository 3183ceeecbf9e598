#include "Runner.h"

#include "RunnerPictures.h"
#include "SphericalEarth.h"

#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace runner {

namespace {

constexpr double zeroFuelWeightKg = 140000.0;
constexpr double startFuelKg = 40000.0;
constexpr double largestTimeFactor = 16.0;
// Any value above 0 powers the sample aircraft's buses.
constexpr float busPowered = 1.0f;

} // namespace

std::string simulatorFolderOf(const std::string& aircraftPath) {
    const std::size_t at = aircraftPath.rfind("/Aircraft/");
    return at == std::string::npos ? "/" : aircraftPath.substr(0, at + 1);
}

namespace {

// By time; equal times keep the order given.
template <typename Timed> std::vector<Timed> byTime(std::vector<Timed> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Timed& a, const Timed& b) { return a.atSeconds < b.atSeconds; });
    return items;
}

// The next of the items (by time) due at `seconds`, counted as taken; null when none is due yet.
template <typename Timed>
const Timed* takeDue(const std::vector<Timed>& items, std::size_t& next, double seconds) {
    if (next >= items.size() || items[next].atSeconds > seconds + 1e-9)
        return nullptr;
    return &items[next++];
}

} // namespace

Runner::Runner(const RunnerOptions& options)
    : options_(options), schedule_(byTime(options.commands)), settings_(byTime(options.settings)),
      key_lists_(byTime(options.keys)), picture_moments_(byTime(options.pictureMoments)),
      aircraft_(startState(), options.winds), datarefs_(sampleAirportElevationFt) {}

AircraftState Runner::startState() const {
    AircraftState state;
    const bool airborne = options_.start == StartKind::Airborne;
    state.latitudeDegrees = airborne ? options_.latitudeDegrees : gateLatitudeDegrees;
    state.longitudeDegrees = airborne ? options_.longitudeDegrees : gateLongitudeDegrees;
    state.altitudeFt = airborne ? options_.altitudeFt : sampleAirportElevationFt;
    const double magneticHeading = airborne ? options_.magneticHeadingDegrees : gateMagneticHeadingDegrees;
    state.indicatedAirspeedKt = airborne ? options_.indicatedAirspeedKt : 0.0;
    state.onGround = !airborne;
    state.wind = options_.winds.at(state.altitudeFt);
    state.trueTrackDegrees = trackForMagneticHeading(state, magneticHeading);
    state.fuelKg = startFuelKg;
    state.emptyWeightKg = zeroFuelWeightKg;
    state.enginesRunning = options_.start != StartKind::ColdDark;
    setEngines(state, airborne ? KinematicAircraft::throttleForVerticalSpeed(0.0) : 0.0);
    return state;
}

// The track the aircraft makes good pointing at this magnetic heading; on the ground, the heading.
double Runner::trackForMagneticHeading(const AircraftState& state, double magneticHeadingDegrees) {
    const double trueHeading = earth::wrap360(
        magneticHeadingDegrees - magnetic::variationDegrees(state.latitudeDegrees, state.longitudeDegrees));
    if (state.onGround)
        return trueHeading;
    return KinematicAircraft::trackForHeading(
        trueHeading, KinematicAircraft::trueFromIndicatedKt(state.indicatedAirspeedKt, state.altitudeFt),
        state.wind);
}

// The engines settled at `throttle`: their N1 and fuel flow, nothing while they are not running.
void Runner::setEngines(AircraftState& state, double throttle) {
    state.throttle = throttle;
    const double n1 = state.enginesRunning ? KinematicAircraft::n1ForThrottle(throttle) : 0.0;
    state.n1Percent = {n1, n1};
    state.fuelFlowKgPerSecond.fill(state.enginesRunning ? KinematicAircraft::fuelFlowKgPerSecond(n1) : 0.0);
}

void Runner::startSimulator(bool echoDebugOutput) {
    standin::Config config;
    config.aircraftPath = options_.aircraft;
    config.systemPath =
        options_.systemPath.empty() ? simulatorFolderOf(options_.aircraft) : options_.systemPath;
    config.echoDebugOutput = echoDebugOutput;
    standin::reset(config);
    start_problem_.clear();
    loadNavaids();
    frames_run_ = 0;
    next_command_ = next_setting_ = next_key_list_ = next_picture_ = 0;
    keys_due_.clear();
    simulated_seconds_ = 0.0;
    start_zulu_seconds_ = standin::getFloat("sim/time/zulu_time_sec");
    autopilot_.attach(aircraft_);
    setStartDatarefs();
    datarefs_.publish(aircraft_, AircraftCommands{});
}

// The simulator's world knows the stations of the sample region, so that its receivers take them in;
// without the aircraft's file its receivers take in nothing. A table given that cannot be read stops
// the runner.
void Runner::loadNavaids() {
    std::string problem;
    const int navaids = standin::loadNavaids(options_.navaids, &problem);
    if (navaids < 0 && options_.navaidsGiven)
        start_problem_ = "cannot use --navaids " + options_.navaids + ": " + problem;
    if (!log_ || !start_problem_.empty())
        return;
    if (navaids < 0)
        *log_ << "orlavex-runner: no navaids in the simulator's table (cannot read " << options_.navaids
              << ": " << problem << ")\n";
    else
        *log_ << "orlavex-runner: " << navaids << " navaids in the simulator's table\n";
}

// What the simulator says about a flight that starts this way: engines running (or not), power on
// the buses, and in flight the autopilot's dials at what the aircraft is doing.
void Runner::setStartDatarefs() const {
    const bool running = options_.start != StartKind::ColdDark;
    standin::setInt("sim/operation/prefs/startup_running", running ? 1 : 0);
    setElectricalPower(running);
    setThrottleLevers();
    if (options_.start == StartKind::Airborne)
        setAutopilotDials(options_.magneticHeadingDegrees);
}

void Runner::setElectricalPower(bool on) const {
    standin::setInt("sim/cockpit/electrical/battery_on", on ? 1 : 0);
    standin::setInt("sim/cockpit/electrical/avionics_on", on ? 1 : 0);
    standin::setFloat("powerM", on ? busPowered : 0.0f);
    standin::setFloat("elec/buspowerR", on ? busPowered : 0.0f);
}

void Runner::setThrottleLevers() const {
    std::vector<float> levers(8, 0.0f);
    levers[0] = levers[1] = static_cast<float>(aircraft_.state().throttle);
    standin::setFloatArray("sim/cockpit2/engine/actuators/throttle_ratio", levers);
}

void Runner::setAutopilotDials(double magneticHeadingDegrees) const {
    const AircraftState& state = aircraft_.state();
    standin::setFloat("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot",
                      static_cast<float>(earth::wrap360(magneticHeadingDegrees)));
    standin::setFloat("sim/cockpit2/autopilot/altitude_dial_ft", static_cast<float>(state.altitudeFt));
    standin::setFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach",
                      static_cast<float>(state.indicatedAirspeedKt));
    standin::setFloat("sim/cockpit/autopilot/current_altitude", static_cast<float>(state.altitudeFt));
}

// The aircraft's MCP, once its autopilot has set its own start values: the windows turned to what the
// aircraft flies, so that the selected heading, altitude and speed agree with it. Without the plugin's
// MCP (another plugin loaded) there is nothing to turn.
void Runner::setMcpWindows(double magneticHeadingDegrees) const {
    namespace cockpit = standin::cockpit;
    const AircraftState& state = aircraft_.state();
    for (const auto& [window, value] :
         {std::pair{cockpit::headingWindow, earth::wrap360(magneticHeadingDegrees)},
          {cockpit::altitudeWindow, state.altitudeFt},
          {cockpit::speedWindow, state.indicatedAirspeedKt}})
        if (standin::hasDataRef(window))
            standin::setFloat(window, static_cast<float>(value));
}

void Runner::placeInFlight(double latitudeDegrees, double longitudeDegrees, double altitudeFt,
                           double magneticHeadingDegrees, double indicatedAirspeedKt) {
    AircraftState state = aircraft_.state();
    state.latitudeDegrees = latitudeDegrees;
    state.longitudeDegrees = longitudeDegrees;
    state.altitudeFt = altitudeFt;
    state.indicatedAirspeedKt = indicatedAirspeedKt;
    state.verticalSpeedFpm = 0.0;
    state.bankDegrees = 0.0;
    state.onGround = false;
    state.wind = aircraft_.winds().at(altitudeFt);
    state.trueTrackDegrees = trackForMagneticHeading(state, magneticHeadingDegrees);
    state.enginesRunning = true;
    setEngines(state, KinematicAircraft::throttleForVerticalSpeed(0.0));
    aircraft_ = KinematicAircraft(state, aircraft_.winds());
    setThrottleLevers();
    setAutopilotDials(magneticHeadingDegrees);
    setMcpWindows(magneticHeadingDegrees);
    datarefs_.publish(aircraft_, AircraftCommands{});
}

bool Runner::finished() const {
    return options_.frames > 0 && frames_run_ >= options_.frames;
}

bool Runner::keyOrPictureDueNextFrame() const {
    const double start = elapsedSeconds() + 1e-9;
    const bool keys = frames_run_ >= pluginStartUpFrames &&
                      (!keys_due_.empty() ||
                       (next_key_list_ < key_lists_.size() && key_lists_[next_key_list_].atSeconds <= start));
    return keys ||
           (next_picture_ < picture_moments_.size() && picture_moments_[next_picture_].atSeconds <= start);
}

// "sim/time/sim_speed": 0 pauses the flight model (the plugin pauses at the top of descent), more
// than 1 speeds it up.
double Runner::timeFactor() const {
    return std::clamp(static_cast<double>(standin::getInt("sim/time/sim_speed")), 0.0, largestTimeFactor);
}

void Runner::runFrame() {
    if (frames_run_ == pluginStartUpFrames && options_.start == StartKind::Airborne)
        setMcpWindows(options_.magneticHeadingDegrees);
    const double frameStart = elapsedSeconds();
    fireDueCommands();
    // The plugin sets its systems' start values in its start-up loop: settings and keys due before it
    // has run wait for it, so that they are neither overwritten nor taken in one poll.
    if (frames_run_ >= pluginStartUpFrames) {
        writeDueSettings();
        pressNextKey();
    }
    const double seconds = frameSeconds() * timeFactor();
    if (seconds > 0.0) {
        gps_.update(aircraft_.state());
        const AircraftCommands commands = autopilot_.update();
        aircraft_.step(commands, seconds);
        simulated_seconds_ += seconds;
        datarefs_.publish(aircraft_, commands);
        FlightModelDatarefs::publishClocks(simulated_seconds_, start_zulu_seconds_ + simulated_seconds_);
    }
    standin::step(1, static_cast<float>(frameSeconds()));
    ++frames_run_;
    writeDuePictures(frameStart);
}

std::vector<std::string> Runner::inputProblems() const {
    std::vector<std::string> problems;
    for (const TimedCommand& command : schedule_)
        if (!standin::hasCommand(command.name))
            problems.push_back("--command " + command.given + ": no command " + command.name +
                               " (neither the simulator nor the plugin has one of that name)");
    for (const DatarefSetting& setting : settings_) {
        const std::string problem = datarefSettingProblem(setting);
        if (!problem.empty())
            problems.push_back("--set " + setting.given + ": " + problem);
    }
    for (const CduKeyPresses& keys : key_lists_)
        for (const std::string& key : keys.datarefs) {
            const std::string problem = datarefSettingProblem({0.0, key, -1, "1", ""});
            if (!problem.empty()) {
                problems.push_back("--keys " + keys.given + ": " + problem);
                break;
            }
        }
    return problems;
}

void Runner::say(double atSeconds, const std::string& what) const {
    if (log_)
        *log_ << "orlavex-runner: at " << atSeconds << " s: " << what << "\n";
}

void Runner::writeDueSettings() {
    while (const DatarefSetting* setting = takeDue(settings_, next_setting_, elapsedSeconds())) {
        const std::string problem = datarefSettingProblem(*setting);
        say(setting->atSeconds, problem.empty() ? "set " + setting->given.substr(setting->given.find(':') + 1)
                                                : "cannot set: " + problem);
        writeDatarefSetting(*setting);
    }
}

// A key a frame, as a finger presses them: the key datarefs pressed within one frame would be taken in
// the CDU's poll order, not in the order typed.
void Runner::pressNextKey() {
    while (const CduKeyPresses* keys = takeDue(key_lists_, next_key_list_, elapsedSeconds())) {
        say(keys->atSeconds, "keys " + keys->given.substr(keys->given.find(':') + 1));
        keys_due_.insert(keys_due_.end(), keys->datarefs.begin(), keys->datarefs.end());
    }
    if (keys_due_.empty())
        return;
    writeDatarefSetting({0.0, keys_due_.front(), -1, "1", ""});
    keys_due_.pop_front();
}

// After the frame that began at or after the moment, so that what it set and pressed has been drawn.
void Runner::writeDuePictures(double frameStartSeconds) {
    while (const PictureMoment* moment = takeDue(picture_moments_, next_picture_, frameStartSeconds))
        say(moment->atSeconds, writeShownPictures(options_.picturesFolder, moment->name + "-"));
}

void Runner::fireDueCommands() {
    while (const TimedCommand* command = takeDue(schedule_, next_command_, elapsedSeconds()))
        fire(*command);
}

// Through the plugin's handlers first; what reaches the simulator is its autopilot's to answer.
void Runner::fire(const TimedCommand& command) {
    if (!standin::hasCommand(command.name)) {
        say(command.atSeconds, "no command " + command.name);
        return;
    }
    const int reachedBefore = standin::commandReachedSimulator(command.name);
    standin::commandOnce(command.name);
    if (standin::commandReachedSimulator(command.name) > reachedBefore)
        autopilot_.handleCommand(command.name);
    say(command.atSeconds, command.name);
}

} // namespace runner
