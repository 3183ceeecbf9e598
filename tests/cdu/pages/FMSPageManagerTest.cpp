// The page manager of this aircraft's CDU: power, page changes and their blank, the mode keys, the
// route numbers with the modification copy, and keys that fail.
#include "CduFixture.h"

#include "nav/HMHoldingToManualTermination.h"
#include "tests/nav/RouteTestSupport.h"

#include <algorithm>
#include <stdexcept>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
using routetest::describe;

namespace {

// Every test waypoint lies at longitude -122.3; only the latitude and the identifier differ. The
// two trailing string arguments are left empty.
Waypoint fix(const std::string& ident, double latitudeDegrees) {
    return Waypoint(ident, Corvane::Geometry::latitudeFromDegrees(latitudeDegrees),
                    Corvane::Geometry::longitudeFromDegrees(-122.3), "", "");
}

// Each appended waypoint lies 0.2 degrees north of the one before, so consecutive waypoints in a
// route never share a position.
void fill(FlightRoute& route, std::initializer_list<const char*> idents, double latitudeDegrees) {
    for (const char* ident : idents) {
        route.appendWaypoint(fix(ident, latitudeDegrees));
        latitudeDegrees += 0.2;
    }
}

class FMSPageManagerTest : public cdutest::CduTest {
protected:
    // After the four dark frames of a page change.
    void settle() { cduFrames(5); }
    // Reads all 16 styled rows so that a later check can compare the whole display, style
    // included.
    std::vector<testkit::CduStyledRow> screen() {
        std::vector<testkit::CduStyledRow> rows;
        for (unsigned row = 0; row < 16; ++row)
            rows.push_back(testkit::cduStyledRow(manager(), row));
        return rows;
    }
};

// The rows run in order, and each one changes power from the level the row before left. Power
// counts as on only with both inputs at 1 or more; a right bus of 0.5 is off. A power change that
// leaves the CDU on shows MENU, while an identical setting leaves the page alone.
TEST_F(FMSPageManagerTest, PowerChangesShowTheMenuAndALossBlanksTheScreenButKeepsThePage) {
    FMSPageManager& cdu = manager();
    EXPECT_TRUE(cdu.isPowered());
    EXPECT_EQ(static_cast<int>(cdu.currentPageId()), 11);
    const struct {
        float main, busRight;
        int pageBefore;
        bool powered;
        int pageAfter;
    } cases[] = {
        {0.0f, 1.0f, 1, false, 1}, // loss of main power: blank, IDENT stays current
        {1.0f, 1.0f, 0, true, 11}, // power back: MENU, whatever was shown before
        {1.0f, 0.5f, 0, false, 0}, // the right bus below 1
        {1.0f, 1.0f, 1, true, 11}, {1.0f, 2.0f, 0, true, 11}, // a change that stays powered shows MENU again
        {1.0f, 2.0f, 1, true, 1},                             // no change, no MENU
    };
    // The page change is settled first so that its blank frames do not overlap the power check;
    // one frame then lets the manager see the new power.
    for (const auto& c : cases) {
        cdu.gotoPage(static_cast<PageId>(c.pageBefore));
        settle();
        setPower(c.main, c.busRight);
        cduFrames(1);
        EXPECT_EQ(cdu.isPowered(), c.powered) << c.main << " " << c.busRight;
        EXPECT_EQ(static_cast<int>(cdu.currentPageId()), c.pageAfter) << c.main << " " << c.busRight;
        if (!c.powered) {
            EXPECT_TRUE(testkit::screenMatches(cdu, {})) << c.main << " " << c.busRight;
        }
    }
}

TEST_F(FMSPageManagerTest, ACduBuiltWithoutPowerStartsBlankOnTheMenuPage) {
    // The old manager is dropped before power is cut, so build() constructs the CDU without power.
    // It starts on MENU with no page-change blank, and the first powered frame draws the menu
    // title.
    fms_.reset();
    setPower(0.0f, 0.0f);
    build();
    EXPECT_FALSE(manager().isPowered());
    EXPECT_EQ(static_cast<int>(manager().currentPageId()), 11);
    EXPECT_FALSE(manager().isBlanking());
    EXPECT_TRUE(testkit::screenMatches(manager(), {}));
    setPower(1.0f, 1.0f);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0), "        MCDU MENU       ");
}

