// The autopilot's mode logic frame by frame through the stand-in: the cockpit presses the MCP's
// buttons (a change of a button's value), the test plays the simulator's autopilot where it engages
// a function by itself (course and glideslope captures, altitude capture), and the simulator answers
// the plugin's writes of its autopilot state when the next frame begins.
#include "tests/core/systems/AutoPilotFixture.h"

using namespace VorlundQ8;

namespace {

using namespace autopilottest;

// The start-up hold: whatever the switches say, the flight director stays off for eight updates.
TEST_F(AutoPilotTest, FlightDirectorIsHeldOffForTheFirstEightUpdates) {
    build();
    fms_->init();
    flyAt(3000.0f);
    standin::setInt("anim/34/switch", 0);
    for (int update = 0; update < 8; ++update) {
        press("anim/13/button");
        EXPECT_EQ(standin::getInt(flightDirectorMode), 0) << "update " << update;
    }
    EXPECT_FALSE(autopilot().autopilotWasEngaged());
    press("anim/13/button");
    EXPECT_EQ(standin::getInt(flightDirectorMode), 2);
    EXPECT_TRUE(autopilot().autopilotWasEngaged());
    EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), 1);
}

// With the flight director off the mode buttons change no mode, write no function and post nothing;
// once it is on, the same buttons act.
TEST_F(AutoPilotTest, ModeButtonsNeedTheFlightDirector) {
    start();
    flyAt(3000.0f);
    tuneIls();
    const char* const buttons[] = {"anim/22/button", "anim/173/button", "anim/24/button",
                                   "anim/25/button", "anim/18/button",  "anim/26/button",
                                   "anim/27/button", "anim/16/button",  "anim/17/button"};
    for (const char* button : buttons) {
        press(button);
        simulatorFrames(1);
        EXPECT_EQ(modes(), (Modes{-1, -1, -1, -1})) << button;
        EXPECT_EQ(functions(), 0) << button;
        EXPECT_EQ(fms_->page_manager_.currentMessage(), "") << button;
    }
    standin::setInt("anim/34/switch", 0);
    simulatorFrames(2);
    EXPECT_EQ(standin::getInt("anim/36/switch"), 0) << "the other switch follows";
    EXPECT_EQ(standin::getInt(flightDirectorMode), 1);
    EXPECT_EQ(standin::getInt("Orlavex/ap/fd_visible"), 1);
    EXPECT_EQ(modes(), (Modes{-1, 0, -1, 2})) << "HDG HOLD and V/S in the air";
    EXPECT_EQ(functions(), HeadingBit | VerticalSpeedBit);

    const struct {
        const char* button;
        Modes modes;
        int functions;
        const char* message;
    } cases[] = {
        {"anim/18/button", {-1, 0, -1, 8}, LevelChangeBit, ""},
        {"anim/25/button", {-1, 0, -1, 1}, LevelChangeBit | AltitudeHoldBit, ""},
        {"anim/173/button", {-1, 1, -1, 1}, LevelChangeBit | AltitudeHoldBit, ""},
        {"anim/16/button", {-1, 1, -1, 1}, LevelChangeBit | AltitudeHoldBit, "NO ACTIVE ROUTE"},
        {"anim/17/button", {-1, 1, -1, 1}, LevelChangeBit | AltitudeHoldBit, "PERF/VNAV UNAVAILABLE"},
        {"anim/26/button",
         {3, 1, -1, 1},
         LevelChangeBit | AltitudeHoldBit | NavigationArmedBit,
         "PERF/VNAV UNAVAILABLE"},
    };
    // The stand-in toggles bits and nothing more: the functions of the other axis stay as they were.
    const int kept = HeadingBit | VerticalSpeedBit;
    for (const auto& c : cases) {
        press(c.button);
        simulatorFrames(1);
        EXPECT_EQ(modes(), c.modes) << c.button;
        EXPECT_EQ(functions(), kept | c.functions) << c.button;
        EXPECT_EQ(fms_->page_manager_.currentMessage(), c.message) << c.button;
    }
    // Off with the autopilot disengaged: every mode goes.
    standin::setInt("anim/36/switch", 1);
    simulatorFrames(1);
    EXPECT_EQ(standin::getInt("anim/34/switch"), 1);
    EXPECT_EQ(standin::getInt(flightDirectorMode), 0);
    EXPECT_EQ(modes(), (Modes{-1, -1, -1, -1}));
    EXPECT_EQ(standin::getInt("Orlavex/ap/fd_visible"), 0);
}

