/*
 * Turns the panel's switches into the simulator's audio selections on each frame. The navigation
 * selector picks one of NAV 1, NAV 2, ADF 1 and ADF 2, or none while its on switch is off. The
 * approach selector may then add NAV 1 as the ILS receiver or turn the marker beacons on. The
 * radios are read, never written, for the frequencies that gate the VOR and ILS choices.
 */
#include "core/systems/AudioPanel.h"

#include "core/systems/FMCRadios.h"

namespace VorlundQ8 {

using Sablek::DataRef;
using Sablek::DataRefCore;

namespace {

constexpr auto ReadWrite = DataRefCore::ReadWrite;
constexpr bool shareIfMissing = true;

// An on switch counts as on at exactly 1; any other value is off.
constexpr int switchOn = 1;
constexpr int markerSelected = 3;

} // namespace

AudioPanel::AudioPanel(const FMCRadios& radios)
    : button167_("anim/167/button", ReadWrite, shareIfMissing),
      button67_("anim/67/button", ReadWrite, shareIfMissing),
      navigation_audio_selector_("anim/80/switch", ReadWrite, shareIfMissing),
      approach_audio_selector_("anim/81/switch", ReadWrite, shareIfMissing),
      navigation_audio_on_("anim/82/switch", ReadWrite, shareIfMissing),
      approach_audio_on_("anim/83/switch", ReadWrite, shareIfMissing),
      com1_audio_("sim/cockpit2/radios/actuators/audio_selection_com1", ReadWrite),
      com2_audio_("sim/cockpit2/radios/actuators/audio_selection_com2", ReadWrite),
      nav1_audio_("sim/cockpit2/radios/actuators/audio_selection_nav1", ReadWrite),
      nav2_audio_("sim/cockpit2/radios/actuators/audio_selection_nav2", ReadWrite),
      adf1_audio_("sim/cockpit2/radios/actuators/audio_selection_adf1", ReadWrite),
      adf2_audio_("sim/cockpit2/radios/actuators/audio_selection_adf2", ReadWrite),
      marker_audio_("sim/cockpit2/radios/actuators/audio_marker_enabled", ReadWrite), radios_(radios) {}

// The ILS selection comes second, so it turns NAV 1 audio on even when the navigation selection
// has just turned it off.
void AudioPanel::update(float) {
    selectNavigationAudio();
    selectApproachAudio();
}

void AudioPanel::hear(const DataRef<int>* receiver) {
    // All four receivers are written on every call, so an earlier choice is cleared.
    // hear(&adf1_audio_) gives NAV 1 0, NAV 2 0, ADF 1 1, ADF 2 0, and hear(nullptr) silences all
    // four. COM and marker audio are not touched.
    for (DataRef<int>* audio : {&nav1_audio_, &nav2_audio_, &adf1_audio_, &adf2_audio_})
        audio->set(audio == receiver ? 1 : 0);
}

// A VOR selection without a VOR frequency, or an unknown selector value, leaves the selection as it is.
void AudioPanel::selectNavigationAudio() {
    if (navigation_audio_on_.get() != switchOn) {
        hear(nullptr);
        return;
    }
    switch (static_cast<NavigationAudio>(navigation_audio_selector_.get())) {
    case NavigationAudio::Nav1:
        // NAV 1 is gated by the radios' VOR frequency and NAV 2 by its frequency dataref; neither
        // ADF is gated.
        if (radios_.nav1VorFrequency() > 0)
            hear(&nav1_audio_);
        break;
    case NavigationAudio::Nav2:
        if (radios_.nav2_frequency_.get() > 0)
            hear(&nav2_audio_);
        break;
    case NavigationAudio::Adf1:
        hear(&adf1_audio_);
        break;
    case NavigationAudio::Adf2:
        hear(&adf2_audio_);
        break;
    }
}

void AudioPanel::selectApproachAudio() {
    const bool on = approach_audio_on_.get() == switchOn;
    const int selector = approach_audio_selector_.get();
    // For example, on, selector 1 and an ILS frequency on NAV 1 turn NAV 1 on and the marker off.
    // Selector 1 without an ILS frequency takes the else branch, where the marker also goes off
    // because the selector is not 3. Nothing here turns NAV 1 off.
    if (on && selector >= 0 && selector < markerSelected && radios_.nav1IlsFrequency() > 0) {
        nav1_audio_.set(1);
        marker_audio_.set(0);
    } else {
        marker_audio_.set(on && selector == markerSelected ? 1 : 0);
    }
}

} // namespace VorlundQ8
