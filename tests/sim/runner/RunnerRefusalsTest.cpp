// The runner program refuses, with exit status 2 and a line that says why, what it cannot carry out:
// malformed options at once; a --command, --set or --keys that names a command or dataref that neither
// the simulator nor the enabled plugin has, a dataref that cannot be written or a value it cannot take,
// once the plugin is enabled, before a frame runs; an aircraft or a navaid table that it cannot read,
// and a remote CDU port setting that names no port, before anything is loaded.
#include "tests/kit/NamedPipe.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

struct Refusal {
    std::string options;
    std::string said;
    std::string environment = ""; // VARIABLE=VALUE for the runner
};

// Runs `command` with its output into `log`: the exit status and what it said.
std::pair<int, std::string> run(const std::string& command, const std::string& log) {
    const int status = std::system((command + " > '" + log + "' 2>&1").c_str());
    std::ostringstream said;
    said << std::ifstream(log).rdbuf();
    return {status, said.str()};
}

void expectRefused(int status, const std::string& said, const std::string& expected) {
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 2) << said;
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(said.find("flight loops"), std::string::npos) << "no frame ran:\n" << said;
}

TEST(RunnerRefusals, WhatTheRunnerCannotCarryOutStopsItWithStatusTwoAndItsReason) {
    testkit::TempDir folder("orlavex-runner-refusals");
    folder.write("folder/inside", "");
    const testkit::NamedPipe pipe(folder.path() + "/Navaids.txt");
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
        {"--command 5:sim/nothing/here", "--command 5:sim/nothing/here: no command sim/nothing/here"},
        {"--wind 0x10/20", "a wind's direction is a number of degrees true from 0 to 360, not 0x10"},
        {"--options /dev/zero", "cannot read the options file /dev/zero: a device, not a regular file"},
        {"--navaids /dev/zero", "cannot use --navaids /dev/zero: a device, not a regular file"},
        {"--navaids '" + folder.path() + "/Navaids.txt'", "Navaids.txt: a named pipe, not a regular file"},
        {"--navaids '" + folder.path() + "/folder'", "folder: a folder, not a regular file"},
        {"", "ORLAVEX_REMOTE_CDU_PORT=\"abc\" is no port number (0 to 65535)", "ORLAVEX_REMOTE_CDU_PORT=abc"},
        {"", "ORLAVEX_REMOTE_CDU_PORT=\"-1\" is no port number", "ORLAVEX_REMOTE_CDU_PORT=-1"},
        {"", "ORLAVEX_REMOTE_CDU_PORT=\"65536\" is no port number", "ORLAVEX_REMOTE_CDU_PORT=65536"},
        {"", "ORLAVEX_REMOTE_CDU_PORT=\"18446744073709551617\" is no port number",
         "ORLAVEX_REMOTE_CDU_PORT=18446744073709551617"},
    };
    const std::string log = folder.path() + "/runner.log";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.options + refusal.environment);
        const auto [status, said] =
            run(std::string("sh '") + WITH_TEMPORARY_AIRCRAFT + "' '" + SAMPLE_AIRCRAFT_DIR + "' env " +
                    refusal.environment + " '" + RUNNER_PATH + "' --frames 30 --fast " + refusal.options,
                log);
        expectRefused(status, said, refusal.said);
    }
    EXPECT_FALSE(pipe.heldAReader());

    // An aircraft that is not there.
    const auto [status, said] = run(std::string("'") + RUNNER_PATH + "' --frames 30 --fast --aircraft '" +
                                        folder.path() + "/Aircraft/SampleJet/SampleJet.acf'",
                                    log);
    expectRefused(status, said,
                  "cannot use --aircraft " + folder.path() +
                      "/Aircraft/SampleJet/SampleJet.acf: No such file or directory");
}

} // namespace
