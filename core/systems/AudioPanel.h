// AudioPanel: the navigation audio of the aircraft's audio control panel. One selector with its on
// switch picks the navigation receiver that is heard (NAV 1, NAV 2, ADF 1, ADF 2); a second selector
// with its own on switch adds the ILS audio of NAV 1 or the marker beacons. A VOR or ILS receiver is
// only selected while the radios hold a suitable frequency.
#pragma once

#include "core/SysBase.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class FMCRadios;

enum class NavigationAudio : int { Nav1 = 0, Nav2 = 1, Adf1 = 2, Adf2 = 3 };

class AudioPanel : public SysBase {
public:
    // Binds the datarefs; the aircraft's switches are created when the model lacks them. The radios say
    // which receivers hold a frequency that may be heard.
    explicit AudioPanel(const FMCRadios& radios);

    void init() override {}
    void update(float elapsedSeconds) override;
    void startRunning() override {}

    Sablek::DataRef<int> button167_;
    Sablek::DataRef<int> button67_;
    // 0 NAV 1, 1 NAV 2, 2 ADF 1, 3 ADF 2.
    Sablek::DataRef<int> navigation_audio_selector_;
    // 0 to 2 ILS (NAV 1), 3 marker beacons.
    Sablek::DataRef<int> approach_audio_selector_;
    Sablek::DataRef<int> navigation_audio_on_;
    Sablek::DataRef<int> approach_audio_on_;
    Sablek::DataRef<int> com1_audio_;
    Sablek::DataRef<int> com2_audio_;
    Sablek::DataRef<int> nav1_audio_;
    Sablek::DataRef<int> nav2_audio_;
    Sablek::DataRef<int> adf1_audio_;
    Sablek::DataRef<int> adf2_audio_;
    Sablek::DataRef<int> marker_audio_;

private:
    const FMCRadios& radios_;

    void selectNavigationAudio();
    void selectApproachAudio();
    // Exactly the one receiver heard, or none.
    void hear(const Sablek::DataRef<int>* receiver);
};

} // namespace VorlundQ8
