// The DEP/ARR INDEX page: its screen for both routes and the pages and routes its prompts choose.
#include "PilotPagesFixture.h"
#include "cdu/pages/ArrivalSelection.h"

using namespace VorlundQ8;
using testkit::CduStyledRow;

namespace {

class DepArrIndexPageTest : public cdutest::PilotPagesTest {};

TEST_F(DepArrIndexPageTest, GoldenScreensForBothRoutesAndTheActiveOne) {
    FMSPageManager& cdu = manager();
    cdu.gotoPage(PageId::DepArrIndex);
    cduFrames(1);
    const std::vector<CduStyledRow> empty = {
        {"      DEP/ARR INDEX", ""},
        {"       RTE 1 (ACT)", "       wwwwwwwwwww"},
        {},
        {},
        {},
        {"---------RTE 2 ---------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {},
        {" DEP      OTHER     ARR", ""},
        {"<----              ---->", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(cdu, empty));

    plan(1, "KSEA", "KPDX");
    plan(2, "CYVR", "");
    activate(2);
    cduFrames(1);
    std::vector<CduStyledRow> planned = empty;
    planned[1] = {"          RTE 1", "          wwwww"};
    planned[2] = {"<DEP      KSEA      ARR>", ""};
    planned[4] = {"          KPDX      ARR>", ""};
    planned[5] = {"-------RTE 2 (ACT) -----", "wwwwwwwwwwwwwwwwwwwwwwww"};
    planned[6] = {"<DEP      CYVR      ARR>", ""};
    EXPECT_TRUE(testkit::screenMatches(cdu, planned));

    // Back to RTE 1 active: the shorter labels leave nothing of the longer ones behind. A route
    // emptied meanwhile leaves no prompt.
    activate(1);
    route(2).clear();
    cduFrames(1);
    std::vector<CduStyledRow> back = planned;
    back[1] = empty[1];
    back[5] = empty[5];
    back[6] = {};
    EXPECT_TRUE(testkit::screenMatches(cdu, back));
}

TEST_F(DepArrIndexPageTest, PromptsShowTheirPageForTheirRouteAndDoNothingWithoutTheAirport) {
    plan(1, "KSEA", "KPDX");
    plan(2, "CYVR", "");
    const struct {
        Key key;
        PageId shown;
        int displayedRoute;
    } cases[] = {
        {&FMSPageManager::pressLLSK1, PageId::Departures, 1},
        {&FMSPageManager::pressRLSK2, PageId::Arrivals, 1},
        {&FMSPageManager::pressLLSK3, PageId::Departures, 2},
        {&FMSPageManager::pressRLSK4, PageId::DepArrIndex, 1},
        {&FMSPageManager::pressLLSK2, PageId::DepArrIndex, 1},
        {&FMSPageManager::pressLLSK6, PageId::DepArrIndex, 1},
        {&FMSPageManager::pressRLSK6, PageId::DepArrIndex, 1},
        {&FMSPageManager::pressNextPage, PageId::DepArrIndex, 1},
    };
    for (const auto& c : cases) {
        manager().showRoute(RouteSlot::Route1);
        manager().gotoPage(PageId::DepArrIndex);
        (manager().*c.key)();
        EXPECT_EQ(manager().currentPageId(), c.shown) << static_cast<int>(c.shown);
        EXPECT_EQ(static_cast<int>(manager().displayedSlot()), c.displayedRoute);
    }
    EXPECT_EQ(idents(route(1)), "KSEA KPDX");
    EXPECT_EQ(idents(route(2)), "CYVR");
}

// ARR> beside an origin: a return to the origin, which on the active route is a modification of it.
TEST_F(DepArrIndexPageTest, ArrivalAtTheOriginMakesACopyOfItTheDestinationWithoutARunway) {
    plan(2, "KSEA", "");
    activate(2);
    route(2).selectOriginRunway("16L");
    // Choices of an earlier arrival are forgotten.
    manager().arrivalSelection().starAllRunways = false;
    manager().arrivalSelection().starRunways = {"34R"};
    manager().gotoPage(PageId::DepArrIndex);
    manager().pressRLSK3();
    EXPECT_EQ(manager().currentPageId(), PageId::Arrivals);
    EXPECT_EQ(manager().displayedSlot(), RouteSlot::Route2);
    ASSERT_TRUE(manager().modificationPending());
    EXPECT_EQ(idents(route(2)), "KSEA") << "the active route waits for EXEC";
    manager().pressExec();
    ASSERT_NE(route(2).destination(), nullptr);
    EXPECT_EQ(idents(route(2)), "KSEA KSEA");
    EXPECT_EQ(route(2).destination()->active_runway_, nullptr);
    EXPECT_EQ(route(2).origin()->activeRunwayIdent(), "16L");
    EXPECT_TRUE(manager().arrivalSelection().starAllRunways);
    EXPECT_EQ(row(0), "      KSEA ARRIVAL   1/1");
}

// ARR> beside an origin makes the origin the destination once: a destination there before is replaced,
// and pressed again the prompt only shows the arrivals, keeping what was chosen for them.
TEST_F(DepArrIndexPageTest, ArrivalAtTheOriginReplacesTheDestinationOnce) {
    plan(1, "KSEA", "KGEG");
    manager().gotoPage(PageId::DepArrIndex);
    manager().pressRLSK1();
    EXPECT_EQ(manager().currentPageId(), PageId::Arrivals);
    EXPECT_EQ(idents(route(1)), "KSEA KSEA");
    route(1).selectDestinationRunway("16L");
    manager().gotoPage(PageId::DepArrIndex);
    cduFrames(1);
    EXPECT_EQ(row(4), "          KSEA      ARR>");
    manager().pressRLSK1();
    EXPECT_EQ(manager().currentPageId(), PageId::Arrivals);
    EXPECT_EQ(idents(route(1)), "KSEA KSEA");
    EXPECT_EQ(route(1).destination()->activeRunwayIdent(), "16L");
}

} // namespace
