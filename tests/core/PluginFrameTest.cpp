// The plugin library loaded into the stand-in as the simulator loads it.
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>

namespace {

using standin::PluginLibrary;

// The stand-in's dataref registry without the named datarefs.
std::string registryWithout(const testkit::TempDir& dir, std::initializer_list<std::string> missing) {
    // The registry is read from the source tree line by line, and each line that is kept is
    // written back with a trailing newline.
    std::ifstream in(std::string(ORLAVEX_SOURCE_DIR) + "/sim/data/datarefs.txt");
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        bool drop = false;
        // A line is dropped only when it starts with a listed name followed by a space, so whole
        // names must match: dropping "sim/a" keeps a line starting "sim/ab ". A line that holds
        // the bare name with nothing after it is kept.
        for (const std::string& name : missing)
            drop |= line.compare(0, name.size() + 1, name + " ") == 0;
        if (!drop)
            out << line << "\n";
    }
    // The result of writing the filtered text into the temporary folder is what the tests put into
    // config.datarefFile.
    return dir.write("datarefs.txt", out.str());
}

// These are the datarefs the plugin shares. Tests check each one's sharer count: 1 while the
// plugin is enabled, 0 after disable or after a failed enable.
const char* const pluginDatarefs[] = {"Orlavex/simversion",
                                      "Orlavex/os",
                                      "Orlavex/relative_plane_path",
                                      "Orlavex/absolute_plane_path",
                                      "Orlavex/fms/warn_flags",
                                      "lamps/208",
                                      "Orlavex/CDU/exec"};

class PluginFrameTest : public testkit::LoadedPluginTest {
protected:
    void restart(const standin::Config& config) { standin::reset(config); }
    std::vector<standin::WidgetInfo> windows() const { return standin::liveWidgets(); }
};

TEST_F(PluginFrameTest, StartNamesThePlugin) {
    PluginLibrary plugin(testkit::samplePluginLibrary());
    // A start that succeeds returns 1 and fills in the name, the description and a non-empty
    // signature.
    EXPECT_EQ(plugin.start(), 1);
    EXPECT_EQ(plugin.name(), "Vorlund Dorrin Avionics");
    EXPECT_EQ(plugin.description(),
              "Kestrane Avionics plugin v.1.0.1-standin by Jorrel Vantic, powered by Corvane.");
    EXPECT_FALSE(plugin.signature().empty());
}

// The start-up loop must run one flight loop before the per-frame loop, whatever the version. The
// gauges' own loops (CDU, then ND), registered before them, run on every flight loop.
TEST_F(PluginFrameTest, FlightLoopIntervalsDependOnTheSimulatorVersion) {
    // The expected intervals are listed in registration order, so the last two belong to the
    // start-up loop and the frame loop. At 9700 these are -1 and -2; from 9701 up they are -2 and
    // -3.
    const struct {
        int version;
        std::vector<float> intervals;
    } cases[] = {{9700, {-1.0f, -1.0f, -1.0f, -2.0f}},
                 {9701, {-1.0f, -1.0f, -2.0f, -3.0f}},
                 {11550, {-1.0f, -1.0f, -2.0f, -3.0f}}};
    for (const auto& c : cases) {
        standin::Config config = aircraft_.config();
        config.simulatorVersion = c.version;
        restart(config);
        PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        EXPECT_EQ(standin::flightLoopIntervals(), c.intervals) << c.version;
        // The plugin republishes the version it read.
        EXPECT_EQ(standin::getInt("Orlavex/simversion"), c.version);
        plugin.disable();
        // Disable unregisters all four loops, the gauges' included.
        EXPECT_EQ(standin::flightLoopCount(), 0u);
    }
}

