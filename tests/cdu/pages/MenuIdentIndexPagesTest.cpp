// The MCDU MENU, IDENT and INIT/REF INDEX pages: golden screens and the pages their keys show.
#include "CduFixture.h"

#include "cdu/pages/PageIdent.h"

using namespace VorlundQ8;
using testkit::CduStyledRow;

namespace {

// The screen the manager shows before any page is chosen, which is why GoldenScreens checks it
// without a gotoPage. Each entry pairs a row's text with its style string, which has one letter
// per character of the text. An empty entry is a row with empty text and style.
const std::vector<CduStyledRow> menuScreen = {
    {"        MCDU MENU", ""},
    {"                EFIS CTL", "                wwwwwwww"},
    {"<FMS1  <ACT>    OFF<>ON>", "                GGGwwwwW"},
    {},
    {},
    {"                DISP CTL", "                wwwwwwww"},
    {"                OFF<>ON>", "                GGGwwwwW"},
    {},
    {},
    {"              MAINT INFO", "              wwwwwwwwww"},
    {"                DISPLAY>", ""},
    {},
    {"                 MEMORY>", ""},
};

// With the fixture's cycle 0501, valid from 20 JAN to 16 FEB 2005.
const std::vector<CduStyledRow> identScreen = {
    {"          IDENT", ""},
    {" MODEL        ENG RATING", " wwwww        wwwwwwwwww"},
    {"Zqv.200.2     KX44-210C7", ""},
    {" NAV DATA         ACTIVE", " wwwwwwww         wwwwww"},
    {"AIRAC-0501 JAN20/FEB16/5", ""},
    {},
    {},
    {" OP PROGRAM", " wwwwwwwwww"},
    {"1.0.1-standin", ""},
    {"                 DRAG/FF", "                 wwwwwww"},
    {"                +0.0/0.0", ""},
    {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
    {"<INDEX         POS INIT>", ""},
};

// On this page the right keys beside rows 6 and 12 have no prompt. The case table below expects
// RLSK3 and RLSK6 to leave this page shown.
const std::vector<CduStyledRow> indexScreen = {
    {"     INIT/REF INDEX", ""},
    {},
    {"<IDENT         NAV DATA>", ""},
    {},
    {"<POS               ALTN>", ""},
    {},
    {"<PERF", ""},
    {},
    {"<THRUST LIM", ""},
    {},
    {"<TAKEOFF", ""},
    {},
    {"<APPROACH", ""},
};

// The fixture adds nothing: the manager, the frames and the data all come from CduTest.
class MenuIdentIndexPagesTest : public cdutest::CduTest {};

// The order matters: the menu is checked first because the manager starts on it, and each gotoPage
// then shows the next page.
TEST_F(MenuIdentIndexPagesTest, GoldenScreens) {
    FMSPageManager& cdu = manager();
    EXPECT_TRUE(testkit::screenMatches(cdu, menuScreen));
    cdu.gotoPage(PageId::Ident);
    EXPECT_TRUE(testkit::screenMatches(cdu, identScreen));
    cdu.gotoPage(PageId::InitRefIndex);
    EXPECT_TRUE(testkit::screenMatches(cdu, indexScreen));
    // Static pages: the frames that follow write nothing.
    for (unsigned row = 0; row < 16; ++row)
        cdu.clearRowDirty(row);
    // All 16 dirty flags are cleared first, so any row a later frame rewrites, even with the same
    // text, would set its flag again.
    cduFrames(10);
    EXPECT_FALSE(cdu.anyRowDirty());
    EXPECT_TRUE(testkit::screenMatches(cdu, indexScreen));
}

TEST_F(MenuIdentIndexPagesTest, LineKeysShowTheirPagesAndKeysWithoutAPromptDoNothing) {
    using Key = void (FMSPageManager::*)();
    // The keys are pointers to FMSPageManager members, so one loop can press each case's key on
    // its page.
    const struct {
        PageId page;
        Key key;
        PageId shown; // the page itself when the key has no prompt
    } cases[] = {
        {PageId::Menu, &FMSPageManager::pressLLSK1, PageId::Ident},
        {PageId::Menu, &FMSPageManager::pressLLSK2, PageId::Menu},
        {PageId::Menu, &FMSPageManager::pressRLSK1, PageId::Menu},
        {PageId::Menu, &FMSPageManager::pressRLSK6, PageId::Menu},
        {PageId::Ident, &FMSPageManager::pressLLSK6, PageId::InitRefIndex},
        {PageId::Ident, &FMSPageManager::pressRLSK6, PageId::PosInit},
        {PageId::Ident, &FMSPageManager::pressRLSK1, PageId::Ident},
        {PageId::Ident, &FMSPageManager::pressLLSK1, PageId::Ident},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK1, PageId::Ident},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK2, PageId::PosInit},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK3, PageId::PerfInit},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK4, PageId::ThrustLimit},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK5, PageId::Takeoff},
        {PageId::InitRefIndex, &FMSPageManager::pressLLSK6, PageId::Approach},
        {PageId::InitRefIndex, &FMSPageManager::pressRLSK1, PageId::RefNavData},
        {PageId::InitRefIndex, &FMSPageManager::pressRLSK2, PageId::Alternate},
        {PageId::InitRefIndex, &FMSPageManager::pressRLSK3, PageId::InitRefIndex},
        {PageId::InitRefIndex, &FMSPageManager::pressRLSK6, PageId::InitRefIndex},
    };
    // The cases share one manager; gotoPage makes each case independent of the page the case
    // before it left.
    FMSPageManager& cdu = manager();
    for (const auto& c : cases) {
        cdu.gotoPage(c.page);
        // The frames let the page finish drawing, so the snapshot in before is the settled screen
        // and not one caught mid-redraw.
        cduFrames(5);
        std::vector<CduStyledRow> before;
        for (unsigned row = 0; row < 16; ++row)
            before.push_back(testkit::cduStyledRow(cdu, row));
        (cdu.*c.key)();
        // The page id is printed as an int so a failure names the case's starting page.
        EXPECT_EQ(cdu.currentPageId(), c.shown) << static_cast<int>(c.page);
        // A key without a prompt must neither start a blanking transition nor change any of the 16
        // rows.
        if (c.shown == c.page) {
            EXPECT_FALSE(cdu.isBlanking());
            EXPECT_TRUE(testkit::screenMatches(cdu, before));
        }
    }
}

