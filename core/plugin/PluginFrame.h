// PluginFrame: the plugin's top-level objects and their life cycle. Enabling creates them in a fixed
// order and registers the two flight loops; disabling deletes exactly what exists; the airport-loaded
// message rebuilds everything. The entry points hold one frame and never let an exception out.
#pragma once

#include "core/CarriedOverState.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"

#include <memory>
#include <string>

namespace Sablek {
class FontCache;
class NoticeWindow;
class OverlayGauge;
} // namespace Sablek

namespace Quillon::server {
class server;
}

namespace VorlundQ8 {

class AudioPanel;
class BrakeAccumulator;
class EngineLimiter;
class FMS;
template <class GaugeBase> class openGLCDU;
template <class GaugeBase> class openGLND;

class PluginFrame {
public:
    static constexpr int airportLoadedMessage = 103;
    static constexpr const char* performanceFileError =
        "ERROR: A performance file is missing or has been altered.";

    PluginFrame();
    ~PluginFrame();
    PluginFrame(const PluginFrame&) = delete;
    PluginFrame& operator=(const PluginFrame&) = delete;

    // Fills the three texts (each buffer holds at least 256 characters) and reads the versions.
    void start(char* name, char* signature, char* description);
    void enable();
    void disable();
    void receiveMessage(int message);
    // Gives the simulator its throttles, control surfaces, flight controls, brakes and mixture back.
    void stop();

    // Once, one flight loop before the per-frame loop first runs: init and start-running.
    float startupFlightLoop();
    // Every flight loop: the systems' updates.
    float frameFlightLoop(float elapsedSeconds);

    int simulatorVersion() const { return simulator_version_; }
    FMS* fms() const { return fms_.get(); }
    Sablek::NoticeWindow* noticeWindow() const { return notice_window_.get(); }
    Quillon::server::server* remoteCdu() const { return server_.get(); }
    openGLCDU<Sablek::OverlayGauge>* cduGauge() const { return cdu_gauge_.get(); }
    openGLND<Sablek::OverlayGauge>* ndGauge() const { return nd_gauge_.get(); }
    // What the FMS and its systems carry from one build to the next (their cycles' counts among it).
    const CarriedOverState& carriedOver() const { return carried_; }

private:
    void createObjects();
    void fillAircraftPaths();
    void registerFlightLoops();
    void unregisterFlightLoops();
    void showStartupError(const std::string& message);
    void createServer();

    int simulator_version_ = 0;
    // Outlives the objects that each enable creates, and is declared before them.
    CarriedOverState carried_;
    std::unique_ptr<Sablek::DataRef<int>> simulator_version_ref_;
    std::unique_ptr<Sablek::FontCache> font_cache_;
    std::unique_ptr<FMS> fms_;
    std::unique_ptr<AudioPanel> audio_panel_;
    std::unique_ptr<openGLCDU<Sablek::OverlayGauge>> cdu_gauge_;
    std::unique_ptr<openGLND<Sablek::OverlayGauge>> nd_gauge_;
    std::unique_ptr<Sablek::DataRef<int>> os_ref_;
    std::unique_ptr<Sablek::DataRef<int>> replay_mode_ref_;
    std::unique_ptr<Sablek::DataRef<std::string>> relative_plane_path_ref_;
    std::unique_ptr<Sablek::DataRef<std::string>> absolute_plane_path_ref_;
    std::unique_ptr<BrakeAccumulator> brake_accumulator_;
    std::unique_ptr<EngineLimiter> engine_limiter_;
    std::unique_ptr<Sablek::NoticeWindow> notice_window_;
    std::unique_ptr<Quillon::server::server> server_;
    bool flight_loops_registered_ = false;
    Sablek::FrameStepGuard step_guard_;
};

// The folder of `aircraftFolder` relative to the simulator's folder: the aircraft folder without the
// simulator's folder in front when that is its prefix, else the aircraft folder unchanged.
std::string relativeToSimulator(const std::string& aircraftFolder, const std::string& simulatorFolder);

} // namespace VorlundQ8