TEST_F(PluginFrameTest, StartUpRunsOnceBeforeTheFirstFrameAndFramesRunEveryLoop) {
    standin::Config config = aircraft_.config();
    config.simulatorVersion = 9700;
    restart(config);
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    // Each of these values is reset by exactly one of the two loops, so the value read afterwards
    // shows which loop ran.
    standin::setInt("Orlavex/os", 7);
    standin::setInt("sim/operation/prefs/replay_mode", 1);
    standin::setInt("sim/cockpit/switches/yaw_damper_on", 1);
    standin::step(1);
    // Start-up ran (init switches the yaw damper off), the frame loop not yet.
    EXPECT_EQ(standin::getInt("Orlavex/os"), 0);
    EXPECT_EQ(standin::getInt("sim/cockpit/switches/yaw_damper_on"), 0);
    EXPECT_EQ(standin::getInt("sim/operation/prefs/replay_mode"), 1);
    // The second step runs the first frame, which clears replay mode.
    standin::step(1);
    EXPECT_EQ(standin::getInt("sim/operation/prefs/replay_mode"), 0);
    // After it runs, the start-up loop's interval is 0, and the frame loop goes from its
    // registered -2 to -1.
    EXPECT_EQ(standin::flightLoopIntervals(), (std::vector<float>{-1.0f, -1.0f, 0.0f, -1.0f}));
    standin::setInt("Orlavex/os", 7);
    standin::setInt("sim/operation/prefs/replay_mode", 1);
    // Start-up does not run again, so "Orlavex/os" keeps 7, while every frame goes on clearing
    // replay mode.
    standin::step(5);
    EXPECT_EQ(standin::getInt("Orlavex/os"), 7);
    EXPECT_EQ(standin::getInt("sim/operation/prefs/replay_mode"), 0);
    plugin.disable();
}

TEST_F(PluginFrameTest, AircraftPathsAreRelativeToTheSimulatorsFolder) {
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    auto text = [](const char* name) {
        std::string bytes = standin::getBytes(name);
        // Byte datarefs hold a NUL-terminated string, so the text is cut at the first NUL. When
        // there is no NUL, find gives npos and the whole value is kept.
        return bytes.substr(0, bytes.find('\0'));
    };
    EXPECT_EQ(text("Orlavex/relative_plane_path"), "Aircraft/SampleJet/");
    EXPECT_EQ(text("Orlavex/absolute_plane_path"), aircraft_.aircraftFolder() + "/");
    plugin.disable();
}

TEST_F(PluginFrameTest, AMissingSimulatorDatarefIsShownAndNothingRuns) {
    testkit::TempDir dir;
    standin::Config config = aircraft_.config();
    config.datarefFile = registryWithout(dir, {"sim/flightmodel/position/hpath"});
    restart(config);
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    // Enable still reports 1 even though the plugin only shows a 240 by 50 widget naming the
    // missing dataref and registers no flight loop.
    EXPECT_EQ(plugin.enable(), 1);
    ASSERT_EQ(windows().size(), 1u);
    const standin::WidgetInfo window = windows().front();
    EXPECT_NE(window.descriptor.find("sim/flightmodel/position/hpath"), std::string::npos)
        << window.descriptor;
    EXPECT_EQ(window.right - window.left, 240);
    EXPECT_EQ(window.top - window.bottom, 50);
    EXPECT_EQ(standin::flightLoopCount(), 0u);
    // Stepping with no loops registered must not throw.
    EXPECT_NO_THROW(standin::step(5));
    plugin.disable();
    EXPECT_TRUE(windows().empty());
    // Disable removes the error widget without destroying it twice and leaves every plugin dataref
    // unshared.
    EXPECT_EQ(standin::doubleDestroyCount(), 0);
    for (const char* name : pluginDatarefs)
        EXPECT_EQ(standin::sharerCount(name), 0) << name;
}

TEST_F(PluginFrameTest, AMissingPerformanceFileShowsThePerformanceFileError) {
    boost::filesystem::remove(aircraft_.pluginPath("Resources/toga.dat"));
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    ASSERT_EQ(windows().size(), 1u);
    // The whole descriptor is compared exactly, not searched.
    EXPECT_EQ(windows().front().descriptor, "ERROR: A performance file is missing or has been altered.");
    EXPECT_EQ(standin::flightLoopCount(), 0u);
    plugin.disable();
}

