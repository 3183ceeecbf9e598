/*
 * Polls the EFIS panel's datarefs every frame. Each change of a button's value flips one layer
 * flag, the range selector's position goes to the simulator unchanged, and the centred flag picks
 * the simulator's map mode. The simulator's weather and traffic are switched on only while their
 * flag is set and the selected ND mode shows them. The constructor and update walk the same eight
 * button-and-flag pairs from buttons(), so seeding the buttons' last values at construction keeps
 * the first update from counting a press.
 */
#include "core/systems/EfisControlPanel.h"

namespace VorlundQ8 {

using Sablek::DataRef;
using Sablek::DataRefCore;

namespace {

constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;
constexpr bool shareIfMissing = true;

// The values update writes to the simulator's map mode: the first while ctr_ is set, the second
// otherwise.
constexpr int centredMapMode = 5;
constexpr int expandedMapMode = 2;
// Indexed by selector position. rangeNm reads only indices 1 to 6, so selector 3 gives 80 NM,
// while selector 0 or 7 gives defaultRangeNm.
constexpr double rangeBySelectorNm[] = {10, 20, 40, 80, 160, 320, 640};
constexpr double defaultRangeNm = 10;

// Any change of a cockpit button's value, in either direction, is one press.
bool takePress(DataRef<int>& button) {
    // changed() compares against last_value_. Storing the current value afterwards takes each
    // change exactly once, so a button held down toggles its flag once and not every frame.
    if (!button.changed())
        return false;
    button.last_value_ = button.get();
    return true;
}

} // namespace

EfisControlPanel::EfisControlPanel()
    : mode_selector_("anim/64/switch", ReadWrite, shareIfMissing),
      range_selector_("anim/65/switch", ReadOnly, shareIfMissing),
      ctr_button_("anim/171/button", ReadOnly, shareIfMissing),
      tfc_button_("anim/172/button", ReadOnly, shareIfMissing),
      left_pointer_switch_("anim/31/switch", ReadOnly, shareIfMissing),
      right_pointer_switch_("anim/32/switch", ReadOnly, shareIfMissing),
      arpt_button_("anim/8/button", ReadOnly, shareIfMissing),
      sta_button_("anim/6/button", ReadOnly, shareIfMissing),
      wpt_button_("anim/7/button", ReadOnly, shareIfMissing),
      wxr_button_("anim/5/button", ReadOnly, shareIfMissing),
      pos_button_("anim/10/button", ReadOnly, shareIfMissing),
      data_button_("anim/9/button", ReadOnly, shareIfMissing),
      sim_map_range_("sim/cockpit2/EFIS/map_range", ReadWrite),
      sim_map_mode_("sim/cockpit2/EFIS/map_mode", ReadWrite),
      sim_weather_on_("sim/cockpit2/EFIS/EFIS_weather_on", ReadWrite),
      sim_traffic_on_("sim/cockpit2/EFIS/EFIS_tcas_on", ReadWrite),
      transponder_mode_("sim/cockpit/radios/transponder_mode", ReadOnly) {
    for (Button& button : buttons())
        button.dataRef.last_value_ = button.dataRef.get();
}

std::array<EfisControlPanel::Button, 8> EfisControlPanel::buttons() {
    // The pairs refer to this object's own members. They are built afresh for each loop and never
    // kept.
    return {{{ctr_button_, ctr_},
             {tfc_button_, tfc_},
             {arpt_button_, arpt_},
             {sta_button_, sta_},
             {wpt_button_, wpt_},
             {wxr_button_, wxr_},
             {pos_button_, pos_},
             {data_button_, data_}}};
}

void EfisControlPanel::init() {
    // Only the mode selector is reset. The layer flags keep whatever they held.
    mode_selector_.set(static_cast<int>(NdMode::Map));
}

void EfisControlPanel::update(float) {
    for (Button& button : buttons())
        if (takePress(button.dataRef))
            button.toggle = !button.toggle;
    // The raw selector position is written, not the nautical miles rangeNm derives from it.
    sim_map_range_.set(range_selector_.get());
    sim_map_mode_.set(ctr_ ? centredMapMode : expandedMapMode);
    // Each layer needs both its flag and a mode that shows it. For example, with wxr_ set in PLN
    // mode, the simulator's weather is switched off.
    const bool shown = showsWeatherAndTraffic();
    sim_weather_on_.set(wxr_ && shown ? 1 : 0);
    sim_traffic_on_.set(tfc_ && shown ? 1 : 0);
}

bool EfisControlPanel::showsWeatherAndTraffic() const {
    const int mode = mode_selector_.get();
    if (mode == static_cast<int>(NdMode::Map))
        return true;
    // APP and VOR show the layers only with the rose expanded. Any other selector value, PLN
    // included, shows neither.
    return !ctr_ && (mode == static_cast<int>(NdMode::Approach) || mode == static_cast<int>(NdMode::Vor));
}

NdMode EfisControlPanel::displayMode() const {
    const int mode = mode_selector_.get();
    // Values 0 to 2 map straight onto the enum. A value of 3, a negative value or a larger one all
    // give Plan.
    return mode >= static_cast<int>(NdMode::Approach) && mode <= static_cast<int>(NdMode::Map)
               ? static_cast<NdMode>(mode)
               : NdMode::Plan;
}

double EfisControlPanel::rangeNm() const {
    const int selector = range_selector_.get();
    return selector >= 1 && selector <= 6 ? rangeBySelectorNm[selector] : defaultRangeNm;
}

PointerSource EfisControlPanel::pointerSource(int switchValue) {
    if (switchValue == -1)
        return PointerSource::Adf;
    if (switchValue == 1)
        return PointerSource::Vor;
    return PointerSource::Off;
}

} // namespace VorlundQ8
