// The aircraft systems as the loaded plugin runs them: start-up once, then every frame.
#include "tests/kit/SamplePlugin.h"

#include "standin/Control.h"

namespace {

class SystemsInPluginTest : public testkit::LoadedPluginTest {};

TEST_F(SystemsInPluginTest, StartUpAndFramesDriveTheSystems) {
    for (int running : {0, 1}) {
        standin::reset(aircraft_.config());
        standin::setInt("sim/operation/prefs/startup_running", running);
        standin::PluginLibrary plugin(testkit::samplePluginLibrary());
        plugin.start();
        plugin.enable();
        standin::setInt("anim/64/switch", 0);
        // The pilot lets the parking brake go at once; the accumulator holds it while the flight settles.
        for (int frame = 0; frame < 10; ++frame) {
            standin::setFloat("sim/cockpit2/controls/parking_brake_ratio", 0.0f);
            standin::step(1);
        }
        EXPECT_EQ(standin::getFloat("sim/cockpit2/controls/parking_brake_ratio"), 1.0f) << running;
        EXPECT_FLOAT_EQ(standin::getFloat("gear/accum"), running ? 2.1f : 1.8f);
        EXPECT_EQ(standin::getInt("anim/64/switch"), 2) << "the FMS's init selects the MAP mode";
        // Airborne with the levers closed: flight idle.
        standin::setInt("sim/flightmodel/failures/onground_any", 0);
        standin::setFloatArray("sim/flightmodel/engine/ENGN_thro", std::vector<float>(8, 0.0f));
        standin::step(1);
        EXPECT_FLOAT_EQ(standin::getFloatArray("sim/flightmodel/engine/ENGN_thro")[0], 0.26f);
        // The audio panel: navigation audio on, ADF 1 selected.
        standin::setInt("anim/82/switch", 1);
        standin::setInt("anim/80/switch", 2);
        standin::step(1);
        EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/audio_selection_adf1"), 1);
        plugin.disable();
    }
}

} // namespace
