#include "tests/kit/SamplePlugin.h"

#include <boost/filesystem.hpp>

namespace testkit {

namespace fs = boost::filesystem;

void installSamplePlugin(const TempAircraft& aircraft) {
    const std::string plugin = ORLAVEX_PLUGIN_DIR;
    aircraft.copyIn(plugin + "/Resources", "Resources");
    aircraft.copyIn(plugin + "/navdata", "navdata");
    if (fs::exists(plugin + "/routes"))
        aircraft.copyIn(plugin + "/routes", "routes");
    fs::create_directories(aircraft.pluginPath("cache"));
    fs::create_directories(aircraft.pluginPath("routes"));
}

std::string samplePluginLibrary() { return std::string(ORLAVEX_PLUGIN_DIR) + "/64/orlavex.xpl"; }

void SamplePluginTest::SetUp() {
    SimTest::SetUp();
    installSamplePlugin(aircraft_);
}

} // namespace testkit
