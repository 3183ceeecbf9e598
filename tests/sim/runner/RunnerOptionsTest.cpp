// The runner's command line: what it accepts, what it refuses with a reason, and its defaults.
#include "RunnerOptions.h"
#include "Runner.h"

#include "tests/kit/NamedPipe.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// With only --aircraft given, the plugin and navaids paths are derived from the .acf file's own
// folder. For /sim/Aircraft/SampleJet/SampleJet.acf that folder is /sim/Aircraft/SampleJet/, to
// which plugins/Orlavex/... is appended. The start, frame count and fast flag keep their defaults.
TEST(RunnerOptions, ParkedByDefaultWithThePluginOfTheAircraftFolder) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft", "/sim/Aircraft/SampleJet/SampleJet.acf"}, options, error)) << error;
    EXPECT_EQ(options.start, StartKind::Parked);
    EXPECT_EQ(options.plugin, "/sim/Aircraft/SampleJet/plugins/Orlavex/64/orlavex.xpl");
    EXPECT_EQ(options.navaids, "/sim/Aircraft/SampleJet/plugins/Orlavex/navdata/Navaids.txt");
    EXPECT_EQ(options.frames, 0);
    EXPECT_FALSE(options.fast);
    // simulatorFolderOf climbs two folders above the aircraft's folder, so the SampleJet path
    // gives /sim/. A bare file name with no folder at all gives "/".
    EXPECT_EQ(simulatorFolderOf(options.aircraft), "/sim/");
    EXPECT_EQ(simulatorFolderOf("SampleJet.acf"), "/");
}

// Every airborne flight value is given here, so that each can be checked as parsed into its own
// field, in feet, knots and degrees.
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
    // Commands are kept in the order given, not sorted by time. The first still holds 12.5 even
    // though the second fires at 0.
    ASSERT_EQ(options.commands.size(), 2u);
    EXPECT_EQ(options.commands[0].atSeconds, 12.5);
    EXPECT_EQ(options.commands[0].name, "sim/autopilot/heading");
    EXPECT_EQ(options.frames, 300);
    EXPECT_EQ(options.rate, 10.0);
    EXPECT_TRUE(options.fast);
    EXPECT_EQ(options.picturesFolder, "/tmp/pictures");
    // With no --wind, winds still answers at any height, with a speed of 0.
    EXPECT_EQ(options.winds.at(16000.0).speedKt, 0.0) << "still air unless asked";
}

// A wind, as the simulator's weather sets it: where it blows from (degrees true) and how strong, at
// every height or in layers; between two layers it turns the shorter way.
TEST(RunnerOptions, AWindFromADirectionTrueAtASpeedOrInLayers) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft", "a.acf", "--wind", "270/45.5"}, options, error)) << error;
    // A single wind with no height applies unchanged from the ground up to 41000 ft.
    for (const double altitudeFt : {0.0, 12000.0, 41000.0}) {
        EXPECT_EQ(options.winds.at(altitudeFt).fromTrueDegrees, 270.0);
        EXPECT_EQ(options.winds.at(altitudeFt).speedKt, 45.5);
    }
    // Even a single wind fills at least three layers. The third sits at the simulator's height,
    // not one taken from the command line.
    EXPECT_NEAR(options.winds.layers()[2].altitudeFt, 32808.4, 0.1) << "the simulator's own heights";

    // Between layers, direction and speed are interpolated linearly in height. In the first string
    // the unheighted layer acts as 0 ft. At 5000 ft, halfway to FL100 (10000 ft), that gives
    // 280/35. At 20000 ft, halfway between FL100 and FL300, it gives 295/70. Above the top layer,
    // and below a first layer that has a height, the nearest layer holds unchanged.
    const struct {
        const char* given;
        double altitudeFt, fromTrueDegrees, speedKt;
    } cases[] = {
        {"270/20,FL100:290/50,FL300:300/90", 0.0, 270.0, 20.0},
        {"270/20,FL100:290/50,FL300:300/90", 5000.0, 280.0, 35.0},
        {"270/20,FL100:290/50,FL300:300/90", 20000.0, 295.0, 70.0},
        {"270/20,FL100:290/50,FL300:300/90", 39000.0, 300.0, 90.0},
        {"5000:350/10,FL200:030/50", 2000.0, 350.0, 10.0},
        {"5000:350/10,FL200:030/50", 12500.0, 10.0, 30.0}, // through north
        {"5000:350/10,FL200:030/50", 30000.0, 30.0, 50.0},
    };
    // The same options object is parsed into each time. Each --wind must therefore replace the
    // earlier layers rather than add to them, or the expected values would not match.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " at " + std::to_string(c.altitudeFt));
        ASSERT_TRUE(parse({"--aircraft", "a.acf", "--wind", c.given}, options, error)) << error;
        // 350 to 030 at 12500 ft, halfway between 5000 and FL200, turns through north. The shorter
        // way from 350 is +40 degrees, so the halfway direction is 10, not 190.
        EXPECT_NEAR(options.winds.at(c.altitudeFt).fromTrueDegrees, c.fromTrueDegrees, 1e-9);
        EXPECT_NEAR(options.winds.at(c.altitudeFt).speedKt, c.speedKt, 1e-9);
    }
    // Two layers given: the simulator's third repeats the higher.
    EXPECT_EQ(options.winds.layers()[2].altitudeFt, 20000.0);
    EXPECT_EQ(options.winds.layers()[2].wind.fromTrueDegrees, 30.0);
}

