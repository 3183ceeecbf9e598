// The runner program refuses, with exit status 2 and a line that says why, a --set or --keys it cannot
// carry out: malformed ones at once, and those that name a dataref that neither the simulator nor the
// enabled plugin has, one that cannot be written or a value it cannot take, once the plugin is enabled,
// before a frame runs.
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Refusal {
    std::string options;
    std::string said;
};

TEST(RunnerRefusals, ABadSetOrKeysStopsTheRunnerWithStatusTwoAndItsReason) {
    const std::vector<Refusal> refusals = {
        {"--set 5:sim/nothing/here=1", "--set 5:sim/nothing/here=1: no dataref sim/nothing/here"},
        {"--set 5:Orlavex/ap/nothing=1", "no dataref Orlavex/ap/nothing"},
        {"--set 5:sim/flightmodel/position/latitude=47",
         "sim/flightmodel/position/latitude cannot be written"},
        {"--set 5:anim/16/button=on", "anim/16/button takes a whole number, not on"},
        {"--set 5:sim/cockpit2/engine/actuators/throttle_ratio=1", "is an array: give one element"},
        {"--set 5:anim/16/button", "cannot use --set 5:anim/16/button"},
        {"--keys 5:RTE,WAIT", "cannot use --keys 5:RTE,WAIT: no CDU key WAIT"},
        {"--keys '5:\"K#\"'", "no CDU key types '#'"},
    };
    testkit::TempDir folder("orlavex-runner-refusals");
    const std::string log = folder.path() + "/runner.log";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.options);
        const std::string command = std::string("sh '") + WITH_TEMPORARY_AIRCRAFT + "' '" +
                                    SAMPLE_AIRCRAFT_DIR + "' '" + RUNNER_PATH + "' --frames 30 --fast " +
                                    refusal.options + " > '" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ostringstream said;
        said << std::ifstream(log).rdbuf();
        ASSERT_TRUE(WIFEXITED(status)) << said.str();
        EXPECT_EQ(WEXITSTATUS(status), 2) << said.str();
        EXPECT_NE(said.str().find(refusal.said), std::string::npos) << said.str();
        EXPECT_EQ(said.str().find("flight loops"), std::string::npos) << "no frame ran:\n" << said.str();
    }
}

} // namespace
