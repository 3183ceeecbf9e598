// The audio panel on an FMS's radios: the cockpit sets the selectors and switches and tunes NAV 1
// and NAV 2, then the panel updates as the per-frame flight loop would.
#include "core/systems/AudioPanel.h"
#include "tests/core/FmsFixture.h"

#include <array>

using namespace VorlundQ8;

namespace {

const char* const audioSelections[] = {"sim/cockpit2/radios/actuators/audio_selection_nav1",
                                       "sim/cockpit2/radios/actuators/audio_selection_nav2",
                                       "sim/cockpit2/radios/actuators/audio_selection_adf1",
                                       "sim/cockpit2/radios/actuators/audio_selection_adf2",
                                       "sim/cockpit2/radios/actuators/audio_marker_enabled"};

// NAV 1, NAV 2, ADF 1, ADF 2, marker.
using Selection = std::array<int, 5>;
// What the selections were before the update, so that "left as they are" shows.
const Selection before = {0, 1, 0, 1, 1};

constexpr int vor = 11680; // 116.80 MHz
constexpr int ils = 11010; // 110.10 MHz
constexpr int none = 0;

class AudioPanelTest : public coretest::FmsTest {};

TEST_F(AudioPanelTest, SelectorsAndSwitches) {
    build();
    AudioPanel panel(fms_->radios_);
    const struct {
        int navigationOn, navigationSelector, approachOn, approachSelector, nav1, nav2;
        Selection expected;
    } cases[] = {
        // Navigation audio off: no receiver, whatever the selector.
        {0, 0, 0, 0, vor, vor, {0, 0, 0, 0, 0}},
        {0, 2, 0, 0, vor, vor, {0, 0, 0, 0, 0}},
        {2, 3, 0, 0, vor, vor, {0, 0, 0, 0, 0}},
        // One receiver by the selector.
        {1, 0, 0, 0, vor, vor, {1, 0, 0, 0, 0}},
        {1, 1, 0, 0, vor, vor, {0, 1, 0, 0, 0}},
        {1, 2, 0, 0, vor, vor, {0, 0, 1, 0, 0}},
        {1, 3, 0, 0, none, none, {0, 0, 0, 1, 0}},
        // NAV 1 without a VOR, NAV 2 without a frequency, an unknown selector: left as they are.
        {1, 0, 0, 0, ils, vor, {0, 1, 0, 1, 0}},
        {1, 0, 0, 0, none, vor, {0, 1, 0, 1, 0}},
        {1, 1, 0, 0, vor, none, {0, 1, 0, 1, 0}},
        {1, 4, 0, 0, vor, vor, {0, 1, 0, 1, 0}},
        // ILS audio adds NAV 1, even just after the navigation selection turned it off.
        {1, 0, 1, 0, ils, vor, {1, 1, 0, 1, 0}},
        {1, 2, 1, 2, ils, vor, {1, 0, 1, 0, 0}},
        {0, 0, 1, 1, ils, vor, {1, 0, 0, 0, 0}},
        {1, 2, 1, 1, vor, vor, {0, 0, 1, 0, 0}},
        {1, 2, 0, 1, ils, vor, {0, 0, 1, 0, 0}},
        // Marker beacons only while the approach audio is on.
        {1, 2, 1, 3, ils, vor, {0, 0, 1, 0, 1}},
        {1, 2, 0, 3, ils, vor, {0, 0, 1, 0, 0}},
        {1, 2, 2, 3, ils, vor, {0, 0, 1, 0, 0}},
        {1, 2, 1, 4, ils, vor, {0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < before.size(); ++i)
            standin::setInt(audioSelections[i], before[i]);
        standin::setInt("anim/82/switch", c.navigationOn);
        standin::setInt("anim/80/switch", c.navigationSelector);
        standin::setInt("anim/83/switch", c.approachOn);
        standin::setInt("anim/81/switch", c.approachSelector);
        standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", c.nav1);
        standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", c.nav2);
        panel.update(0.1f);
        Selection actual;
        for (size_t i = 0; i < actual.size(); ++i)
            actual[i] = standin::getInt(audioSelections[i]);
        EXPECT_EQ(actual, c.expected)
            << "navigation " << c.navigationOn << "/" << c.navigationSelector << " approach " << c.approachOn
            << "/" << c.approachSelector << " NAV 1 " << c.nav1 << " NAV 2 " << c.nav2;
    }
}

} // namespace
