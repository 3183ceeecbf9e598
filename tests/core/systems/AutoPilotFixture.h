// An FMS whose autopilot the cockpit flies: MCP buttons pressed as changes of their datarefs, the
// aircraft's state set as the simulator would show it, and the simulator's autopilot state answering
// the plugin's writes when the next frame begins.
#pragma once

#include "core/systems/AutoPilot.h"
#include "tests/core/FmsFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace autopilottest {

constexpr const char* autopilotState = "sim/cockpit/autopilot/autopilot_state";
constexpr const char* flightDirectorMode = "sim/cockpit2/autopilot/flight_director_mode";
constexpr const char* hsiSource = "sim/cockpit2/radios/actuators/HSI_source_select_pilot";
constexpr const char* localizerDeviation = "sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot";
constexpr const char* radioAltitude = "sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot";
constexpr const char* sampleNavaids = ORLAVEX_SOURCE_DIR "/resources/navdata/Navaids.txt";

// Armed roll, engaged roll, armed pitch and engaged pitch mode codes.
struct Modes {
    int rollArmed, rollEngaged, pitchArmed, pitchEngaged;
    bool operator==(const Modes& other) const {
        return std::tie(rollArmed, rollEngaged, pitchArmed, pitchEngaged) ==
               std::tie(other.rollArmed, other.rollEngaged, other.pitchArmed, other.pitchEngaged);
    }
};
inline std::ostream& operator<<(std::ostream& out, const Modes& modes) {
    return out << "roll " << modes.rollArmed << "/" << modes.rollEngaged << " pitch " << modes.pitchArmed
               << "/" << modes.pitchEngaged;
}

// On an FMS fixture (coretest::FmsTest or one derived from it).
template <class FmsFixture> class AutoPilotTestOn : public FmsFixture {
protected:
    using FmsFixture::fms_;
    using FmsFixture::simulatorFrames;
    VorlundQ8::AutoPilot& autopilot() { return fms_->autopilot_; }

    // Built, initialised and past the start-up hold.
    void start() {
        this->build();
        fms_->init();
        simulatorFrames(8);
    }
    // The cockpit changes the button's value once; a frame (with the simulator's part first) follows.
    void press(const char* button, bool simulatorFrame = true) {
        standin::setInt(button, standin::getInt(button) == 0 ? 1 : 0);
        if (simulatorFrame)
            simulatorFrames(1);
        else
            fms_->update(0.25f);
    }
    // In the air at this height above the sample airport, wings level, 250 kt.
    static void flyAt(float radioAltitudeFt, float groundSpeedKt = 250.0f) {
        standin::setInt("sim/flightmodel/failures/onground_any", 0);
        standin::setFloat(radioAltitude, radioAltitudeFt);
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", radioAltitudeFt + 433.0f);
        standin::setFloat("sim/flightmodel/position/indicated_airspeed", 250.0f);
        standin::setFloat("sim/flightmodel/position/groundspeed", groundSpeedKt / 1.9438445f);
        standin::setFloat("sim/flightmodel/position/true_airspeed", groundSpeedKt / 1.9438445f);
        standin::setFloat("sim/flightmodel/position/phi", 0.0f);
    }
    // KSEA's ILS 16C (ISZI, 111.70) on NAV 1, received from the simulator's navaid table.
    void tuneIls() {
        standin::loadNavaids(sampleNavaids);
        fms_->radios_.nav1_mode_ = VorlundQ8::TuningMode::Manual;
        standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11170);
        simulatorFrames(1);
        ASSERT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type").at(0), 4);
    }
    // The same ILS received, with the test playing the receiver: the simulator's navaid table stays
    // empty, so that the localizer's needle stays where the test puts it.
    void playIlsReceiver() {
        fms_->radios_.nav1_mode_ = VorlundQ8::TuningMode::Manual;
        standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11170);
        standin::setIntArray("sim/cockpit/radios/nav_type", {4, 0, 0, 0, 0, 0});
        simulatorFrames(1);
        ASSERT_TRUE(fms_->radios_.nav1ReceivesIls());
    }
    // Flight director on, autopilot engaged, autothrottle armed.
    void engageAutopilotWithAutothrottle() {
        standin::setInt("anim/33/switch", 0);
        standin::setInt("anim/34/switch", 0);
        simulatorFrames(1);
        press("anim/13/button");
        ASSERT_EQ(standin::getInt(flightDirectorMode), 2);
        ASSERT_TRUE(autopilot().isAutothrottleArmed());
    }
    // The simulator's autopilot engages a function by itself (a capture), dropping others.
    static void simulatorEngages(int function, int dropped) {
        standin::setInt(autopilotState, (standin::getInt(autopilotState) & ~dropped) | function);
    }
    static int functions() { return standin::getInt(autopilotState); }
    static int warnings() { return standin::getInt("Orlavex/ap/warn_flags"); }
    static Modes modes() {
        return {
            standin::getInt("Orlavex/ap/roll_mode_armed"), standin::getInt("Orlavex/ap/roll_mode_engaged"),
            standin::getInt("Orlavex/ap/pitch_mode_armed"), standin::getInt("Orlavex/ap/pitch_mode_engaged")};
    }
};

using AutoPilotTest = AutoPilotTestOn<coretest::FmsTest>;

} // namespace autopilottest