TEST_F(PluginFrameTest, AirportLoadsRebuildEverythingAndLeaveNothingBehind) {
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    standin::step(10);
    // Running two loads in a row shows that each load replaces what it built before: there are
    // still four loops and every dataref has exactly one sharer.
    for (int load = 0; load < 2; ++load) {
        plugin.airportLoaded();
        EXPECT_EQ(standin::flightLoopCount(), 4u);
        for (const char* name : pluginDatarefs)
            EXPECT_EQ(standin::sharerCount(name), 1) << name;
        standin::step(10);
    }
    plugin.disable();
    EXPECT_EQ(standin::flightLoopCount(), 0u);
    for (const char* name : pluginDatarefs)
        EXPECT_EQ(standin::sharerCount(name), 0) << name;
    plugin.stop();
    EXPECT_EQ(standin::offThreadCalls(), 0);
}

TEST_F(PluginFrameTest, TheGaugesLiveFromEnableToDisableAndAMissingBezelStopsTheStart) {
    // This count is taken before any enable, so after each disable it shows whether the gauges'
    // textures were released.
    const size_t texturesBefore = standin::liveTextures().size();
    for (bool bezelPresent : {true, false}) {
        // The bezel stays removed from here on, so the second pass runs without it.
        if (!bezelPresent)
            boost::filesystem::remove(aircraft_.pluginPath("Resources/cdu.tga"));
        PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        if (bezelPresent) {
            // Each gauge's pop-up and panel click window, the CDU's first.
            EXPECT_EQ(standin::liveWindows().size(), 4u);
            EXPECT_EQ(standin::sharerCount("Orlavex/cdu/popup"), 1);
            EXPECT_TRUE(windows().empty());
        } else {
            EXPECT_TRUE(standin::liveWindows().empty());
            ASSERT_EQ(windows().size(), 1u);
            // The image reader's words, with the file's path and the system's reason.
            const std::string message = windows().front().descriptor;
            const std::string file = "plugins/Orlavex/Resources/cdu.tga: No such file or directory";
            // rfind with position 0 only matches at the start, so this checks a prefix.
            EXPECT_EQ(message.rfind("Cannot open image " + aircraft_.aircraftFolder(), 0), 0u) << message;
            // std::min keeps the start position within the message. If the message were 10
            // characters and the file text 55, the start would be 0, so the check fails instead of
            // substr throwing.
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), file.size())), file)
                << message;
            EXPECT_EQ(standin::flightLoopCount(), 0u);
        }
        standin::step(3);
        plugin.disable();
        EXPECT_TRUE(standin::liveWindows().empty()) << bezelPresent;
        EXPECT_EQ(standin::flightLoopCount(), 0u) << bezelPresent;
        EXPECT_EQ(standin::sharerCount("Orlavex/cdu/popup"), 0) << bezelPresent;
        EXPECT_EQ(standin::liveTextures().size(), texturesBefore) << bezelPresent;
        EXPECT_TRUE(windows().empty()) << bezelPresent;
    }
}

TEST_F(PluginFrameTest, StopReleasesEveryOverrideThatExists) {
    testkit::TempDir dir;
    standin::Config config = aircraft_.config();
    // The flight control override is missing from the registry, so stop must still release the
    // four overrides that do exist.
    config.datarefFile = registryWithout(dir, {"sim/operation/override/override_flightcontrol"});
    restart(config);
    const char* overrides[] = {
        "sim/operation/override/override_throttles", "sim/operation/override/override_control_surfaces",
        "sim/operation/override/override_gearbrake", "sim/operation/override/override_mixture"};
    // The overrides are raised before the plugin loads so that stop has something to clear.
    for (const char* name : overrides)
        standin::setInt(name, 1);
    PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    // Stop comes straight after start, with no enable in between.
    plugin.stop();
    for (const char* name : overrides)
        EXPECT_EQ(standin::getInt(name), 0) << name;
}

} // namespace
