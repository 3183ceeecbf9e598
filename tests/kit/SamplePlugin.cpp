#include "tests/kit/SamplePlugin.h"

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

RemoteCduPortLock::RemoteCduPortLock() {
    descriptor_ = ::open("/tmp/orlavex-remote-cdu-port.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ >= 0)
        ::flock(descriptor_, LOCK_EX);
}

RemoteCduPortLock::~RemoteCduPortLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void SamplePluginTest::SetUp() {
    SimTest::SetUp();
    installSamplePlugin(aircraft_);
}

void LoadedPluginTest::SetUp() {
    SamplePluginTest::SetUp();
    standin::initGraphics();
}

} // namespace testkit
