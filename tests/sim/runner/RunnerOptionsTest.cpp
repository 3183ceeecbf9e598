// The runner's command line: what it accepts, what it refuses with a reason, and its defaults.
#include "RunnerOptions.h"
#include "Runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace runner;

namespace {

bool parse(std::vector<std::string> words, RunnerOptions& options, std::string& error) {
    words.insert(words.begin(), "orlavex-runner");
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return parseRunnerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RunnerOptions, ParkedByDefaultWithThePluginOfTheAircraftFolder) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft", "/sim/Aircraft/SampleJet/SampleJet.acf"}, options, error)) << error;
    EXPECT_EQ(options.start, StartKind::Parked);
    EXPECT_EQ(options.plugin, "/sim/Aircraft/SampleJet/plugins/Orlavex/64/orlavex.xpl");
    EXPECT_EQ(options.navaids, "/sim/Aircraft/SampleJet/plugins/Orlavex/navdata/Navaids.txt");
    EXPECT_EQ(options.frames, 0);
    EXPECT_FALSE(options.fast);
    EXPECT_EQ(simulatorFolderOf(options.aircraft), "/sim/");
    EXPECT_EQ(simulatorFolderOf("SampleJet.acf"), "/");
}

TEST(RunnerOptions, AirborneStartWithCommandsAndFrames) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft",   "a.acf",
                       "--start",      "airborne",
                       "--position",   "47.25,-121.5",
                       "--altitude",   "16000",
                       "--heading",    "126.5",
                       "--speed",      "280",
                       "--command",    "12.5:sim/autopilot/heading",
                       "--command",    "0:sim/autopilot/servos_on",
                       "--frames",     "300",
                       "--rate",       "10",
                       "--fast",       "--pictures",
                       "/tmp/pictures"},
                      options, error))
        << error;
    EXPECT_EQ(options.start, StartKind::Airborne);
    EXPECT_EQ(options.latitudeDegrees, 47.25);
    EXPECT_EQ(options.longitudeDegrees, -121.5);
    EXPECT_EQ(options.altitudeFt, 16000.0);
    EXPECT_EQ(options.magneticHeadingDegrees, 126.5);
    EXPECT_EQ(options.indicatedAirspeedKt, 280.0);
    ASSERT_EQ(options.commands.size(), 2u);
    EXPECT_EQ(options.commands[0].atSeconds, 12.5);
    EXPECT_EQ(options.commands[0].name, "sim/autopilot/heading");
    EXPECT_EQ(options.frames, 300);
    EXPECT_EQ(options.rate, 10.0);
    EXPECT_TRUE(options.fast);
    EXPECT_EQ(options.picturesFolder, "/tmp/pictures");
    EXPECT_EQ(options.wind.speedKt, 0.0) << "still air unless asked";
}

// A wind, as the simulator's weather sets it: where it blows from (degrees true) and how strong.
TEST(RunnerOptions, AWindFromADirectionTrueAtASpeed) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft", "a.acf", "--wind", "270/45.5"}, options, error)) << error;
    EXPECT_EQ(options.wind.fromTrueDegrees, 270.0);
    EXPECT_EQ(options.wind.speedKt, 45.5);
}

TEST(RunnerOptions, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"--aircraft"},
        {"--aircraft", "a.acf", "--wings", "2"},
        {"--aircraft", "a.acf", "--frames", "-1"},
        {"--aircraft", "a.acf", "--frames", "2.5"},
        {"--aircraft", "a.acf", "--rate", "0"},
        {"--aircraft", "a.acf", "--rate", "nan"},
        {"--aircraft", "a.acf", "--start", "hovering"},
        {"--aircraft", "a.acf", "--start", "airborne"},
        {"--aircraft", "a.acf", "--altitude", "10000"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "91,0"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47,-181"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47,-122x"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47,-122", "--altitude", "inf"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47,-122", "--heading", "361"},
        {"--aircraft", "a.acf", "--start", "airborne", "--position", "47,-122", "--speed", "50"},
        {"--aircraft", "a.acf", "--command", "sim/autopilot/heading"},
        {"--aircraft", "a.acf", "--command", "-1:sim/autopilot/heading"},
        {"--aircraft", "a.acf", "--command", "5:"},
        {"--aircraft", "a.acf", "--wind", "270"},
        {"--aircraft", "a.acf", "--wind", "361/20"},
        {"--aircraft", "a.acf", "--wind", "270/-5"},
        {"--aircraft", "a.acf", "--wind", "270/250"},
    };
    for (const auto& words : refused) {
        RunnerOptions options;
        std::string error;
        std::string line;
        for (const std::string& word : words)
            line += word + " ";
        EXPECT_FALSE(parse(words, options, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

} // namespace