// The cockpit's key datarefs reach the pages through the FMS update.
TEST_F(MenuIdentIndexPagesTest, KeyDatarefsWalkFromTheMenuThroughIdentToTheIndex) {
    // The steps run in order, each starting from the page the step before it left: menu, IDENT,
    // index, IDENT, POS INIT, and back to the menu through the MCDU MENU key.
    const struct {
        const char* key;
        PageId shown;
    } walk[] = {{"LLSK1", PageId::Ident},
                {"LLSK6", PageId::InitRefIndex},
                {"LLSK1", PageId::Ident},
                {"RLSK6", PageId::PosInit},
                {"mcdu_menu", PageId::Menu}};
    for (const auto& step : walk) {
        // The dataref name is the common prefix plus the key name, for example Orlavex/CDU/LLSK1.
        standin::setInt(std::string("Orlavex/CDU/") + step.key, 1);
        frames(1);
        EXPECT_EQ(manager().currentPageId(), step.shown) << step.key;
        // The FMS update resets the key dataref to 0 once it has handled it, so the next step's
        // write of 1 counts as a fresh press.
        EXPECT_EQ(standin::getInt(std::string("Orlavex/CDU/") + step.key), 0) << step.key;
    }
}

// The text is the start's month and day, then the end's, then the end year without its century and
// without a leading zero. For example, 2005 gives 5 and 2100 gives 0. A cycle without dates gives
// 0/0/0.
TEST(IdentValidity, MonthAndDayOfEachEndAndTheLastYearWithoutCentury) {
    using Corvane::Database::CycleDate;
    const struct {
        CycleDate from, to;
        const char* text;
    } cases[] = {
        {{10, "JAN", 2012}, {7, "FEB", 2012}, "JAN10/FEB7/12"},
        {{29, "DEC", 2004}, {26, "JAN", 2005}, "DEC29/JAN26/5"},
        {{27, "NOV", 2099}, {25, "DEC", 2100}, "NOV27/DEC25/0"},
        {{0, "", 0}, {0, "", 0}, "0/0/0"}, // no validity in the cycle file
    };
    for (const auto& c : cases)
        EXPECT_EQ(validityText(c.from, c.to), c.text);
}

} // namespace
