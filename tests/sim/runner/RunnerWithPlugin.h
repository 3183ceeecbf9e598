// The runner's simulator with the plugin frame built in-process on the temporary sample aircraft, as the
// runner program starts it with the plugin library: the simulator started, the plugin started and
// enabled, no frame run yet.
#pragma once

#include "Runner.h"
#include "RunnerOptions.h"

#include "core/plugin/PluginFrame.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testkit {

class RunnerWithPluginTest : public LoadedPluginTest {
protected:
    void TearDown() override {
        if (frame_)
            frame_->disable();
        frame_.reset();
        LoadedPluginTest::TearDown();
    }

    // `words` as on the command line after the temporary aircraft's options, into options_.
    bool parse(const std::vector<std::string>& words, std::string& error) {
        std::vector<std::string> line = {"orlavex-runner", "--aircraft", aircraft_.acfPath(), "--system",
                                         aircraft_.simulatorFolder() + "/"};
        line.insert(line.end(), words.begin(), words.end());
        std::vector<const char*> argv;
        for (const std::string& word : line)
            argv.push_back(word.c_str());
        options_ = runner::RunnerOptions();
        return runner::parseRunnerOptions(static_cast<int>(argv.size()), argv.data(), options_, error);
    }

    // The simulator started with these options and the plugin enabled (an earlier one disabled first).
    void startRunner(const std::vector<std::string>& words) {
        if (frame_)
            frame_->disable();
        std::string error;
        ASSERT_TRUE(parse(words, error)) << error;
        runner_ = std::make_unique<runner::Runner>(options_);
        runner_->startSimulator(false);
        frame_ = std::make_unique<VorlundQ8::PluginFrame>();
        char name[256], signature[256], description[256];
        frame_->start(name, signature, description);
        frame_->enable();
        ASSERT_NE(frame_->fms(), nullptr) << standin::debugOutput();
    }

    runner::RunnerOptions options_;
    std::unique_ptr<runner::Runner> runner_;
    std::unique_ptr<VorlundQ8::PluginFrame> frame_;
};

} // namespace testkit
