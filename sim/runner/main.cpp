// orlavex-runner: the stand-in simulator with the sample aircraft. It loads the plugin library, calls
// its entry points in the simulator's order and runs frames in real time (or as fast as it can) until
// stopped or until --frames are done, flying the aircraft as the simulator's autopilot is told to.
#include "RemoteCduAnnouncement.h"
#include "Runner.h"
#include "RunnerOptions.h"

#include "standin/Control.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> picturesRequested{false};

void onSignal(int) {
    stopRequested = true;
}
void onPictureSignal(int) {
    picturesRequested = true;
}

// What is shown, for a person: panel.png, the panel cropped to what the gauges drew on it, and
// screen.png, the open windows' area. A picture with nothing in it is not written, and one left from
// earlier is removed, so that the folder never shows what is gone.
bool writeOrRemove(const std::string& path, const standin::Picture& picture, std::string& said,
                   const std::string& whenEmpty) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (picture.width == 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        said += (said.empty() ? "" : "; ") + whenEmpty + ", so no " + name;
        return true;
    }
    said += (said.empty() ? "" : "; ") + name + " (" + std::to_string(picture.width) + "x" +
            std::to_string(picture.height) + ")";
    return standin::writePng(path, picture);
}

void writePictures(const std::string& folder) {
    if (folder.empty())
        return;
    std::string said;
    const bool panelWritten =
        writeOrRemove(folder + "/panel.png", standin::readPanelDrawn(), said, "nothing drawn on the panel");
    const bool screenWritten =
        writeOrRemove(folder + "/screen.png", standin::readOpenWindows(), said, "no window open");
    std::cerr << "orlavex-runner: "
              << (panelWritten && screenWritten ? "pictures in " : "could not write pictures to ") << folder
              << ": " << said << "\n";
}

// Once the plugin is up: where its remote CDU answers and where pictures go.
void announce(const runner::RunnerOptions& options) {
    std::cerr << "orlavex-runner: " << runner::remoteCduAnnouncement(standin::debugOutput()) << "\n";
    if (options.picturesFolder.empty())
        std::cerr << "orlavex-runner: no pictures (--pictures FOLDER writes them)\n";
    else
        std::cerr << "orlavex-runner: pictures go to " << options.picturesFolder
                  << " (panel.png: what the gauges drew; screen.png: the open windows): at the end, "
                  << "and now with kill -USR1 " << ::getpid() << "\n";
}

} // namespace

int main(int argc, char** argv) {
    runner::RunnerOptions options;
    std::string error;
    if (!runner::parseRunnerOptions(argc, argv, options, error)) {
        std::cerr << "orlavex-runner: " << error << "\n" << runner::runnerUsage();
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onPictureSignal);

    try {
        runner::Runner simulator(options);
        simulator.setLog(&std::cerr);
        simulator.startSimulator();
        // The plugin's gauges render into frame buffers: the context must exist before it starts.
        standin::initGraphics();
        standin::PluginLibrary plugin(options.plugin);
        if (!plugin.start()) {
            std::cerr << "orlavex-runner: the plugin refused to start\n";
            return 1;
        }
        std::cerr << "orlavex-runner: started " << plugin.name() << " (" << plugin.signature() << ")\n";
        plugin.enable();

        const auto period = std::chrono::duration<double>(simulator.frameSeconds());
        auto next = std::chrono::steady_clock::now();
        bool announced = false;
        while (!stopRequested && !simulator.finished()) {
            simulator.runFrame();
            // The start-up loop has run after the first frames; the plugin is up.
            if (!announced && simulator.framesRun() >= runner::pluginStartUpFrames) {
                announce(options);
                announced = true;
            }
            if (picturesRequested.exchange(false))
                writePictures(options.picturesFolder);
            if (!options.fast) {
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                std::this_thread::sleep_until(next);
            }
        }
        writePictures(options.picturesFolder);
        plugin.disable();
        plugin.stop();
        std::cerr << "orlavex-runner: stopped after " << standin::cycleNumber() << " flight loops\n";
        if (standin::offThreadCalls() > 0) {
            std::cerr << "orlavex-runner: " << standin::offThreadCalls()
                      << " calls into the simulator came from other threads (last: "
                      << standin::lastOffThreadCall() << ")\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "orlavex-runner: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