// Each line must be refused with a reason. Among them are: a missing aircraft; an unknown option;
// a number outside its range or written as hex, with leading space, or as nan or infinity; an
// airborne start without a position; flight values without an airborne start; more than three wind
// layers; layer heights that fall; and an option missing its value.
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
        {"--aircraft", "a.acf", "--wind", "FL100:270/20,FL50:280/30"},
        {"--aircraft", "a.acf", "--wind", "270/20,290/50"},
        {"--aircraft", "a.acf", "--wind", "270/20,FL100:290/50,FL200:300/60,FL300:310/70"},
        {"--aircraft", "a.acf", "--wind", "270/20,"},
        {"--aircraft", "a.acf", "--wind", "270/20,FLX:290/50"},
        {"--aircraft", "a.acf", "--wind", "270/20,FL100:"},
        {"--aircraft", "a.acf", "--wind", "0x10/20"},
        {"--aircraft", "a.acf", "--wind", "270/0x14"},
        {"--aircraft", "a.acf", "--rate", "0x1e"},
        {"--aircraft", "a.acf", "--rate", " 30"},
        {"--aircraft", "a.acf", "--rate", "infinity"},
        {"--aircraft", "a.acf", "--set", "sim/time/sim_speed=2"},
        {"--aircraft", "a.acf", "--set", "5:sim/time/sim_speed"},
        {"--aircraft", "a.acf", "--set", "5:=2"},
        {"--aircraft", "a.acf", "--set", "5:sim/time/sim_speed="},
        {"--aircraft", "a.acf", "--set", "-1:sim/time/sim_speed=2"},
        {"--aircraft", "a.acf", "--set", "5:a[1=2"},
        {"--aircraft", "a.acf", "--set", "5:a[-1]=2"},
        {"--aircraft", "a.acf", "--set", "5:a[x]=2"},
        {"--aircraft", "a.acf", "--keys", "RTE"},
        {"--aircraft", "a.acf", "--keys", "5:RTE,,EXEC"},
        {"--aircraft", "a.acf", "--keys", "5:RTE,WAIT"},
        {"--aircraft", "a.acf", "--keys", "5:\"KSEA;\""},
        {"--aircraft", "a.acf", "--keys", "5:\"KSEA"},
        {"--aircraft", "a.acf", "--keys", "5:\"\""},
        {"--aircraft", "a.acf", "--picture-at", "60:hold"},
        {"--aircraft", "a.acf", "--pictures", "p", "--picture-at", "60:../hold"},
        {"--aircraft", "a.acf", "--pictures", "p", "--picture-at", "60:.hold"},
        {"--aircraft", "a.acf", "--pictures", "p", "--picture-at", "sixty"},
        {"--aircraft", "a.acf", "--options", "/nonexistent/flight.options"},
        {"--aircraft", "a.acf", "--options"},
    };
    // A fresh options object and error string are used for each case, so no earlier case can make
    // this one pass or fail. The words are joined into one line so a failure shows which case it
    // was.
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

