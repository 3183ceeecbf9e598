// The EFIS control panel as the FMS drives it: the cockpit moves its switches, frames run.
#include "tests/core/FmsFixture.h"

#include "util/DataRef.h"

using namespace VorlundQ8;

namespace {

// Pairs a cockpit button dataref with a pointer to the panel's bool member it toggles, so any
// layer can be read or set through panel().*toggle.
struct ButtonCase {
    const char* dataRef;
    bool EfisControlPanel::*toggle;
};

// In the order the update polls them.
const ButtonCase buttons[] = {
    {"anim/171/button", &EfisControlPanel::ctr_}, {"anim/172/button", &EfisControlPanel::tfc_},
    {"anim/8/button", &EfisControlPanel::arpt_},  {"anim/6/button", &EfisControlPanel::sta_},
    {"anim/7/button", &EfisControlPanel::wpt_},   {"anim/5/button", &EfisControlPanel::wxr_},
    {"anim/10/button", &EfisControlPanel::pos_},  {"anim/9/button", &EfisControlPanel::data_},
};

class EfisControlPanelTest : public coretest::FmsTest {
protected:
    // The panel belongs to the FMS, so build() must run before any helper that calls this.
    EfisControlPanel& panel() { return fms_->efis_panel_; }
    // Reads the flags in the order of buttons, so the result compares index by index with an
    // expected vector.
    std::vector<bool> toggles() {
        std::vector<bool> values;
        for (const ButtonCase& button : buttons)
            values.push_back(panel().*button.toggle);
        return values;
    }
    // The cockpit's button changes value once, as a click on it does.
    void press(const char* dataRef) {
        // Sends 0 to 1 and any other value to 0, then runs one frame so the update sees exactly
        // one change.
        standin::setInt(dataRef, standin::getInt(dataRef) == 0 ? 1 : 0);
        frames(1);
    }
    // Presses only when the flag differs from the wanted state, because a press toggles. The
    // assertion then stops the test if the press did not land.
    void setLayer(const char* dataRef, bool EfisControlPanel::*toggle, bool on) {
        if (panel().*toggle != on)
            press(dataRef);
        ASSERT_EQ(panel().*toggle, on) << dataRef;
    }
};

TEST_F(EfisControlPanelTest, EachChangeOfAButtonToggleItsLayerAlone) {
    build();
    // Each button is put back to 0 at the end of its turn, so every turn starts with all flags
    // false.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        std::vector<bool> expected(std::size(buttons), false);
        standin::setInt(buttons[i].dataRef, 1);
        frames(1);
        expected[i] = true;
        EXPECT_EQ(toggles(), expected) << buttons[i].dataRef << " pressed";
        // Two more frames with the button still at 1 must not toggle again: only a change of value
        // counts.
        frames(2);
        EXPECT_EQ(toggles(), expected) << buttons[i].dataRef << " held";
        // Letting the button go is another change, so one press and release toggles twice.
        standin::setInt(buttons[i].dataRef, 0);
        frames(1);
        expected[i] = false;
        EXPECT_EQ(toggles(), expected) << buttons[i].dataRef << " released";
    }
}

// The aircraft model publishes its buttons before the FMS is built; one already down is no press.
TEST_F(EfisControlPanelTest, AButtonDownAtConstructionIsNoPress) {
    std::vector<Sablek::DataRef<int>> model;
    for (const ButtonCase& button : buttons) {
        // Each dataref is set to 1 before build(), so the FMS finds every button already down.
        model.emplace_back(button.dataRef, Sablek::DataRefCore::ReadWrite, true);
        model.back().set(1);
    }
    build();
    // After three frames all flags are still false: the value found at construction counts as the
    // start, not as a press.
    frames(3);
    EXPECT_EQ(toggles(), std::vector<bool>(std::size(buttons), false));
    // Index 5 is anim/5/button, so releasing it is a change and toggles wxr_.
    model[5].set(0);
    frames(1);
    EXPECT_TRUE(panel().wxr_);
    // Destroys the FMS while the model's datarefs still exist, rather than after them at fixture
    // teardown.
    fms_.reset();
}

