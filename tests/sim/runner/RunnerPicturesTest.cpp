// The runner's pictures, as a person gets them from --pictures: the panel cropped to what the gauges
// drew, and no screen picture while no window is open (nor an older one left behind).
#include "tests/kit/SimTest.h"

#include "standin/Control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool inked(const standin::Picture& picture, int left, int bottom, int right, int top) {
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const auto pixel = picture.at(x, y);
            if (pixel[0] > 0 || pixel[1] > 0 || pixel[2] > 0)
                return true;
        }
    return false;
}

TEST(RunnerPictures, ThePanelIsCroppedToWhatTheGaugesDrewAndTheEmptyScreenIsNotWritten) {
    testkit::TempDir folder("orlavex-runner-pictures");
    const std::string pictures = folder.path() + "/pictures";
    folder.write("pictures/screen.png", "a picture of an earlier run");
    const std::string log = folder.path() + "/runner.log";
    const std::string command = std::string("sh '") + WITH_TEMPORARY_AIRCRAFT + "' '" + SAMPLE_AIRCRAFT_DIR +
                                "' '" + RUNNER_PATH + "' --frames 60 --fast --pictures '" + pictures +
                                "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ostringstream said;
    said << std::ifstream(log).rdbuf();
    ASSERT_EQ(status, 0) << said.str();

    const standin::Picture panel = standin::readPng(pictures + "/panel.png");
    ASSERT_GT(panel.width, 0) << said.str();
    EXPECT_LT(panel.width, standin::panelSize);
    EXPECT_LT(panel.height, standin::panelSize);
    // Something drawn near each of its four edges, within the few pixels of margin around it.
    constexpr int band = 8;
    EXPECT_TRUE(inked(panel, 0, 0, band, panel.height)) << "left";
    EXPECT_TRUE(inked(panel, panel.width - band, 0, panel.width, panel.height)) << "right";
    EXPECT_TRUE(inked(panel, 0, 0, panel.width, band)) << "bottom";
    EXPECT_TRUE(inked(panel, 0, panel.height - band, panel.width, panel.height)) << "top";

    EXPECT_FALSE(std::filesystem::exists(pictures + "/screen.png")) << said.str();
    EXPECT_NE(said.str().find("no window open"), std::string::npos) << said.str();
}

} // namespace