TEST_F(FMSPageManagerTest, PageChangesAndNextOrPrevPageBlankTheFourFramesAfterTheKey) {
    FMSPageManager& cdu = manager();
    // Unary plus turns each capture-less lambda into a plain function pointer, so all three share
    // one type in the initializer list.
    for (auto press : {+[](FMSPageManager& m) { m.gotoPage(PageId::Ident); }, //
                       +[](FMSPageManager& m) { m.pressNextPage(); },         //
                       +[](FMSPageManager& m) { m.pressPrevPage(); }}) {
        settle();
        press(cdu);
        // Blanking starts at the key itself, lasts through four frames and ends on the fifth.
        EXPECT_TRUE(cdu.isBlanking());
        const auto shown = screen();
        std::vector<bool> blanking;
        for (int frame = 0; frame < 5; ++frame) {
            cduFrames(1);
            blanking.push_back(cdu.isBlanking());
        }
        EXPECT_EQ(blanking, (std::vector<bool>{true, true, true, true, false}));
        // IDENT has no further pages: it stays, and NEXT and PREV do not clear it.
        EXPECT_EQ(static_cast<int>(cdu.currentPageId()), 1);
        // The rows read just after the key are expected to equal those after the blank.
        EXPECT_TRUE(testkit::screenMatches(cdu, shown));
    }
}

TEST_F(FMSPageManagerTest, EveryPageIdShowsItsPageAndAnyOtherIdTheMenu) {
    FMSPageManager& cdu = manager();
    // Every id below pageCount must make its own page object current.
    for (int number = 0; number < FMSPageManager::pageCount; ++number) {
        const auto id = static_cast<PageId>(number);
        cdu.gotoPage(id);
        EXPECT_EQ(cdu.currentPageId(), id) << number;
        EXPECT_EQ(cdu.currentPage(), cdu.pageById(id)) << number;
    }
    cdu.gotoPage(PageId::FixInfo);
    EXPECT_EQ(testkit::cduRowText(cdu, 0), "        FIX INFO     1/2");
    // Ident is shown first each time so that the fallback to MENU (id 11) for an id outside the
    // range is seen as a change.
    for (int number : {-1, 29, 1000}) {
        cdu.gotoPage(PageId::Ident);
        cdu.gotoPage(static_cast<PageId>(number));
        EXPECT_EQ(static_cast<int>(cdu.currentPageId()), 11) << number;
        EXPECT_EQ(testkit::cduRowText(cdu, 0), "        MCDU MENU       ") << number;
    }
    EXPECT_EQ(cdu.pageById(PageId::None), nullptr);
}

// The table shows IRS states 0 and 3 giving POS INIT whatever else holds. At states 4 and 5, no
// predictions gives PERF INIT. With predictions, the Takeoff phase gives TAKEOFF, and the Climb
// and Approach phases give APPROACH.
TEST(ModeKeyPages, InitRefFollowsTheIrsThePredictionsAndThePhase) {
    const struct {
        int irsState;
        bool predictions;
        VnavPhase phase;
        PageId page;
    } cases[] = {
        {0, true, VnavPhase::Takeoff, PageId::PosInit},   {3, true, VnavPhase::Takeoff, PageId::PosInit},
        {4, false, VnavPhase::Takeoff, PageId::PerfInit}, {5, false, VnavPhase::Cruise, PageId::PerfInit},
        {5, true, VnavPhase::Takeoff, PageId::Takeoff},   {5, true, VnavPhase::Climb, PageId::Approach},
        {4, true, VnavPhase::Approach, PageId::Approach},
    };
    for (const auto& c : cases)
        EXPECT_EQ(initRefPageFor(static_cast<IrsState>(c.irsState), c.predictions, c.phase), c.page)
            << c.irsState << " " << c.predictions << " " << static_cast<int>(c.phase);
}

