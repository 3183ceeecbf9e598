/*
 * Builds, runs and tears down the plugin's objects for the simulator's entry points. start fills
 * the plugin's texts and keeps the simulator version. enable creates the data references, font
 * cache, FMS, audio panel, gauges, brake accumulator and engine limiter, with each one after what
 * it holds, then registers the two flight loops and separately tries the remote CDU server. The
 * start-up loop runs once to init the systems, and the per-frame loop then updates them, each step
 * under step_guard_ so that one failure does not stop the rest. disable unregisters the loops and
 * resets every owned object but carried_, which survives the rebuild that the airport-loaded
 * message causes.
 */
#include "core/plugin/PluginFrame.h"

#include "cdu/gauge/openGLCDU.h"
#include "core/FMS.h"
#include "core/ProgramVersion.h"
#include "core/systems/AudioPanel.h"
#include "core/systems/BrakeAccumulator.h"
#include "core/systems/EngineLimiter.h"
#include "nd/openGLND.h"
#include "util/AircraftPath.h"
#include "util/NoticeWindow.h"
#include "util/graphics/FontCache.h"
#include "util/graphics/GlewInit.h"
#include "webcdu/ServerPort.h"
#include "webcdu/server.h"

#include "simapi/Processing.h"
#include "simapi/Utilities.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace VorlundQ8 {

using Sablek::DataRef;
using Sablek::DataRefCore;

namespace {

constexpr const char* pluginName = "Vorlund Dorrin Avionics";
constexpr const char* pluginSignature = "org.orlavex.avionics";
constexpr int firstVersionWithLaterLoops = 9701;
// A negative return asks the simulator to call the loop again after that many flight loops, so -1
// means every loop.
constexpr float callOnEveryLoop = -1.0f;
// A zero return stops further calls, which is why the start-up loop runs only once.
constexpr float doNotCallAgain = 0.0f;
constexpr const char* serverFailureLine = "[Q8] Can't create webserver for CDU: ";

// The last argument is the this pointer given at registration, cast back to reach the frame.
float startupCallback(float elapsedSinceLastCall, float, int, void* frame) {
    return static_cast<PluginFrame*>(frame)->startupFlightLoop();
}

float frameCallback(float elapsedSinceLastCall, float, int, void* frame) {
    return static_cast<PluginFrame*>(frame)->frameFlightLoop(elapsedSinceLastCall);
}

// Used for the references that the plugin publishes under its own names. The simulator's replay
// reference below uses the two-argument form instead.
template <typename T> std::unique_ptr<DataRef<T>> sharedDataRef(const char* name) {
    return std::make_unique<DataRef<T>>(name, DataRefCore::ReadWrite, true);
}

} // namespace

// With simulatorFolder "/sim/" and aircraftFolder "/sim/Aircraft/Q8", the result is "Aircraft/Q8".
// An empty simulatorFolder always matches, so the folder comes back whole.
std::string relativeToSimulator(const std::string& aircraftFolder, const std::string& simulatorFolder) {
    if (aircraftFolder.compare(0, simulatorFolder.size(), simulatorFolder) != 0)
        return aircraftFolder;
    return aircraftFolder.substr(simulatorFolder.size());
}

PluginFrame::PluginFrame() = default;

PluginFrame::~PluginFrame() = default;

void PluginFrame::start(char* name, char* signature, char* description) {
    Sablek::initGlew();
    // The 256 bound truncates any text that is too long rather than overrunning the simulator's
    // buffers.
    std::snprintf(name, 256, "%s", pluginName);
    std::snprintf(signature, 256, "%s", pluginSignature);
    std::snprintf(description, 256, "Kestrane Avionics plugin v.%s by Jorrel Vantic, powered by Corvane.",
                  programVersionText().c_str());
    int interfaceVersion = 0;
    int host = 0;
    // Only the simulator version is kept; the interface and host values are read and dropped.
    XPLMGetVersions(&simulator_version_, &interfaceVersion, &host);
}

void PluginFrame::enable() {
    // A runtime_error shows its own message. Any other exception shows the performance-file text,
    // and either way the rest of createObjects is skipped.
    try {
        createObjects();
    } catch (const std::runtime_error& error) {
        showStartupError(error.what());
    } catch (...) {
        showStartupError(performanceFileError);
    }
    // The server is tried even after a failed createObjects, in which case fms_ may be null.
    createServer();
}

