// The plugin's enable with something other than a regular file in place of one of the files it reads
// from its folders: it never waits on it, says in one line which file it refused and why, and goes on
// as it would without that file.
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/NamedPipe.h"
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"

#include <boost/filesystem.hpp>

#include <functional>
#include <sstream>

namespace {

namespace fs = boost::filesystem;

const char kNamedPipe[] = "a named pipe, not a regular file";

// The lines of both logs (the simulator's and the standard error stream) that hold every part.
std::vector<std::string> linesWith(const std::string& log, const std::vector<std::string>& parts) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            found.push_back(line);
    }
    return found;
}

class PluginFolderFilesTest : public testkit::LoadedPluginTest {
protected:
    // Loads, enables and runs the plugin, calls `whileUp`, disables it and returns both logs. What a
    // test says while the streams are captured would be lost with them: `whileUp` only takes note.
    std::string runPlugin(const std::function<void()>& whileUp) {
        testkit::CaptureStreams capture;
        standin::PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        standin::step(3);
        whileUp();
        plugin.disable();
        return standin::debugOutput() + capture.err();
    }
};

TEST_F(PluginFolderFilesTest, ANamedPipeInPlaceOfAFileIsRefusedAtOnceWithOneLine) {
    const struct {
        const char* file;
        bool starts; // the plugin comes up without it
    } cases[] = {
        {"cache/wpcache", true},
        {"navdata/cycle_info.txt", true},
        {"navdata/Waypoints.txt", false},
        {"Resources/WMM2005.cof", false},
        {"Resources/toga.dat", false},
        {"Resources/cdu.tga", false},
        {"Resources/Inconsolata-Bold-CDU.ttf", false},
        {"Resources/ArialNarrowBold.ttf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        standin::reset(aircraft_.config());
        testkit::installSamplePlugin(aircraft_);
        const std::string path = aircraft_.pluginPath(c.file);
        fs::remove(path);
        std::size_t flightLoops = 0;
        std::size_t startErrors = 0;
        testkit::NamedPipe pipe(path);
        const std::string log = runPlugin([&] {
            flightLoops = standin::flightLoopCount();
            startErrors = standin::liveWidgets().size();
        });
        EXPECT_FALSE(pipe.heldAReader()) << "the enable waited on the pipe";
        // Either up, or stopped with its start-up error shown.
        if (c.starts) {
            EXPECT_EQ(flightLoops, 4u);
        }
        EXPECT_EQ(startErrors, c.starts ? 0u : 1u);
        EXPECT_EQ(linesWith(log, {fs::path(path).filename().string(), kNamedPipe}).size(), 1u) << log;
        fs::remove(path);
    }
}

// The server's documents: a pipe among them is refused as not found, with one line.
TEST_F(PluginFolderFilesTest, ANamedPipeAmongTheServersDocumentsIsNotFoundAndSaidSo) {
    const std::string path = aircraft_.pluginPath("Resources/docroot/pipe.html");
    testkit::NamedPipe pipe(path);
    unsigned short port = 0;
    int pipeStatus = 0;
    int documentStatus = 0;
    const std::string log = runPlugin([&] {
        port = testkit::remoteCduPort();
        if (port != 0) {
            pipeStatus = testkit::httpGet(port, "/pipe.html").status;
            documentStatus = testkit::httpGet(port, "/index.html").status;
        }
    });
    ASSERT_NE(port, 0) << log;
    EXPECT_EQ(pipeStatus, 404);
    EXPECT_EQ(documentStatus, 200);
    EXPECT_FALSE(pipe.heldAReader());
    EXPECT_EQ(linesWith(log, {"docroot/pipe.html", kNamedPipe}).size(), 1u) << log;
}

} // namespace
