// orlavex-runner: loads a plugin library into the headless stand-in simulator, calls its entry
// points in the simulator's order and runs flight loops in real time until stopped.
#include "standin/Control.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> picturesRequested{false};

void onSignal(int) { stopRequested = true; }
void onPictureSignal(int) { picturesRequested = true; }

struct Options {
    std::string plugin;
    std::string aircraft;
    std::string systemPath;
    long frames = 0; // 0: until stopped
    double rate = 30.0;
    bool fast = false; // do not wait for real time between frames
    std::string picturesFolder; // where SIGUSR1 (and the end of the run) writes screen and panel pictures
};

void writePictures(const std::string& folder) {
    if (folder.empty())
        return;
    bool written = standin::writePng(folder + "/screen.png", standin::readScreen()) &&
                   standin::writePng(folder + "/panel.png", standin::readPanel());
    std::cerr << "orlavex-runner: " << (written ? "wrote" : "could not write") << " pictures to " << folder << "\n";
}

void usage() {
    std::cerr << "usage: orlavex-runner --plugin PATH --aircraft PATH/TO/AIRCRAFT.acf [--frames N] [--rate HZ]\n"
                 "                      [--fast] [--system PATH] [--pictures FOLDER]\n";
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << name << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (arg == "--plugin" && (v = value("--plugin")))
            options.plugin = v;
        else if (arg == "--aircraft" && (v = value("--aircraft")))
            options.aircraft = v;
        else if (arg == "--system" && (v = value("--system")))
            options.systemPath = v;
        else if (arg == "--frames" && (v = value("--frames")))
            options.frames = std::atol(v);
        else if (arg == "--rate" && (v = value("--rate")))
            options.rate = std::atof(v);
        else if (arg == "--pictures" && (v = value("--pictures")))
            options.picturesFolder = v;
        else if (arg == "--fast")
            options.fast = true;
        else
            return false;
    }
    return !options.plugin.empty() && !options.aircraft.empty() && options.rate > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onPictureSignal);

    standin::Config config;
    config.aircraftPath = options.aircraft;
    if (!options.systemPath.empty())
        config.systemPath = options.systemPath;
    else {
        // The simulator's folder lies above Aircraft/ when the aircraft sits in one.
        auto at = options.aircraft.find("/Aircraft/");
        config.systemPath = at == std::string::npos ? "/" : options.aircraft.substr(0, at + 1);
    }
    config.echoDebugOutput = true;

    try {
        standin::reset(config);
        // The plugin's gauges render into frame buffers: the context must exist before it starts.
        standin::initGraphics();
        standin::PluginLibrary plugin(options.plugin);
        if (!plugin.start()) {
            std::cerr << "orlavex-runner: the plugin refused to start\n";
            return 1;
        }
        std::cerr << "orlavex-runner: started " << plugin.name() << " (" << plugin.signature() << ")\n";
        plugin.enable();

        const float dt = static_cast<float>(1.0 / options.rate);
        const auto period = std::chrono::duration<double>(1.0 / options.rate);
        auto next = std::chrono::steady_clock::now();
        for (long frame = 0; !stopRequested && (options.frames == 0 || frame < options.frames); ++frame) {
            standin::step(1, dt);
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
                      << " calls into the simulator came from other threads (last: " << standin::lastOffThreadCall()
                      << ")\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "orlavex-runner: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