// Engaging, disconnecting and the watcher of the disconnect: the warning stays until a second press of
// the disconnect button or a re-engagement; the disengage switch drops the autopilot with 0x26.
TEST_F(AutoPilotTest, EngageDisconnectAndTheDisconnectWatcher) {
    start();
    flyAt(3000.0f);
    standin::setFloat("sim/flightmodel/position/vh_ind_fpm", 1234.0f);
    standin::setFloat("Orlavex/fms/mag_hdg", 371.0f); // the IRS, off here, publishes it after the autopilot
    press("anim/13/button");
    EXPECT_EQ(standin::getInt(flightDirectorMode), 2);
    EXPECT_EQ(modes(), (Modes{-1, 0, -1, 2}));
    EXPECT_EQ(standin::getFloat("Orlavex/ap/vs_act"), 1200.0f);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/vvi_dial_fpm"), 1200.0f);
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot"), 11.0f, 1e-3);
    EXPECT_EQ(standin::getFloat("lamps/251"), 1.0f);
    EXPECT_EQ(standin::getFloat("lamps/262"), 1.0f);
    EXPECT_EQ(standin::getFloat("lamps/257"), 1.0f) << "HDG HOLD";
    EXPECT_EQ(standin::getFloat("lamps/258"), 1.0f) << "V/S";
    simulatorFrames(1);
    EXPECT_EQ(functions(), HeadingBit | VerticalSpeedBit);
    EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), 1);
    press("anim/28/button");
    EXPECT_EQ(modes(), (Modes{-1, 0, -1, 2})) << "engaged already";

    press("anim/176/button");
    EXPECT_EQ(standin::getInt(flightDirectorMode), 1);
    EXPECT_EQ(warnings(), AutopilotDisconnectWarning);
    EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), 0);
    simulatorFrames(3);
    EXPECT_EQ(warnings(), AutopilotDisconnectWarning) << "until acknowledged";
    press("anim/176/button");
    EXPECT_EQ(warnings(), 0);

    press("anim/176/button"); // another disconnect warning, cleared by engaging again
    EXPECT_EQ(warnings(), 0);
    press("anim/13/button");
    press("anim/176/button");
    EXPECT_EQ(warnings(), AutopilotDisconnectWarning);
    press("anim/13/button");
    simulatorFrames(1);
    EXPECT_EQ(warnings(), 0);

    standin::setInt("anim/74/switch", 1);
    simulatorFrames(1);
    EXPECT_EQ(warnings(), 0x26);
    EXPECT_EQ(standin::getInt(flightDirectorMode), 1);
    standin::setInt("anim/74/switch", 0);

    // From the flight director off at more than 5 degrees of bank: attitude hold at that bank.
    standin::setInt("anim/34/switch", 0);
    simulatorFrames(1);
    standin::setInt("anim/34/switch", 1);
    simulatorFrames(1);
    ASSERT_EQ(standin::getInt(flightDirectorMode), 0);
    standin::setFloat("sim/flightmodel/position/phi", -12.0f);
    press("anim/13/button");
    EXPECT_EQ(modes(), (Modes{-1, 8, -1, 2}));
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/sync_hold_roll_deg"), -12.0f);
    simulatorFrames(1);
    EXPECT_EQ(functions() & WingLevellerBit, WingLevellerBit);
}

