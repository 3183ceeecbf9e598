// orlavex-runner: the stand-in simulator with the sample aircraft. It loads the plugin library, calls
// its entry points in the simulator's order and runs frames in real time (or as fast as it can) until
// stopped or until --frames are done, flying the aircraft as the simulator's autopilot is told to.
#include "RemoteCduAnnouncement.h"
#include "Runner.h"
#include "RunnerOptions.h"
#include "RunnerPictures.h"

#include "standin/Control.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> picturesRequested{false};

void onSignal(int) {
    stopRequested = true;
}
void onPictureSignal(int) {
    picturesRequested = true;
}

void writePictures(const std::string& folder) {
    if (!folder.empty())
        std::cerr << "orlavex-runner: " << runner::writeShownPictures(folder, "") << "\n";
}

// Once the plugin is up: where its remote CDU answers and where pictures go.
void announce(const runner::RunnerOptions& options) {
    std::cerr << "orlavex-runner: " << runner::remoteCduAnnouncement(standin::debugOutput()) << "\n";
    if (options.picturesFolder.empty())
        std::cerr << "orlavex-runner: no pictures (--pictures FOLDER writes them)\n";
    else
        std::cerr << "orlavex-runner: pictures go to " << options.picturesFolder
                  << " (panel.png: what the gauges drew; screen.png: the open windows): at the end, "
                  << (options.pictureMoments.empty() ? "" : "as NAME-panel.png at each --picture-at, ")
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
    const std::vector<std::string> startProblems = runner::startProblems(options);
    for (const std::string& problem : startProblems)
        std::cerr << "orlavex-runner: " << problem << "\n";
    if (!startProblems.empty())
        return 2;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onPictureSignal);

    try {
        runner::Runner simulator(options);
        simulator.setLog(&std::cerr);
        simulator.startSimulator();
        if (!simulator.startProblem().empty()) {
            std::cerr << "orlavex-runner: " << simulator.startProblem() << "\n";
            return 2;
        }
        // The plugin's gauges render into frame buffers: the context must exist before it starts.
        standin::initGraphics();
        standin::PluginLibrary plugin(options.plugin);
        if (!plugin.start()) {
            std::cerr << "orlavex-runner: the plugin refused to start\n";
            return 1;
        }
        std::cerr << "orlavex-runner: started " << plugin.name() << " (" << plugin.signature() << ")\n";
        plugin.enable();
        // The plugin's datarefs exist once it is enabled: only now can every --set and --keys be checked,
        // before any of them is written.
        const std::vector<std::string> problems = simulator.inputProblems();
        if (!problems.empty()) {
            for (const std::string& problem : problems)
                std::cerr << "orlavex-runner: " << problem << "\n";
            plugin.disable();
            plugin.stop();
            return 2;
        }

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