TEST_F(FMSPageManagerTest, ModeKeysShowTheirPages) {
    FMSPageManager& cdu = manager();
    const struct {
        // Member-function pointers let one loop press each mode key from the same starting page.
        void (FMSPageManager::*key)();
        PageId page;
    } keys[] = {
        {&FMSPageManager::pressRte, PageId::Route},          {&FMSPageManager::pressLegs, PageId::Legs},
        {&FMSPageManager::pressDepArr, PageId::DepArrIndex}, {&FMSPageManager::pressNavRad, PageId::NavRadio},
        {&FMSPageManager::pressAltn, PageId::Alternate},     {&FMSPageManager::pressFix, PageId::FixInfo},
        {&FMSPageManager::pressMenu, PageId::Menu}};
    for (const auto& k : keys) {
        cdu.gotoPage(PageId::Ident);
        (cdu.*k.key)();
        EXPECT_EQ(cdu.currentPageId(), k.page);
    }
    // INIT REF before and after alignment; without an active route there are no predictions.
    fms_->irs_.state_ = IrsState::Aligning;
    cdu.pressInitRef();
    EXPECT_EQ(cdu.currentPageId(), PageId::PosInit);
    fms_->irs_.state_ = IrsState::Nav;
    cdu.pressInitRef();
    EXPECT_EQ(cdu.currentPageId(), PageId::PerfInit);
    // The array is indexed by the phase number, so its order must follow the VnavPhase values 0 to
    // 6.
    const PageId vnavPages[] = {PageId::Climb,  PageId::Climb,   PageId::Climb,  PageId::Cruise,
                                PageId::Cruise, PageId::Descent, PageId::Descent};
    for (int phase = 0; phase <= 6; ++phase) {
        performanceState().setVnavPhase(static_cast<VnavPhase>(phase));
        cdu.pressVnav();
        EXPECT_EQ(cdu.currentPageId(), vnavPages[phase]) << phase;
    }
}

TEST_F(FMSPageManagerTest, HoldAndProgNeedAnActiveRouteAndHoldLooksForAHoldAhead) {
    FMSPageManager& cdu = manager();
    cdu.gotoPage(PageId::Ident);
    settle();
    // Without an active route, HOLD and PROG leave the page, start no blank and post no message.
    cdu.pressHold();
    cdu.pressProg();
    EXPECT_EQ(cdu.currentPageId(), PageId::Ident);
    EXPECT_FALSE(cdu.isBlanking());
    EXPECT_FALSE(cdu.hasMessages());

    fill(route1(), {"AAA", "BBB", "CCC"}, 47.5);
    activate(RouteSlot::Route1);
    cdu.pressProg();
    EXPECT_EQ(cdu.currentPageId(), PageId::Progress);
    cdu.pressHold();
    EXPECT_EQ(cdu.currentPageId(), PageId::FplnHold);
    // A hold in the pending modification counts, not one in the active route alone.
    cdu.beginModification()->insertWaypoint(
        Corvane::Navigation::HMHoldingToManualTermination(fix("CCC", 47.9)), 3, "", false, false);
    cdu.pressHold();
    EXPECT_EQ(cdu.currentPageId(), PageId::Hold);
    cdu.eraseModification();
    cdu.pressHold();
    EXPECT_EQ(cdu.currentPageId(), PageId::FplnHold);
}

TEST_F(FMSPageManagerTest, FmcCommDeleteAndHeldClear) {
    FMSPageManager& cdu = manager();
    cdu.typeChar("KSEA");
    // With text in the scratchpad, DELETE replaces it with the word DELETE.
    cdu.pressDelete();
    EXPECT_EQ(cdu.scratchpad(), "DELETE");
    cdu.pressFmcComm();
    EXPECT_EQ(cdu.currentMessage(), "SATCOM NOT AVAILABLE");
    // The message is drawn on row 13, padded to the 24 columns of a row.
    EXPECT_EQ(testkit::cduRowText(cdu, 13), "SATCOM NOT AVAILABLE    ");
    // Held CLR empties the scratchpad; the message stays on top until CLR removes it.
    cdu.clearScratchpad();
    EXPECT_EQ(cdu.scratchpad(), "");
    EXPECT_EQ(cdu.currentMessage(), "SATCOM NOT AVAILABLE");
    cdu.pressClear();
    EXPECT_FALSE(cdu.hasMessages());
    EXPECT_EQ(testkit::cduRowText(cdu, 13), std::string(24, ' '));
}

