// Whatever the simulator, another plugin or a cockpit writes into a dataref, however far out of any
// range (a speed of 1e30, an altitude of 1e300, a heading of -1e17, infinity, not a number), the
// plugin takes it without undefined behaviour and flies on: each is written to every dataref the
// plugin reads, the simulator's and the aircraft's it looks up and those it shares for the cockpit to
// write, while the plugin runs its frames and draws, with a company route active. Under the
// undefined-behaviour sanitizer a conversion of such a value to an integer stops the test there.
#include "tests/kit/SamplePlugin.h"

#include "simapi/DataAccess.h"
#include "standin/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
const double farOut[] = {1e30, -1e30, 1e300, -1e300, 1e17, -1e17, 1e9, -1e9, infinity, -infinity, notANumber};

// The value as the dataref's type holds it: an int saturated, a float at its largest or infinite.
int asInt(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
float asFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

struct Kept {
    std::string name;
    int types;
    std::vector<float> floats;
    std::vector<int> ints;
    double number;
};

class OutOfRangeDatarefsTest : public testkit::LoadedPluginTest {
protected:
    // Every dataref the plugin reads (text datarefs aside), once it runs.
    static std::vector<std::string> readByThePlugin() {
        std::vector<std::string> names = standin::missingDataRefLookups();
        for (const standin::DataRefUse& use : standin::simulatorDataRefUse())
            if (use.lookedUp)
                names.push_back(use.name);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& name) {
                                       return !standin::hasDataRef(name) ||
                                              standin::dataRefTypes(name) == xplmType_Data;
                                   }),
                    names.end());
        return names;
    }

    static void write(const std::string& name, double value) {
        const int types = standin::dataRefTypes(name);
        if (types & xplmType_FloatArray)
            standin::setFloatArray(name,
                                   std::vector<float>(standin::getFloatArray(name).size(), asFloat(value)));
        else if (types & xplmType_IntArray)
            standin::setIntArray(name, std::vector<int>(standin::getIntArray(name).size(), asInt(value)));
        else if (types & xplmType_Double)
            standin::setDouble(name, value);
        else if (types & xplmType_Float)
            standin::setFloat(name, asFloat(value));
        else if (types & xplmType_Int)
            standin::setInt(name, asInt(value));
    }

    static Kept keep(const std::string& name) {
        const int types = standin::dataRefTypes(name);
        Kept kept{name, types, {}, {}, 0.0};
        if (types & xplmType_FloatArray)
            kept.floats = standin::getFloatArray(name);
        else if (types & xplmType_IntArray)
            kept.ints = standin::getIntArray(name);
        else if (types & xplmType_Double)
            kept.number = standin::getDouble(name);
        else if (types & xplmType_Float)
            kept.number = standin::getFloat(name);
        else
            kept.number = standin::getInt(name);
        return kept;
    }

    static void restore(const Kept& kept) {
        if (kept.types & xplmType_FloatArray)
            standin::setFloatArray(kept.name, kept.floats);
        else if (kept.types & xplmType_IntArray)
            standin::setIntArray(kept.name, kept.ints);
        else
            write(kept.name, kept.number);
    }

    // One key a frame, as a finger presses them.
    static void press(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            const std::string name = "Orlavex/CDU/" + key;
            standin::setInt(name, standin::getInt(name) == 0 ? 1 : 0);
            standin::step(2);
        }
    }
};

TEST_F(OutOfRangeDatarefsTest, ValuesFarOutOfRangeInEveryDatarefThePluginReads) {
    // Parked with power on and the engines running, the company route KSEAKGEG loaded and active.
    standin::setInt("sim/operation/prefs/startup_running", 1);
    standin::setInt("sim/cockpit/electrical/battery_on", 1);
    standin::setInt("sim/cockpit/electrical/avionics_on", 1);
    standin::setFloat("powerM", 28.0f);
    standin::setFloat("elec/buspowerR", 28.0f);
    standin::PluginLibrary plugin(testkit::samplePluginLibrary());
    plugin.start();
    plugin.enable();
    standin::step(5);
    press({"rte", "LLSK3", "LLSK2", "clear", "RLSK6", "exec"});
    const std::vector<std::string> names = readByThePlugin();
    ASSERT_GT(names.size(), 100u);
    std::vector<Kept> sane;
    for (const std::string& name : names)
        sane.push_back(keep(name));

    // The time factor adds up what it multiplies: held at a billion, the time since the IRS aligned
    // soon passes what an int holds; and a latitude far beyond the poles makes its alignment endless.
    // The gauges, whose drawing is most of a frame's time here, draw one frame in ten.
    standin::setFramesPerDraw(10);
    for (const auto& [name, value, frames] : {std::tuple{"sim/time/sim_speed", 1e9, 80},
                                              std::tuple{"sim/flightmodel/position/latitude", 1e300, 10}}) {
        SCOPED_TRACE(name);
        const Kept kept = keep(name);
        write(name, value);
        standin::step(frames);
        restore(kept);
    }

    standin::setFramesPerDraw(1);
    // Each value in every dataref at once: whatever the plugin does with one, it meets in all the others.
    for (const double value : farOut) {
        SCOPED_TRACE(value);
        for (const std::string& name : names)
            write(name, value);
        standin::step(3);
    }
    for (const Kept& kept : sane)
        restore(kept);
    standin::step(3);

    // Each dataref alone, the others sane, so that no other value keeps the plugin from reaching it.
    standin::setFramesPerDraw(10);
    for (const Kept& kept : sane) {
        SCOPED_TRACE(kept.name);
        for (const double value : {1e30, -1e300, notANumber}) {
            write(kept.name, value);
            standin::step(1);
        }
        restore(kept);
    }

    // The plugin's frames still run.
    standin::setInt("Orlavex/simversion", 0);
    standin::step(1);
    EXPECT_EQ(standin::getInt("Orlavex/simversion"), standin::config().simulatorVersion);
    plugin.disable();
    plugin.stop();
}

} // namespace
