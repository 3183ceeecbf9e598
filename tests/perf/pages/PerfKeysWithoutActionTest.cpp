// A line key that a performance page gives no action, always or in the state shown, does nothing: whatever
// was typed (DEL included) stays in the scratchpad, no message is posted and the page is as it was.
#include "PerfPagesFixture.h"

#include <functional>

using namespace VorlundQ8;

namespace {

class PerfKeysWithoutActionTest : public perfpagestest::PerfPagesTest {};

struct PerfKeyCase {
    const char* why;
    std::function<void()> show;
    std::vector<testkit::CduPilot::Key> keys;
};

TEST_F(PerfKeysWithoutActionTest, WhatWasTypedStaysAndNothingIsPosted) {
    const PerfKeyCase cases[] = {
        {"PERF INIT's right lines 3 and 5", [this] { show(PageId::PerfInit); }, {R3, R5}},
        {"TAKEOFF REF 1/2: the runway wind line is page 2's", [this] { show(PageId::Takeoff); }, {L4}},
        {"TAKEOFF REF 2/2: flaps, V1, TOGW and REF SPDS are page 1's",
         [this] {
             show(PageId::Takeoff);
             press(NextPage);
         },
         {L1, R1, R4, R5}},
        {"CLB's lines without an entry", [this] { show(PageId::Climb); }, {L3, R1}},
        {"CRZ's lines without an entry", [this] { show(PageId::Cruise); }, {L3, R2}},
        {"APPROACH REF's left lines below the weight", [this] { show(PageId::Approach); }, {L2}},
        {"DES NOW on the ground",
         [this] {
             activateSampleRoute();
             show(PageId::Descent);
         },
         {R6, L1}},
        {"PROGRESS shows, it takes nothing", [this] { show(PageId::Progress); }, {L1, R3}},
        {"THRUST LIM in the air: the assumed temperature is a take-off's",
         [this] {
             setAirborne(true);
             show(PageId::ThrustLimit);
         },
         {L1}},
    };
    for (const PerfKeyCase& c : cases) {
        SCOPED_TRACE(c.why);
        c.show();
        expectKeysDoNothing(c.keys);
    }
}

} // namespace
