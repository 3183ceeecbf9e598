// The README's scripted flight (scripts/company-route.options): its options as the runner reads them,
// and its first minutes flown with the plugin frame built in-process, as the runner flies them: the
// route loaded, activated and flown direct to ELN with the CDU's keys, LNAV and VNAV engaged on the MCP
// by --set, the aircraft sequencing the route's waypoints, and the pictures of its moments written.
#include "RunnerWithPlugin.h"

#include "core/FMS.h"
#include "core/systems/AutopilotModes.h"
#include "standin/Control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string optionsFile = std::string(ORLAVEX_SOURCE_DIR) + "/scripts/company-route.options";

using CompanyRouteOptions = testkit::RunnerWithPluginTest;

TEST_F(CompanyRouteOptions, AreAnAirborneStartWithKeysSettingsAndPictures) {
    std::string error;
    ASSERT_TRUE(parse({"--options", optionsFile}, error)) << error;
    const runner::RunnerOptions& options = options_;
    EXPECT_EQ(options.start, runner::StartKind::Airborne);
    EXPECT_TRUE(options.fast);
    EXPECT_GT(options.frames, 0) << "it ends by itself";
    EXPECT_EQ(options.picturesFolder, "build/company-route");
    EXPECT_GE(options.keys.size(), 3u);
    EXPECT_GE(options.settings.size(), 5u);
    EXPECT_GE(options.pictureMoments.size(), 4u);
    // The whole flight lasts no longer than the frames it runs.
    for (const runner::PictureMoment& moment : options.pictureMoments)
        EXPECT_LT(moment.atSeconds, options.frames / options.rate) << moment.name;
}

TEST_F(CompanyRouteOptions, TheirFirstMinutesEngageLnavAndVnavAndSequenceTheRoute) {
    const testkit::TempDir pictures("company-route-pictures");
    constexpr double flownSeconds = 6 * 60.0;
    std::string error;
    ASSERT_TRUE(parse({"--options", optionsFile}, error)) << error;
    const std::string frames = std::to_string(static_cast<long>(flownSeconds * options_.rate));
    startRunner({"--options", optionsFile, "--pictures", pictures.path(), "--frames", frames});
    ASSERT_FALSE(HasFatalFailure());
    const runner::RunnerOptions& options = options_;
    runner::Runner& simulator = *runner_;
    const std::vector<std::string> problems = simulator.inputProblems();
    EXPECT_TRUE(problems.empty()) << problems.front();

    VorlundQ8::FMS& fms = *frame_->fms();
    double lnavAt = -1.0, vnavAt = -1.0;
    std::vector<std::string> sequenced; // the waypoints left behind once LNAV flies
    std::string active;
    std::uint32_t activeIndex = 0;
    while (!simulator.finished()) {
        simulator.runFrame();
        const double now = simulator.simulatedSeconds();
        if (lnavAt < 0.0 && fms.autopilot_.rollEngaged() == VorlundQ8::RollMode::Lnav)
            lnavAt = now;
        const VorlundQ8::PitchMode pitch = fms.autopilot_.pitchEngaged();
        if (vnavAt < 0.0 &&
            (pitch == VorlundQ8::PitchMode::VnavPath || pitch == VorlundQ8::PitchMode::VnavSpeed ||
             pitch == VorlundQ8::PitchMode::VnavAltitude))
            vnavAt = now;
        if (lnavAt < 0.0 || !fms.page_manager_.hasActiveRoute())
            continue;
        // No route change is made once LNAV flies: each new active leg is one sequenced.
        const auto& route = fms.activeRoute();
        if (!active.empty() && route.activeWaypointIndex() != activeIndex)
            sequenced.push_back(active);
        activeIndex = route.activeWaypointIndex();
        active = route.activeWaypoint() ? route.activeWaypoint()->id() : "";
    }

    EXPECT_EQ(fms.activeRoute().companyRouteName(), "KSEAKGEG");
    EXPECT_GT(lnavAt, 0.0) << "LNAV captured";
    EXPECT_GT(vnavAt, 0.0) << "VNAV engaged";
    std::string flown;
    for (const std::string& id : sequenced)
        flown += id + " ";
    EXPECT_GE(sequenced.size(), 2u) << flown;
    EXPECT_EQ(flown.substr(0, 4), "ELN ") << flown;
    for (const runner::PictureMoment& moment : options.pictureMoments) {
        const std::string path = pictures.path() + "/" + moment.name + "-panel.png";
        if (moment.atSeconds < flownSeconds)
            EXPECT_GT(standin::readPng(path).width, 0) << path;
        else
            EXPECT_FALSE(std::filesystem::exists(path)) << path << " is later";
    }
}

} // namespace