// What the runner does at times of its clock besides commands: datarefs written (one element of an
// array as NAME[INDEX]), CDU keys pressed by the web page's names, in any case, and text typed a key a
// character, and pictures of named moments.
TEST(RunnerOptions, SettingsKeysAndPictureMoments) {
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--aircraft", "a.acf", "--set", "5:anim/16/button=1", "--set",
                       "7.5:sim/cockpit2/engine/actuators/throttle_ratio[1]=0.5", "--keys",
                       "12:RTE,llsk3,\"k1 /.-\",EXEC", "--pictures", "p", "--picture-at", "600:hold-map",
                       "--picture-at", "90"},
                      options, error))
        << error;
    // A --set becomes SECONDS, a dataref NAME, an optional [INDEX] and the VALUE kept as text.
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].atSeconds, 5.0);
    EXPECT_EQ(options.settings[0].name, "anim/16/button");
    // Without [INDEX] the index is -1, which is how a whole dataref is told apart from element 0.
    EXPECT_EQ(options.settings[0].index, -1);
    EXPECT_EQ(options.settings[0].value, "1");
    EXPECT_EQ(options.settings[1].name, "sim/cockpit2/engine/actuators/throttle_ratio");
    EXPECT_EQ(options.settings[1].index, 1);
    EXPECT_EQ(options.settings[1].value, "0.5");
    ASSERT_EQ(options.keys.size(), 1u);
    EXPECT_EQ(options.keys[0].atSeconds, 12.0);
    // Named keys are matched in any case but produce the casing of their dataref, so RTE becomes
    // rte and llsk3 becomes LLSK3. Quoted text is typed one key per character, so "k1 /.-" gives
    // K, 1, space, slash, point and plusminus. Together with EXEC that makes 9 datarefs.
    const std::vector<std::string> keys = {"rte",   "LLSK3", "K",         "1",   "space",
                                           "slash", "point", "plusminus", "exec"};
    ASSERT_EQ(options.keys[0].datarefs.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(options.keys[0].datarefs[i], "Orlavex/CDU/" + keys[i]);
    ASSERT_EQ(options.pictureMoments.size(), 2u);
    EXPECT_EQ(options.pictureMoments[0].atSeconds, 600.0);
    EXPECT_EQ(options.pictureMoments[0].name, "hold-map");
    // A --picture-at with no name is named after its time in seconds, so 90 gives 90s.
    EXPECT_EQ(options.pictureMoments[1].name, "90s") << "named by its time";
}