// The full approach on KSEA's ILS 16C: APP arms LOC and G/S; LOC captures within 2.4 dots once the
// simulator's navigation function engages, G/S when its glideslope does; LAND 3 at 1500 ft, FLARE at
// 50 ft, IDLE below 30 ft, ROLLOUT below 2 ft with the autothrottle disconnected and disarmed.
TEST_F(AutoPilotTest, FliesTheIlsApproachToTheRollout) {
    start();
    flyAt(2500.0f);
    playIlsReceiver();
    engageAutopilotWithAutothrottle();
    standin::setFloat(localizerDeviation, 3.0f);
    press("anim/27/button");
    EXPECT_EQ(modes(), (Modes{3, 0, 6, 2}));
    EXPECT_EQ(standin::getFloat("lamps/261"), 1.0f) << "APP";
    EXPECT_EQ(standin::getFloat("lamps/260"), 0.0f) << "LOC";
    simulatorFrames(1);
    EXPECT_EQ(functions() & (NavigationArmedBit | GlideslopeArmedBit),
              NavigationArmedBit | GlideslopeArmedBit);
    EXPECT_EQ(standin::getInt(hsiSource), 2) << "the needle is beyond 2.4 dots";

    standin::setFloat(localizerDeviation, -2.3f);
    simulatorFrames(1);
    EXPECT_EQ(standin::getInt(hsiSource), 0);
    EXPECT_EQ(modes(), (Modes{3, 0, 6, 2})) << "armed until the simulator captures";
    simulatorEngages(NavigationEngagedBit, NavigationArmedBit | HeadingBit);
    simulatorFrames(1);
    EXPECT_EQ(modes(), (Modes{-1, 3, 6, 2}));
    simulatorEngages(GlideslopeEngagedBit, GlideslopeArmedBit | VerticalSpeedBit);
    simulatorFrames(1);
    EXPECT_EQ(modes(), (Modes{-1, 3, -1, 6}));
    EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), 1);

    const struct {
        float radioAltitudeFt;
        Modes modes;
        int status;
        int autothrottle;
    } descent[] = {
        {1600.0f, {-1, 3, -1, 6}, 1, -1}, {1500.0f, {4, 3, 7, 6}, 3, -1}, {51.0f, {4, 3, 7, 6}, 3, -1},
        {50.0f, {4, 3, -1, 7}, 3, -1},    {29.0f, {4, 3, -1, 7}, 3, 3},   {2.5f, {4, 3, -1, 7}, 3, 3},
        {1.9f, {-1, 4, -1, 7}, 3, -1},
    };
    for (const auto& at : descent) {
        standin::setFloat(radioAltitude, at.radioAltitudeFt);
        simulatorFrames(1);
        EXPECT_EQ(modes(), at.modes) << at.radioAltitudeFt << " ft";
        EXPECT_EQ(standin::getInt("Orlavex/ap/ap_mode"), at.status) << at.radioAltitudeFt << " ft";
        EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), at.autothrottle) << at.radioAltitudeFt << " ft";
    }
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/vvi_dial_fpm"), 0.0f) << "the flare levels off";
    EXPECT_EQ(standin::getFloat("sim/cockpit2/autopilot/sync_hold_pitch_deg"), -1.0f);
    EXPECT_EQ(standin::getInt("anim/33/switch"), 1) << "A/T disarmed";
    EXPECT_FALSE(autopilot().isAutothrottleArmed());
    simulatorFrames(2);
    EXPECT_EQ(functions() & (PitchSyncBit | AutothrottleBit), PitchSyncBit);
    EXPECT_EQ(standin::getInt("Orlavex/ap/at_mode"), -1);
    EXPECT_EQ(standin::getFloat("lamps/252"), 0.0f) << "A/T lamp";
}

// LOC and APP arm only with an ILS frequency tuned on NAV 1 and a station received there.
TEST_F(AutoPilotTest, LocalizerArmsOnlyOnAReceivedIls) {
    start();
    flyAt(2500.0f);
    tuneIls();
    press("anim/13/button");
    const struct {
        int frequency;
        double latitude;
        bool arms;
    } cases[] = {{11170, 47.449, true}, {11170, 45.0, false}, {11680, 47.449, false}};
    for (const auto& c : cases) {
        standin::setInt("Orlavex/ap/roll_mode_armed", -1);
        standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", c.frequency);
        standin::setDouble("sim/flightmodel/position/latitude", c.latitude);
        simulatorFrames(1);
        press("anim/26/button");
        EXPECT_EQ(standin::getInt("Orlavex/ap/roll_mode_armed"), c.arms ? 3 : -1)
            << c.frequency << " at " << c.latitude;
    }
}

} // namespace
