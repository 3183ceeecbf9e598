// EfisControlPanel: the captain's EFIS control panel of the aircraft model: the ND mode and range
// selectors, the eight layer buttons, the two VOR/ADF pointer switches. It turns each button press
// into a toggle, hands range and map mode to the simulator's EFIS, and switches the simulator's
// weather and traffic displays by the ND mode. Not a SysBase: the FMS resets it with init and
// updates it every frame.
#pragma once

#include "util/DataRef.h"

#include <array>

namespace VorlundQ8 {

enum class NdMode : int { Approach = 0, Vor = 1, Map = 2, Plan = 3 };

enum class PointerSource : int { Adf = 0, Off = 1, Vor = 2 };

class EfisControlPanel {
public:
    // Binds the datarefs (the aircraft's switches are created when the model lacks them); buttons
    // already pressed now are no press.
    EfisControlPanel();

    // MAP mode.
    void init();
    void update(float elapsedSeconds);

    // The selector's mode, PLN for any value beyond MAP.
    NdMode displayMode() const;
    // 20 to 640 NM for selector positions 1 to 6, 10 NM for any other value.
    double rangeNm() const;
    // A pointer switch's value: -1 ADF, 1 VOR, anything else off.
    static PointerSource pointerSource(int switchValue);

    Sablek::DataRef<int> mode_selector_;
    Sablek::DataRef<int> range_selector_;
    Sablek::DataRef<int> ctr_button_;
    Sablek::DataRef<int> tfc_button_;
    Sablek::DataRef<int> left_pointer_switch_;
    Sablek::DataRef<int> right_pointer_switch_;
    Sablek::DataRef<int> arpt_button_;
    Sablek::DataRef<int> sta_button_;
    Sablek::DataRef<int> wpt_button_;
    Sablek::DataRef<int> wxr_button_;
    Sablek::DataRef<int> pos_button_;
    Sablek::DataRef<int> data_button_;
    Sablek::DataRef<int> sim_map_range_;
    Sablek::DataRef<int> sim_map_mode_;
    Sablek::DataRef<int> sim_weather_on_;
    Sablek::DataRef<int> sim_traffic_on_;
    // 2 shows "TA ONLY" on the ND, any other value "TCAS OFF".
    Sablek::DataRef<int> transponder_mode_;
    // The ND layers: centred rose, traffic, airports, stations, waypoints, weather, position-source
    // overlay, route data.
    bool ctr_ = false;
    bool tfc_ = false;
    bool arpt_ = false;
    bool sta_ = false;
    bool wpt_ = false;
    bool wxr_ = false;
    bool pos_ = false;
    bool data_ = false;

private:
    struct Button {
        Sablek::DataRef<int>& dataRef;
        bool& toggle;
    };
    // The buttons in the order the update polls them.
    std::array<Button, 8> buttons();
    // Weather and traffic show in MAP and in expanded APP and VOR, never centred APP or VOR, never PLN.
    bool showsWeatherAndTraffic() const;
};

} // namespace VorlundQ8
