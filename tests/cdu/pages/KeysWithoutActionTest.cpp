// A line key that a page gives no action, always or in the state shown, does nothing: whatever was typed
// (DEL included) stays in the scratchpad, no message is posted and the page is as it was.
#include "PositionPagesFixture.h"
#include "tests/kit/CduPageOf.h"

#include "cdu/pages/PageFix.h"
#include "cdu/pages/PagePosRef.h"

#include <functional>

using namespace VorlundQ8;

namespace {

using Manager = Corvane::CDU::PageManager;

// Adds two page setups on top of the position-page fixture: an active RTE 1 for the LEGS cases,
// and a POS REF page opened on a chosen sub-page.
class KeysWithoutActionTest : public cdutest::PositionPagesTest {
protected:
    // RTE 1 from Seattle to Spokane, active; RTE 2 empty.
    void activeRoute1() {
        buildRoute(route1(), {"KSEA", "PAE", "SUMMA", "KGEG"}, 1);
        activate(1);
        frames(1);
    }
    void showPosRef(int subPage) {
        // The sub-page is prepared before the page is shown, so POS REF opens on it; per the cases
        // below, 0 opens 2/3 and 1 opens 3/3.
        testkit::cduPageOf<PagePosRef>(manager(), PageId::PosRef).prepare({PageId::PosRef, subPage});
        show(PageId::PosRef);
    }
};

// One case: its label for the failure trace, the setup that brings a page into the state tested,
// and the keys that must each leave everything as it was.
struct KeyCase {
    const char* why;
    std::function<void()> show;
    std::vector<Manager::KeyOperation> keys;
};

TEST_F(KeysWithoutActionTest, WhatWasTypedStaysAndNothingIsPosted) {
    const KeyCase cases[] = {
        {"MCDU MENU offers only its first line",
         [this] { show(PageId::Menu); },
         {&Manager::pressLLSK3, &Manager::pressRLSK2}},
        {"IDENT shows, it takes nothing", [this] { show(PageId::Ident); }, {&Manager::pressLLSK1}},
        {"POS INIT's left lines 1, 4 and 5 and right line 3",
         [this] { show(PageId::PosInit); },
         {&Manager::pressLLSK1, &Manager::pressLLSK4, &Manager::pressLLSK5, &Manager::pressRLSK3}},
        {"POS INIT: no reference airport to copy, and SET INERTIAL POS while the IRS waits for no position",
         [this] { show(PageId::PosInit); },
         {&Manager::pressRLSK2, &Manager::pressRLSK5}},
        {"POS REF 2/3: the left lines, GPS NAV of page 3, and NOW without ARM",
         [this] { showPosRef(0); },
         {&Manager::pressLLSK1, &Manager::pressLLSK4, &Manager::pressRLSK2, &Manager::pressRLSK4,
          &Manager::pressRLSK5}},
        {"POS REF 3/3: the UPDATE keys of page 2",
         [this] { showPosRef(1); },
         {&Manager::pressRLSK1, &Manager::pressRLSK3}},
        {"NAV RADIO: line 5 and right line 4, and a course while the receivers tune themselves",
         [this] { show(PageId::NavRadio); },
         {&Manager::pressLLSK5, &Manager::pressRLSK4, &Manager::pressLLSK2, &Manager::pressRLSK2}},
        {"FIX INFO without a fix: its radial, distance and abeam lines, and the right side",
         [this] { show(PageId::FixInfo); },
         {&Manager::pressLLSK2, &Manager::pressLLSK4, &Manager::pressLLSK5, &Manager::pressRLSK1}},
        {"RTE 1 not being activated offers no SAVE, PRINT or RTE COPY",
         [this] { show(PageId::Route); },
         {&Manager::pressLLSK4, &Manager::pressLLSK5, &Manager::pressRLSK4}},
        {"LEGS: the active waypoint's line takes no constraint",
         [this] {
             activeRoute1();
             show(PageId::Legs);
         },
         {&Manager::pressRLSK1}},
        {"LEGS in its RTE DATA view: the left lines take no waypoint",
         [this] {
             activeRoute1();
             show(PageId::Legs);
             press(&FMSPageManager::pressRLSK6);
         },
         {&Manager::pressLLSK1, &Manager::pressLLSK2, &Manager::pressLLSK3, &Manager::pressLLSK4,
          &Manager::pressLLSK5}},
        {"RTE 2 beside the active RTE 1 offers no SAVE, PRINT or RTE COPY",
         [this] {
             show(PageId::Route);
             press(&FMSPageManager::pressLLSK6);
         },
         {&Manager::pressLLSK4, &Manager::pressLLSK5, &Manager::pressRLSK4}},
    };
    // The cases share one fixture and nothing is reset between them, so order matters: the last
    // case finds RTE 1 active only because the LEGS cases before it activated it.
    for (const KeyCase& c : cases) {
        // Names the case in any failure, since all cases run inside one test.
        SCOPED_TRACE(c.why);
        c.show();
        expectKeysDoNothing(c.keys);
    }
}

} // namespace