void PluginFrame::createObjects() {
    simulator_version_ref_ = sharedDataRef<int>("Orlavex/simversion");
    simulator_version_ref_->set(simulator_version_);
    font_cache_ = std::make_unique<Sablek::FontCache>();
    // The FMS receives the version read back from the reference just set, along with the state
    // carried from the previous build.
    fms_ = std::make_unique<FMS>(simulator_version_ref_->get(), carried_);
    // The audio panel and both gauges hold parts of the FMS, so the FMS has to exist before them.
    audio_panel_ = std::make_unique<AudioPanel>(fms_->radios_);
    cdu_gauge_ = std::make_unique<openGLCDU<Sablek::OverlayGauge>>(&fms_->page_manager_, font_cache_.get(),
                                                                   simulator_version_ref_->get());
    nd_gauge_ = std::make_unique<openGLND<Sablek::OverlayGauge>>(fms_.get(), font_cache_.get());
    os_ref_ = sharedDataRef<int>("Orlavex/os");
    replay_mode_ref_ =
        std::make_unique<DataRef<int>>("sim/operation/prefs/replay_mode", DataRefCore::ReadWrite);
    relative_plane_path_ref_ = sharedDataRef<std::string>("Orlavex/relative_plane_path");
    absolute_plane_path_ref_ = sharedDataRef<std::string>("Orlavex/absolute_plane_path");
    // The brake accumulator and the engine limiter start from carried_, so their values survive a
    // disable and enable.
    brake_accumulator_ = std::make_unique<BrakeAccumulator>(carried_.previous_brake_positions);
    engine_limiter_ =
        std::make_unique<EngineLimiter>(simulator_version_ref_->get(), carried_.engine_limiter_servo);
    fillAircraftPaths();
    // Registration comes last, so the loops never run before every object they dereference exists.
    registerFlightLoops();
}

void PluginFrame::fillAircraftPaths() {
    char systemPath[1025] = {0};
    XPLMGetSystemPath(systemPath);
    // The terminator is forced at the last index in case the simulator filled the whole buffer.
    systemPath[1024] = '\0';
    const std::string aircraftFolder = Sablek::userAircraftFolder();
    relative_plane_path_ref_->set(relativeToSimulator(aircraftFolder, systemPath));
    // Only the absolute path gets a trailing slash.
    absolute_plane_path_ref_->set(aircraftFolder + "/");
}

// The start-up loop must run one flight loop before the per-frame loop first does; from version 9701
// on the simulator runs new loops one flight loop later.
void PluginFrame::registerFlightLoops() {
    const bool later = simulator_version_ >= firstVersionWithLaterLoops;
    // From 9701 on, the start-up loop is registered at -2 and the frame loop at -3; before that,
    // at -1 and -2. Either way the start-up loop stays one flight loop ahead.
    XPLMRegisterFlightLoopCallback(startupCallback, later ? -2.0f : -1.0f, this);
    XPLMRegisterFlightLoopCallback(frameCallback, later ? -3.0f : -2.0f, this);
    flight_loops_registered_ = true;
}

// The loops are registered last: when they are, the CDU gauge exists; after an enable that stopped
// at the gauge or later, there is nothing to unregister.
void PluginFrame::unregisterFlightLoops() {
    if (!flight_loops_registered_)
        return;
    XPLMUnregisterFlightLoopCallback(startupCallback, this);
    XPLMUnregisterFlightLoopCallback(frameCallback, this);
    flight_loops_registered_ = false;
}

void PluginFrame::showStartupError(const std::string& message) {
    // The window may go unseen (or not open): the log keeps what stopped the start.
    XPLMDebugString(("Orlavex: cannot start: " + message + "\n").c_str());
    try {
        // Creating the window can itself throw, so that failure is logged alongside the message it
        // was meant to show.
        notice_window_ = std::make_unique<Sablek::NoticeWindow>(240, 50, message);
    } catch (const std::exception& error) {
        XPLMDebugString(
            ("Orlavex: cannot show the start-up error \"" + message + "\": " + error.what() + "\n").c_str());
    }
}

