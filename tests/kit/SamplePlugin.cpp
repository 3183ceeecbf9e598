#include "tests/kit/SamplePlugin.h"

#include "webcdu/ServerPort.h"

#include <boost/filesystem.hpp>

#include <cstdlib>

namespace testkit {

namespace fs = boost::filesystem;

void installSamplePlugin(const TempAircraft& aircraft) {
    const std::string plugin = ORLAVEX_PLUGIN_DIR;
    aircraft.copyIn(plugin + "/Resources", "Resources");
    aircraft.copyIn(plugin + "/navdata", "navdata");
    // Created even when empty, as only the two listed routes are copied in.
    fs::create_directories(aircraft.pluginPath("cache"));
    fs::create_directories(aircraft.pluginPath("routes"));
    // The build's two company routes only: a runner started from the build folder may have saved more.
    for (const char* route : {"KSEAKGEG", "KPDXKOLM"})
        if (fs::exists(plugin + "/routes/" + route))
            aircraft.copyIn(plugin + "/routes/" + route, std::string("routes/") + route);
}

std::string samplePluginLibrary() {
    return std::string(ORLAVEX_PLUGIN_DIR) + "/64/orlavex.xpl";
}

unsigned short remoteCduPort() {
    const std::string log = standin::debugOutput();
    const std::string line = Quillon::server::remoteCduListeningLine;
    // rfind takes the last such line, so the most recent announcement wins; without one the port
    // is 0.
    const size_t at = log.rfind(line);
    // stoul parses the digits that follow the announcement text.
    return at == std::string::npos ? 0
                                   : static_cast<unsigned short>(std::stoul(log.substr(at + line.size())));
}

void SamplePluginTest::SetUp() {
    SimTest::SetUp();
    ::setenv(Quillon::server::portVariable, "0", 1);
    installSamplePlugin(aircraft_);
}

void LoadedPluginTest::SetUp() {
    SamplePluginTest::SetUp();
    // Graphics come after the base setup and the install.
    standin::initGraphics();
}

} // namespace testkit
