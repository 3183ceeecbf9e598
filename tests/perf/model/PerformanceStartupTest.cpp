/*
 * Starts the sample plugin after its lrc.dat table has been overwritten with damaged contents,
 * then checks that exactly one widget is live, that it shows the performance-file message, and
 * that no flight loop is registered. The fixture resolves and reads files in the plugin's
 * Resources folder.
 */
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"

#include <fstream>
#include <sstream>

namespace {

class PerformanceStartupTest : public testkit::SamplePluginTest {
protected:
    std::string resource(const std::string& file) const { return aircraft_.pluginPath("Resources/" + file); }
    std::string read(const std::string& file) const {
        std::ifstream in(resource(file), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
};

// A damaged table file stops the start-up with the performance-file message, quickly and without
// allocating what its damaged lengths say; the plugin runs nothing.
TEST_F(PerformanceStartupTest, ADamagedTableShowsThePerformanceFileMessage) {
    const std::string original = read("lrc.dat");
    // Keeps everything from the first space on, so the first two cases replace only the leading
    // length field, one of them with the largest 64-bit unsigned value.
    const std::string afterLength = original.substr(original.find(' '));
    const std::string cases[] = {
        "18446744073709551615" + afterLength,
        "2500000000" + afterLength,
        "22 serialization::bogusarc" + afterLength.substr(afterLength.find(' ', 1)),
        original.substr(0, original.size() / 3),
    };
    for (const auto& content : cases) {
        // The temporary stream truncates the file, writes the case and closes at the end of the
        // statement, before the plugin loads.
        std::ofstream(resource("lrc.dat"), std::ios::trunc | std::ios::binary) << content;
        standin::PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        const auto windows = standin::liveWidgets();
        ASSERT_EQ(windows.size(), 1u) << content.substr(0, 30);
        EXPECT_EQ(windows.front().descriptor, "ERROR: A performance file is missing or has been altered.");
        EXPECT_EQ(standin::flightLoopCount(), 0u);
        plugin.disable();
        plugin.stop();
    }
}

} // namespace