TEST_F(FMSPageManagerTest, AKeyThatFailsPostsInvalidEntryAndLogsOneLine) {
    FMSPageManager& cdu = manager();
    activate(RouteSlot::Route1);
    // Slot 3 is neither route 1 nor route 2, so HOLD meets a shown route it cannot use.
    cdu.showRoute(static_cast<RouteSlot>(3));
    {
        // The capture is scoped so that it ends before the later checks; the failure must give
        // exactly one line on the error stream and must not throw.
        testkit::CaptureStreams streams;
        EXPECT_NO_THROW(cdu.pressHold());
        const std::string log = streams.err();
        EXPECT_NE(log.find("HOLD: No active route"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(cdu.currentMessage(), "INVALID ENTRY");
    // ACTIVATE of a route that does not exist changes nothing: the pending modification stays for EXEC.
    cdu.showRoute(RouteSlot::Route1);
    cdu.beginModification();
    // startModification throws on slot 3 before it changes anything: the active slot, the slot to
    // activate and the pending modification all stay as they were.
    EXPECT_THROW(cdu.startModification(static_cast<RouteSlot>(3)), std::runtime_error);
    EXPECT_EQ(cdu.activeSlot(), RouteSlot::Route1);
    EXPECT_EQ(cdu.slotToActivate(), RouteSlot::Route1);
    EXPECT_TRUE(cdu.modificationPending());
}

// Route events as the RTE and LEGS pages cause them, with the route numbers, the pending mark and
// the routes after each; nothing pending always means the route to activate is the active route.
enum class Event { Activate, Display, Edit, Exec, Erase, Sequence };

// The fields after route hold what must be true once the event is applied. The route strings come
// from describe, where '>' marks the active waypoint.
struct Step {
    Event event;
    int route;         // Activate, Display
    const char* ident; // Edit: the waypoint appended to the route an edit changes
    int active, toActivate;
    bool pending;
    const char* rte1;
    const char* rte2;
    const char* shown;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

class RouteEventsTest : public FMSPageManagerTest {
protected:
    // Activate shows the slot and then starts a modification of it. Edit goes through routeToEdit,
    // which the scenarios show is the pending copy when one exists. Sequence advances the active
    // route itself, not the copy, to its next waypoint.
    void apply(const Step& step) {
        FMSPageManager& cdu = manager();
        switch (step.event) {
        case Event::Activate:
            cdu.showRoute(static_cast<RouteSlot>(step.route));
            cdu.startModification(static_cast<RouteSlot>(step.route));
            break;
        case Event::Display:
            cdu.showRoute(static_cast<RouteSlot>(step.route));
            break;
        case Event::Edit:
            cdu.routeToEdit()->appendWaypoint(fix(step.ident, 48.5));
            break;
        case Event::Exec:
            cdu.pressExec();
            break;
        case Event::Erase:
            cdu.eraseModification();
            break;
        case Event::Sequence: {
            FlightRoute& route = *cdu.routeInSlot(cdu.activeSlot());
            route.sequenceTo(route.nextWaypointIndex(), 0.0);
            break;
        }
        }
    }
};

TEST_F(RouteEventsTest, ActivateEditExecEraseAndSequencing) {
    using E = Event;
    // Every scenario first activates route 1 and executes it. Active slot 0 in the first row means
    // that no route is active before EXEC.
    const Step activate1[] = {
        {E::Activate, 1, "", 0, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC"},
        {E::Exec, 0, "", 1, 1, false, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC"}};
    const std::vector<Scenario> scenarios = {
        {"EXEC after ACTIVATE of route 2 keeps what was added to route 2 meanwhile",
         {{E::Activate, 2, "", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Edit, 0, "XXX", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF XXX", ">DDD EEE FFF XXX"},
          {E::Sequence, 0, "", 1, 2, true, "AAA >BBB CCC", ">DDD EEE FFF XXX", ">DDD EEE FFF XXX"},
          {E::Exec, 0, "", 2, 2, false, "AAA >BBB CCC", ">DDD EEE FFF XXX", ">DDD EEE FFF XXX"}}},
        {"an edit of the active route waits in the modification until EXEC",
         {{E::Edit, 0, "XXX", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Edit, 0, "YYY", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX YYY"},
          {E::Exec, 0, "", 1, 1, false, ">AAA BBB CCC XXX YYY", ">DDD EEE FFF", ">AAA BBB CCC XXX YYY"},
          {E::Exec, 0, "", 1, 1, false, ">AAA BBB CCC XXX YYY", ">DDD EEE FFF", ">AAA BBB CCC XXX YYY"}}},
        {"ERASE drops the modification of the displayed route only",
         {{E::Edit, 0, "XXX", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Display, 2, "", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Erase, 0, "", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Display, 1, "", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Erase, 0, "", 1, 1, false, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC"},
          {E::Exec, 0, "", 1, 1, false, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC"}}},
        {"ERASE of a pending activation leaves route 2 as edited and route 1 active",
         {{E::Activate, 2, "", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Edit, 0, "XXX", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF XXX", ">DDD EEE FFF XXX"},
          {E::Erase, 0, "", 1, 1, false, ">AAA BBB CCC", ">DDD EEE FFF XXX", ">DDD EEE FFF XXX"}}},
        {"editing the active route while route 2 waits starts a modification of route 1",
         {{E::Activate, 2, "", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Display, 1, "", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC"},
          {E::Edit, 0, "XXX", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Exec, 0, "", 1, 1, false, ">AAA BBB CCC XXX", ">DDD EEE FFF", ">AAA BBB CCC XXX"}}},
        {"ACTIVATE of the other route replaces a pending modification",
         {{E::Edit, 0, "XXX", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Activate, 2, "", 1, 2, true, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"},
          {E::Exec, 0, "", 2, 2, false, ">AAA BBB CCC", ">DDD EEE FFF", ">DDD EEE FFF"}}},
        {"EXEC keeps the waypoints flown while the modification waited",
         {{E::Edit, 0, "XXX", 1, 1, true, ">AAA BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Sequence, 0, "", 1, 1, true, "AAA >BBB CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Sequence, 0, "", 1, 1, true, "AAA BBB >CCC", ">DDD EEE FFF", ">AAA BBB CCC XXX"},
          {E::Exec, 0, "", 1, 1, false, "AAA BBB >CCC XXX", ">DDD EEE FFF", "AAA BBB >CCC XXX"}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A fresh manager for each scenario keeps one scenario's routes and modification from
        // carrying into the next.
        fms_.reset();
        build();
        fill(route1(), {"AAA", "BBB", "CCC"}, 47.5);
        fill(route2(), {"DDD", "EEE", "FFF"}, 47.6);
        std::vector<Step> steps(std::begin(activate1), std::end(activate1));
        steps.insert(steps.end(), scenario.steps.begin(), scenario.steps.end());
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            apply(step);
            const FMSPageManager& cdu = manager();
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(static_cast<int>(cdu.activeSlot()), step.active);
            EXPECT_EQ(static_cast<int>(cdu.slotToActivate()), step.toActivate);
            EXPECT_EQ(cdu.modificationPending(), step.pending);
            // This checks the rule from the comment above on every step, not only on the rows that
            // list it.
            if (!cdu.modificationPending()) {
                EXPECT_EQ(cdu.slotToActivate(), cdu.activeSlot());
            }
            EXPECT_EQ(describe(route1()), step.rte1);
            EXPECT_EQ(describe(route2()), step.rte2);
            EXPECT_EQ(describe(*cdu.shownRoute()), step.shown);
        }
    }
}

// A route that comes back to its active waypoint later (a missed approach to the fix its arrival
// began at): EXEC with no leg flown while the modification waited keeps the active waypoint; before,
// it moved on to the later copy and dropped everything between.
TEST_F(RouteEventsTest, ExecWithNoLegFlownKeepsTheActiveWaypointThatComesAgainLater) {
    FMSPageManager& cdu = manager();
    // BBB appears twice, and the first copy (index 1) is made active before CCC is deleted in the
    // modification. EXEC must keep '>' on that first copy, giving "AAA >BBB DDD BBB".
    fill(route1(), {"AAA", "BBB", "CCC", "DDD"}, 47.5);
    route1().appendWaypoint(fix("BBB", 47.7));
    route1().setActiveWaypointIndex(1);
    activate(RouteSlot::Route1);
    cdu.beginModification()->deleteWaypoint(2);
    cdu.pressExec();
    EXPECT_EQ(describe(route1()), "AAA >BBB DDD BBB");
}

TEST_F(RouteEventsTest, TheCopyOfARouteWaitingForActivationFollowsItsEditsAfterEachLineKey) {
    FMSPageManager& cdu = manager();
    fill(route1(), {"AAA", "BBB"}, 47.5);
    fill(route2(), {"DDD", "EEE"}, 47.6);
    // Set to 1 so that the line key can be seen clearing it.
    fms_->xplane_fms_programmed_ = 1;
    cdu.showRoute(RouteSlot::Route2);
    cdu.startModification(RouteSlot::Route2);
    cdu.routeToEdit()->appendWaypoint(fix("XXX", 48.5));
    cdu.pressRLSK3(); // a key without a prompt on the MENU page
    // After the key, the copy waiting for activation includes XXX appended to route 2, and the
    // flag is back at 0.
    EXPECT_EQ(describe(modification()), ">DDD EEE XXX");
    EXPECT_EQ(fms_->xplane_fms_programmed_, 0);
}

} // namespace