// A refused value says why, after the value as given; an options file that is no regular file is
// refused at once, never waited on nor read without end, with what stands there.
TEST(RunnerOptions, ARefusedValueSaysWhy) {
    // Writing folder/inside makes "folder" exist as a directory. Together with the named pipe,
    // this gives the options-file cases a folder and a pipe to be refused.
    testkit::TempDir folder("runner-options");
    folder.write("folder/inside", "");
    const testkit::NamedPipe pipe(folder.path() + "/pipe.options");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--keys", "5:RTE,WAIT"}, "cannot use --keys 5:RTE,WAIT: no CDU key WAIT (keys: LLSK1-6, RLSK1-6"},
        {{"--keys", "5:\"K#\""}, "no CDU key types '#'"},
        {{"--set", "5:anim/16/button"}, "cannot use --set 5:anim/16/button: SECONDS:NAME=VALUE"},
        {{"--picture-at", "5"}, "--picture-at needs --pictures FOLDER"},
        {{"--wind", "0x10/20"},
         "cannot use --wind 0x10/20: a wind's direction is a number of degrees true from 0 to 360, not 0x10"},
        {{"--wind", "270/250"}, "a wind's speed is a number of knots from 0 to 200, not 250"},
        {{"--wind", "270/20,FLX:290/50"}, "a layer's height is FLnnn or feet, up to FL600, not FLX"},
        {{"--wind", "FL100:270/20,FL50:280/30"}, "the layers' heights must rise"},
        {{"--wind", "270/20,290/50"}, "only the first layer may leave its height out, not 290/50"},
        {{"--wind", "270/20,FL100:290/50,FL200:300/60,FL300:310/70"}, "at most 3 layers"},
        {{"--rate", "0x1e"}, "cannot use --rate 0x1e: a number from 0.1 to 1000 expected"},
        {{"--command", "5:"}, "cannot use --command 5:: SECONDS:NAME expected"},
        {{"--start", "hovering"}, "parked, cold or airborne expected"},
        {{"--options", "/dev/zero"}, "cannot read the options file /dev/zero: a device, not a regular file"},
        {{"--options", folder.path() + "/folder"}, "folder: a folder, not a regular file"},
        {{"--options", folder.path() + "/pipe.options"}, "pipe.options: a named pipe, not a regular file"},
        {{"--options", folder.path() + "/none.options"}, "none.options: No such file or directory"},
    };
    // Each case is prefixed with a valid --aircraft so that only the listed option is at fault.
    // The error need only contain the expected fragment, not equal it.
    for (const auto& [words, said] : cases) {
        std::vector<std::string> line = {"--aircraft", "a.acf"};
        line.insert(line.end(), words.begin(), words.end());
        RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(line, options, error)) << said;
        EXPECT_NE(error.find(said), std::string::npos) << error;
    }
    // The pipe never saw a reader. Opening it for reading would have waited for a writer, so this
    // shows the parser checked the file's kind before opening it.
    EXPECT_FALSE(pipe.heldAReader());
}

// An options file holds one option a line, its value the rest of the line (spaces kept), with comments
// and blank lines; it stands where --options is, so that a later option overrides what it sets.
TEST(RunnerOptions, AnOptionsFileStandsInItsPlace) {
    testkit::TempDir folder("runner-options");
    // The file mixes a comment, a blank line, surrounding spaces and a CRLF ending. The test shows
    // these are skipped or trimmed.
    const std::string file = folder.write("flight.options", "# a flight\n"
                                                            "\n"
                                                            "--start airborne\n"
                                                            "  --position 47.25,-121.5  \n"
                                                            "--fast\n"
                                                            "--frames 100\n"
                                                            "--keys 3:\"N47 W122\",EXEC\r\n");
    RunnerOptions options;
    std::string error;
    // The file's options are read where --options stands. The --frames 20 that follows it
    // therefore replaces the file's --frames 100.
    ASSERT_TRUE(parse({"--aircraft", "a.acf", "--options", file, "--frames", "20"}, options, error)) << error;
    EXPECT_EQ(options.start, StartKind::Airborne);
    EXPECT_EQ(options.latitudeDegrees, 47.25);
    EXPECT_TRUE(options.fast);
    EXPECT_EQ(options.frames, 20) << "the command line after the file overrides it";
    ASSERT_EQ(options.keys.size(), 1u);
    // "N47 W122" is eight characters, one key each, and EXEC adds the ninth.
    EXPECT_EQ(options.keys[0].datarefs.size(), 9u) << "N47 W122 and EXEC";

    // A file that itself names --options is refused. The error locates the offending entry as file
    // name and line, here nested.options:1.
    const std::string nested = folder.write("nested.options", "--options " + file + "\n");
    EXPECT_FALSE(parse({"--aircraft", "a.acf", "--options", nested}, options, error));
    EXPECT_NE(error.find("nested.options:1"), std::string::npos) << error;
}

} // namespace
