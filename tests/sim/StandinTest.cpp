// The stand-in's own rules: flight-loop intervals, plugin loading, commands, threads.
#include "tests/kit/SimTest.h"

#include "simapi/Api.h"

#include <thread>
#include <vector>

namespace {

using StandinTest = testkit::SimTest;

struct LoopLog {
    std::vector<int> cycles;
    std::vector<float> elapsed;
    std::vector<float> results; // what the loop returns, call by call (last one repeats)
};

float recordingLoop(float sinceLast, float, int counter, void* refcon) {
    auto* log = static_cast<LoopLog*>(refcon);
    log->cycles.push_back(counter);
    log->elapsed.push_back(sinceLast);
    size_t i = std::min(log->cycles.size() - 1, log->results.size() - 1);
    return log->results[i];
}

TEST_F(StandinTest, FlightLoopIntervalRules) {
    const struct {
        const char* what;
        float registered;
        std::vector<float> results;
        std::vector<int> expectedCycles; // over 6 frames of 0.5 s
    } cases[] = {
        {"every loop", -1, {-1}, {1, 2, 3, 4, 5, 6}},
        {"every second loop from the second", -2, {-2}, {2, 4, 6}},
        {"once", -1, {0}, {1}},
        {"not scheduled", 0, {-1}, {}},
        {"seconds", 1.0f, {1.0f}, {2, 4, 6}},
        {"return value reschedules", -1, {-3, -1}, {1, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::reset(aircraft_.config());
        LoopLog log;
        log.results = c.results;
        XPLMRegisterFlightLoopCallback(recordingLoop, c.registered, &log);
        standin::step(6, 0.5f);
        EXPECT_EQ(log.cycles, c.expectedCycles);
        XPLMUnregisterFlightLoopCallback(recordingLoop, &log);
    }
}

TEST_F(StandinTest, ElapsedTimeIsSinceTheLoopsLastCall) {
    LoopLog log;
    log.results = {-2};
    XPLMRegisterFlightLoopCallback(recordingLoop, -1, &log);
    standin::step(5, 0.25f);
    EXPECT_EQ(log.elapsed, (std::vector<float>{0.25f, 0.5f, 0.5f}));
    XPLMUnregisterFlightLoopCallback(recordingLoop, &log);
    standin::step(2, 0.25f);
    EXPECT_EQ(log.cycles.size(), 3u);
    EXPECT_EQ(standin::flightLoopCount(), 0u);
}

TEST_F(StandinTest, LoadsAndDrivesAPluginLibrary) {
    standin::PluginLibrary plugin(TEST_PLUGIN_PATH);
    EXPECT_EQ(plugin.start(), 1);
    EXPECT_EQ(plugin.name(), "Test plugin");
    EXPECT_EQ(XPLMFindPluginBySignature("orlavex.tests.plugin"), plugin.id());
    EXPECT_EQ(plugin.enable(), 1);
    standin::step(3);
    plugin.airportLoaded();
    plugin.disable();
    plugin.stop();
    EXPECT_EQ(standin::getInt("test/trace"), 12534);
    EXPECT_EQ(standin::getInt("test/frames"), 3);
}

int consumeCount = 0;
int consumingHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin)
        ++consumeCount;
    return 0;
}

std::vector<int> phasesSeen;
int phaseRecorder(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    phasesSeen.push_back(phase);
    return 1;
}

TEST_F(StandinTest, CommandHandlersCanConsumeCommands) {
    ASSERT_TRUE(standin::hasCommand("sim/operation/pause_toggle"));
    XPLMCommandRef pause = XPLMFindCommand("sim/operation/pause_toggle");
    standin::commandOnce("sim/operation/pause_toggle");
    EXPECT_EQ(standin::commandReachedSimulator("sim/operation/pause_toggle"), 1);
    XPLMRegisterCommandHandler(pause, consumingHandler, 1, nullptr);
    standin::commandOnce("sim/operation/pause_toggle");
    EXPECT_EQ(consumeCount, 1);
    EXPECT_EQ(standin::commandReachedSimulator("sim/operation/pause_toggle"), 1);
    XPLMUnregisterCommandHandler(pause, consumingHandler, 1, nullptr);
    EXPECT_EQ(standin::commandHandlerCount("sim/operation/pause_toggle"), 0u);
    EXPECT_EQ(XPLMFindCommand("no/such/command"), nullptr);
}

TEST_F(StandinTest, HeldCommandsContinueOnEveryFrame) {
    phasesSeen.clear();
    XPLMCommandRef pause = XPLMFindCommand("sim/operation/pause_toggle");
    XPLMRegisterCommandHandler(pause, phaseRecorder, 1, nullptr);
    standin::commandBegin("sim/operation/pause_toggle");
    standin::step(2);
    standin::commandEnd("sim/operation/pause_toggle");
    standin::step(1);
    EXPECT_EQ(phasesSeen, (std::vector<int>{xplm_CommandBegin, xplm_CommandContinue, xplm_CommandContinue,
                                            xplm_CommandEnd}));
    XPLMUnregisterCommandHandler(pause, phaseRecorder, 1, nullptr);
}

// The autopilot state answers the plugin's writes when the next frame begins: each bit written during
// a frame toggles once, however often it was written.
TEST_F(StandinTest, AutopilotStateTogglesTheBitsWrittenOnTheNextFrame) {
    XPLMDataRef state = XPLMFindDataRef("sim/cockpit/autopilot/autopilot_state");
    ASSERT_NE(state, nullptr);
    standin::setInt("sim/cockpit/autopilot/autopilot_state", 0x4001);
    XPLMSetDatai(state, 0x10);
    XPLMSetDatai(state, 0x4010);
    EXPECT_EQ(XPLMGetDatai(state), 0x4001) << "no answer within the frame";
    standin::step(1);
    EXPECT_EQ(XPLMGetDatai(state), 0x0011);
    standin::step(1);
    EXPECT_EQ(XPLMGetDatai(state), 0x0011) << "answered once";
    XPLMSetDatai(state, 0x1);
    standin::step(1);
    EXPECT_EQ(XPLMGetDatai(state), 0x0010);

    // The simulator's autopilot gets the frame's writes once, in their order (dropping the HNAV arm, then
    // heading on, is not heading on, then HNAV armed again), each bit in the first write that set it.
    std::vector<int> handed;
    standin::setIntWriteHandler("sim/cockpit/autopilot/autopilot_state",
                                [&](int bits) { handed.push_back(bits); });
    XPLMSetDatai(state, 0x100);
    XPLMSetDatai(state, 0x2);
    XPLMSetDatai(state, 0x102);
    XPLMSetDatai(state, 0x4002);
    EXPECT_TRUE(handed.empty());
    standin::step(2);
    EXPECT_EQ(handed, (std::vector<int>{0x100, 0x2, 0x4000}));
}

// What the plugin does with the simulator's datarefs, and what the simulator does: a lookup, a read, a
// write; a write of the simulator's that changes the value once the plugin has looked it up; a read that
// returned another value; names the plugin looked for that the simulator does not have.
TEST_F(StandinTest, RecordsWhatThePluginLooksUpReadsAndWritesAndWhatTheSimulatorMoves) {
    const auto use = [](const std::string& name) {
        for (const standin::DataRefUse& u : standin::simulatorDataRefUse())
            if (u.name == name)
                return u;
        return standin::DataRefUse{};
    };
    standin::setFloat("sim/flightmodel/position/phi", 5.0f); // before the plugin looks: not a move
    XPLMDataRef bank = XPLMFindDataRef("sim/flightmodel/position/phi");
    XPLMDataRef dial = XPLMFindDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot");
    EXPECT_EQ(XPLMFindDataRef("sim/flightmodel/position/nothing"), nullptr);
    EXPECT_EQ(XPLMFindDataRef("Orlavex/none/yet"), nullptr);
    XPLMGetDataf(bank);
    XPLMSetDataf(dial, 90.0f);
    standin::getFloat("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot"); // the simulator's own read

    standin::DataRefUse phi = use("sim/flightmodel/position/phi");
    EXPECT_TRUE(phi.readOnly && phi.lookedUp && phi.read && phi.writtenBySimulator);
    EXPECT_FALSE(phi.changedBySimulator || phi.readChanged || phi.writtenByPlugin);
    standin::setFloat("sim/flightmodel/position/phi", 5.0f);
    EXPECT_FALSE(use("sim/flightmodel/position/phi").changedBySimulator) << "the same value";
    standin::setFloat("sim/flightmodel/position/phi", -3.0f);
    EXPECT_TRUE(use("sim/flightmodel/position/phi").changedBySimulator);
    EXPECT_FALSE(use("sim/flightmodel/position/phi").readChanged) << "not read since";
    XPLMGetDataf(bank);
    EXPECT_TRUE(use("sim/flightmodel/position/phi").readChanged);

    const standin::DataRefUse heading = use("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot");
    EXPECT_FALSE(heading.readOnly);
    EXPECT_TRUE(heading.writtenByPlugin);
    EXPECT_FALSE(heading.read || heading.writtenBySimulator);
    EXPECT_FALSE(use("sim/time/sim_speed").lookedUp);
    EXPECT_EQ(standin::missingDataRefLookups(),
              (std::vector<std::string>{"Orlavex/none/yet", "sim/flightmodel/position/nothing"}));
    standin::reset(aircraft_.config());
    EXPECT_TRUE(standin::missingDataRefLookups().empty());
    EXPECT_FALSE(use("sim/flightmodel/position/phi").lookedUp);
}

// The throttle ratio of the cockpit and the engines' throttle are one value, read and written from
// either name, by the plugin or by the simulator.
TEST_F(StandinTest, ThrottleRatioIsTheEnginesThrottle) {
    XPLMDataRef ratio = XPLMFindDataRef("sim/cockpit2/engine/actuators/throttle_ratio");
    XPLMDataRef engines = XPLMFindDataRef("sim/flightmodel/engine/ENGN_thro");
    ASSERT_NE(ratio, nullptr);
    ASSERT_NE(engines, nullptr);
    float levers[2] = {0.25f, 0.75f};
    XPLMSetDatavf(ratio, levers, 0, 2);
    float read[8] = {};
    EXPECT_EQ(XPLMGetDatavf(engines, read, 0, 8), 8);
    EXPECT_EQ(read[0], 0.25f);
    EXPECT_EQ(read[1], 0.75f);
    standin::setFloatArray("sim/flightmodel/engine/ENGN_thro", std::vector<float>(8, 0.5f));
    EXPECT_EQ(standin::getFloatArray("sim/cockpit2/engine/actuators/throttle_ratio"),
              std::vector<float>(8, 0.5f));
}

TEST_F(StandinTest, CallsFromOtherThreadsAreRecorded) {
    std::thread other([] { XPLMFindDataRef("sim/graphics/view/window_width"); });
    other.join();
    EXPECT_EQ(standin::offThreadCalls(), 1);
    EXPECT_EQ(standin::lastOffThreadCall(), "XPLMFindDataRef");
    standin::reset(aircraft_.config()); // the fixture's own check expects a clean record
}

} // namespace