TEST_F(EfisControlPanelTest, InitSelectsMapAndTheModeDecodes) {
    build();
    standin::setInt("anim/64/switch", 0);
    fms_->init();
    EXPECT_EQ(standin::getInt("anim/64/switch"), 2);
    // Selectors 0 to 3 decode to themselves; out-of-range values such as 4 or -1 decode to 3.
    const struct { int selector, mode; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {-1, 3}};
    for (const auto& c : cases) {
        standin::setInt("anim/64/switch", c.selector);
        // displayMode is read straight after the write with no frame, so it decodes the selector
        // on each call.
        EXPECT_EQ(static_cast<int>(panel().displayMode()), c.mode) << c.selector;
    }
}

// The simulator gets the raw selector, the ND the range in miles.
TEST_F(EfisControlPanelTest, RangeSelector) {
    build();
    const struct {
        int selector;
        double rangeNm;
    } cases[] = {{0, 10}, {1, 20}, {2, 40}, {3, 80}, {4, 160}, {5, 320}, {6, 640}, {7, 10}, {-1, 10}};
    for (const auto& c : cases) {
        standin::setInt("anim/65/switch", c.selector);
        frames(1);
        EXPECT_EQ(panel().rangeNm(), c.rangeNm) << c.selector;
        EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/map_range"), c.selector);
    }
}

TEST_F(EfisControlPanelTest, PointerSwitches) {
    const struct {
        int value;
        PointerSource source;
    } cases[] = {{-1, PointerSource::Adf},
                 {0, PointerSource::Off},
                 {1, PointerSource::Vor},
                 {2, PointerSource::Off},
                 {-2, PointerSource::Off}};
    // pointerSource is static and needs no build: -1 gives ADF, 1 gives VOR, and every other value
    // gives Off.
    for (const auto& c : cases)
        EXPECT_EQ(EfisControlPanel::pointerSource(c.value), c.source) << c.value;
}

// Weather and traffic show in MAP, and in APP and VOR only while not centred; never in PLN.
TEST_F(EfisControlPanelTest, WeatherAndTrafficByModeAndCentring) {
    build();
    const struct {
        int mode;
        bool centred, shown;
    } cases[] = {{2, false, true},  {2, true, true},   {0, false, true},  {0, true, false},
                 {1, false, true},  {1, true, false},  {3, false, false}, {3, true, false},
                 {4, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        standin::setInt("anim/64/switch", c.mode);
        setLayer("anim/171/button", &EfisControlPanel::ctr_, c.centred);
        for (bool layerOn : {true, false}) {
            setLayer("anim/5/button", &EfisControlPanel::wxr_, layerOn);
            setLayer("anim/172/button", &EfisControlPanel::tfc_, layerOn);
            frames(1);
            const int expected = layerOn && c.shown ? 1 : 0;
            EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_weather_on"), expected)
                << "mode " << c.mode << " centred " << c.centred << " layer " << layerOn;
            EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_tcas_on"), expected)
                << "mode " << c.mode << " centred " << c.centred << " layer " << layerOn;
            // map_mode depends only on centring, 5 when centred and 2 otherwise, whatever the
            // display mode.
            EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/map_mode"), c.centred ? 5 : 2);
        }
    }
}

// Weather alone, traffic alone: each follows its own layer.
TEST_F(EfisControlPanelTest, WeatherAndTrafficFollowTheirOwnLayers) {
    build();
    standin::setInt("anim/64/switch", 2);
    setLayer("anim/5/button", &EfisControlPanel::wxr_, true);
    frames(1);
    EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_weather_on"), 1);
    EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_tcas_on"), 0);
    setLayer("anim/5/button", &EfisControlPanel::wxr_, false);
    setLayer("anim/172/button", &EfisControlPanel::tfc_, true);
    // No extra frame is needed: the press inside setLayer ran the frame that wrote both outputs.
    EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_weather_on"), 0);
    EXPECT_EQ(standin::getInt("sim/cockpit2/EFIS/EFIS_tcas_on"), 1);
}

} // namespace