// The server is attempted whatever became of the rest: without an FMS it answers that the CDU is
// not available. Without its document folder it would answer every page with 404, so none starts
// then; nor on a port setting that names no port (ServerPort.h). Dual stack first, IPv4 where the
// system has no IPv6. The port it listens on goes to the log, so that whoever started the simulator
// learns where the CDU answers.
void PluginFrame::createServer() {
    using Quillon::server::CduHandOver;
    using Quillon::server::server;
    std::string docroot;
    try {
        // If the aircraft-relative path cannot be resolved, no server starts.
        docroot = Sablek::aircraftRelativePath("/plugins/Orlavex/Resources/docroot");
    } catch (const std::exception& error) {
        XPLMDebugString((std::string(serverFailureLine) + error.what() + "\n").c_str());
        return;
    }
    // The error_code overload reports an unreadable folder as no folder instead of throwing.
    std::error_code unreadable;
    if (!std::filesystem::is_directory(docroot, unreadable)) {
        XPLMDebugString((std::string(serverFailureLine) + "no document folder " + docroot + "\n").c_str());
        return;
    }
    // Without an FMS the server gets an empty hand-over.
    const CduHandOver handOver = fms_ ? CduHandOver{&fms_->page_manager_, &fms_->cdu_keys_} : CduHandOver{};
    const Quillon::server::PortSetting setting = Quillon::server::portSetting();
    if (!setting.problem.empty()) {
        XPLMDebugString((std::string(serverFailureLine) + setting.problem + "\n").c_str());
        return;
    }
    try {
        // The dual-stack address comes first; the IPv4 fallback below runs only if that
        // construction throws.
        server_ = std::make_unique<server>(handOver, "0::0", docroot, setting.port);
    } catch (const std::exception& dualStack) {
        try {
            server_ = std::make_unique<server>(handOver, "0.0.0.0", docroot, setting.port);
            XPLMDebugString(
                (std::string("[Q8] Can't create webserver for CDU in dual stack mode, defaulting to IPv4 "
                             "instead. ") +
                 dualStack.what() + "\n")
                    .c_str());
        } catch (const std::exception& ipv4) {
            XPLMDebugString(
                (std::string("[Q8] Can't create webserver for CDU, neither IPv6 nor IPv4, giving up. ") +
                 ipv4.what() + "\n")
                    .c_str());
        }
    }
    // server_ is set only if one of the two constructions succeeded.
    if (server_)
        XPLMDebugString(
            (std::string(Quillon::server::remoteCduListeningLine) + std::to_string(server_->port()) + "\n")
                .c_str());
}

void PluginFrame::disable() {
    // The loops go first, so that no callback runs on objects being reset.
    unregisterFlightLoops();
    // The server and the gauges hold pointers into fms_ and the font cache, so they are reset
    // before those.
    server_.reset();
    cdu_gauge_.reset();
    nd_gauge_.reset();
    audio_panel_.reset();
    fms_.reset();
    notice_window_.reset();
    font_cache_.reset();
    simulator_version_ref_.reset();
    os_ref_.reset();
    replay_mode_ref_.reset();
    relative_plane_path_ref_.reset();
    absolute_plane_path_ref_.reset();
    brake_accumulator_.reset();
    engine_limiter_.reset();
}

void PluginFrame::receiveMessage(int message) {
    if (message != airportLoadedMessage)
        return;
    // carried_ is untouched, so the rebuilt systems pick up where the old ones stopped.
    disable();
    enable();
}

// A handle that cannot be set up must not keep the others at their overridden values.
void PluginFrame::stop() {
    const char* overrides[] = {
        "sim/operation/override/override_throttles", "sim/operation/override/override_control_surfaces",
        "sim/operation/override/override_flightcontrol", "sim/operation/override/override_gearbrake",
        "sim/operation/override/override_mixture"};
    std::vector<std::unique_ptr<DataRef<int>>> handles;
    // A name that fails is logged and the loop moves on, so the remaining overrides are still
    // released.
    for (const char* name : overrides) {
        try {
            handles.push_back(std::make_unique<DataRef<int>>(name, DataRefCore::ReadWrite));
            // Setting 0 hands that control back to the simulator. The handle stays in handles
            // until stop returns.
            handles.back()->set(0);
        } catch (const std::exception& error) {
            XPLMDebugString(
                (std::string("Orlavex: cannot release ") + name + ": " + error.what() + "\n").c_str());
        }
    }
}

float PluginFrame::startupFlightLoop() {
    // A throw inside this single step skips every call after it within the step, including the
    // start-running calls.
    step_guard_.run("start-up", [&] {
        os_ref_->set(0);
        fms_->init();
        audio_panel_->init();
        brake_accumulator_->init();
        DataRef<int> startupRunning("sim/operation/prefs/startup_running", DataRefCore::ReadOnly);
        // A value of 1 means the simulator started with the engines running.
        if (startupRunning.get() == 1) {
            fms_->startRunning();
            audio_panel_->startRunning();
            brake_accumulator_->startRunning();
        }
    });
    // The loop is not called again, even if the start-up step failed.
    return doNotCallAgain;
}

float PluginFrame::frameFlightLoop(float elapsedSeconds) {
    step_guard_.run("replay mode", [&] {
        // Replay mode is forced off and the version is written again on every frame.
        replay_mode_ref_->set(0);
        simulator_version_ref_->set(simulator_version_);
    });
    // Each system has its own guard, so a failing FMS update still lets the panel, brakes and
    // limiter run.
    step_guard_.run("FMS", [&] { fms_->update(elapsedSeconds); });
    step_guard_.run("audio panel", [&] { audio_panel_->update(elapsedSeconds); });
    step_guard_.run("brake accumulator", [&] { brake_accumulator_->update(elapsedSeconds); });
    step_guard_.run("engine limiter", [&] { engine_limiter_->update(elapsedSeconds); });
    return callOnEveryLoop;
}

} // namespace VorlundQ8
