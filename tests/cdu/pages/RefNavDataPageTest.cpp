// REF NAV DATA: the data of each kind of database entry, an ident of several entries chosen on
// SELECT DESIRED WPT, the two inhibit lists and the VOR/DME NAV switch.
#include "PositionPagesFixture.h"

using namespace VorlundQ8;
using testkit::CduStyledRow;

namespace {

// Fixture that opens REF NAV DATA before each test, on top of the position pages fixture whose
// helpers (enter, row, pressLeft, radios, irs) the tests drive it with.
class RefNavDataPageTest : public cdutest::PositionPagesTest {
protected:
    // The base setup runs first, so the page is shown on a ready CDU and each test starts with no
    // entry identified.
    void SetUp() override {
        PositionPagesTest::SetUp();
        show(PageId::RefNavData);
    }
    // Lines 4 and 5 as the page shows them.
    std::string inhibitLine(unsigned line) { return row(2 * line); }
    // Pads between the two parts to the 24 columns of a row; both parts together must fit in 24.
    // For example, listLine("SEA", "116.80") is "SEA", 15 blanks, then "116.80".
    static std::string listLine(const std::string& left, const std::string& right) {
        return left + std::string(24 - left.size() - right.size(), ' ') + right;
    }
};

TEST_F(RefNavDataPageTest, GoldenScreenOfAVor) {
    enter("SEA", false, 1);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"      REF NAV DATA", ""},
                                              {" IDENT              FREQ", " wwwww              wwww"},
                                              {"SEA               116.80", ""},
                                              {" LATITUDE      LONGITUDE", " wwwwwwww      wwwwwwwww"},
                                              {"N47\xb0"
                                               "26.1       W122\xb0"
                                               "18.5",
                                               ""},
                                              {" MAGVAR        ELEVATION", " wwwwww        wwwwwwwww"},
                                              {"E17               350 FT", ""},
                                              {"     NAVAID INHIBIT", "     wwwwwwwwwwwwww"},
                                              {"----                ----", ""},
                                              {"    VOR ONLY INHIBIT", "    wwwwwwwwwwwwwwww"},
                                              {"----                ----", ""},
                                              {"-------------VOR/DME NAV", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<INDEX          OFF<>ON", "                wwwwwGG"},
                                          }));
    // A new visit starts without an entry.
    show(PageId::InitRefIndex);
    // Leaving for INIT/REF INDEX and coming back shows the dashes again, so the identified entry
    // is not kept across visits.
    show(PageId::RefNavData);
    EXPECT_EQ(row(2), listLine("------", ""));
}

TEST_F(RefNavDataPageTest, EachKindOfEntryShowsItsData) {
    // One after the other on the page: nothing of an entry's labels stays under the next one.
    const struct {
        const char* ident;
        const char* label1;
        const char* line1;
        const char* label3;
        const char* line3;
    } cases[] = {
        {"MQ", " IDENT              FREQ", "MQ                 338.0", " MAGVAR",
         "E17"}, // an NDB: no elevation
        {"ISNQ", " IDENT              FREQ", "ISNQ              110.30", " MAGVAR        ELEVATION",
         "E17               433 FT"},
        {"CARRO", " IDENT", "CARRO", " MAGVAR", "E17"}, // a fix: no frequency
        {"KSEA16L", " IDENT", "16L", " LENGTH        ELEVATION", "11901FT            433FT"},
        {"KSEA", " IDENT", "KSEA", " MAGVAR        ELEVATION", "E17               433 FT"},
        {"MQ", " IDENT              FREQ", "MQ                 338.0", " MAGVAR", "E17"},
    };
    // Each entry replaces the one before on the same page; MQ comes again last, after an airport,
    // so any leftover ELEVATION label would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        enter(c.ident, false, 1);
        EXPECT_EQ(row(1), listLine(c.label1, ""));
        EXPECT_EQ(row(2), listLine(c.line1, ""));
        EXPECT_EQ(row(5), listLine(c.label3, ""));
        EXPECT_EQ(row(6), listLine(c.line3, ""));
        // In a position such as "N47°26.1       W122°18.5" the latitude takes 8 columns and 7
        // blanks follow, so column 15 holds the longitude's hemisphere letter.
        EXPECT_EQ(row(4).substr(15, 1), "W") << "a western longitude";
    }
    // An unknown ident keeps the scratchpad for correction and clears the page back to its empty
    // state, with only the IDENT label and dashes left.
    enter("ZZZZZ", false, 1);
    EXPECT_EQ(takeMessage(), "NOT IN DATABASE");
    EXPECT_EQ(manager().scratchpad(), "ZZZZZ");
    EXPECT_EQ(row(1), listLine(" IDENT", ""));
    EXPECT_EQ(row(2), listLine("------", ""));
    for (unsigned blank : {3u, 4u, 5u, 6u})
        EXPECT_EQ(row(blank), std::string(24, ' ')) << blank;
}

// With two matches, the ident goes to the selection page. targetRoute stays null there because the
// page takes the waypoint itself and inserts nothing into a route.
TEST_F(RefNavDataPageTest, AnIdentOfSeveralEntriesIsChosenOnSelectDesiredWaypoint) {
    enter("ELN", false, 1);
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(manager().selectionCandidates().size(), 2u);
    EXPECT_EQ(manager().selectionRequest().targetRoute, nullptr);
    // Frames let the selection page draw its candidates before a line key picks one. The frames
    // after the return check that the choice stays on REF NAV DATA.
    cduFrames(5);
    pressLeft(1); // the nearer: the Ellensburg VOR
    EXPECT_EQ(manager().currentPageId(), PageId::RefNavData);
    EXPECT_EQ(row(2), listLine("ELN", "117.90"));
    cduFrames(3);
    EXPECT_EQ(row(2), listLine("ELN", "117.90"));
}

TEST_F(RefNavDataPageTest, InhibitListsKeepTwoNavaidsEach) {
    enter("SEA", false, 1);
    enter("SEA", false, 4);
    enter("PAE", true, 4);
    EXPECT_EQ(inhibitLine(4), listLine("SEA ", " PAE"));
    EXPECT_EQ(row(2), listLine("SEA", "116.80")) << "the identified entry stays";
    enter("OLM", false, 4);
    EXPECT_EQ(inhibitLine(4), listLine("PAE ", " OLM")) << "a third drops the first";
    ASSERT_NE(radios().firstInhibitedNavaid(false), nullptr);
    EXPECT_EQ(radios().firstInhibitedNavaid(false)->id(), "PAE");

    const struct {
        const char* entry;
        bool right;
        const char* message;
        const char* left;
        const char* rightText;
    } cases[] = {
        {"DELETE", false, "", "OLM ", "----"},
        {"DELETE", true, "", "OLM ", "----"}, // no second entry: nothing but the scratchpad emptied
        {"CARRO", true, "INVALID ENTRY", "OLM ", "----"},
        {"ZZZZZ", false, "NOT IN DATABASE", "OLM ", "----"},
        {"TW", false, "", "OLM ", " TW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        c.right ? pressRight(4) : pressLeft(4);
        EXPECT_EQ(takeMessage(), c.message);
        EXPECT_EQ(manager().scratchpad(), "");
        EXPECT_EQ(inhibitLine(4), listLine(c.left, c.rightText));
    }
    EXPECT_EQ(inhibitLine(5), listLine("----", "----")) << "the other list is untouched";
}

TEST_F(RefNavDataPageTest, InhibitOfAnIdentOfSeveralEntriesTakesTheChoiceOnReturn) {
    enter("SEA", false, 1);
    enter("ELN", false, 5);
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    cduFrames(5);
    pressLeft(2); // the fix far away: not a navaid
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(inhibitLine(5), listLine("----", "----"));
    EXPECT_EQ(row(2), listLine("------", "")) << "a return from an inhibit choice drops the entry";

    enter("ELN", true, 5);
    cduFrames(5);
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "");
    EXPECT_EQ(inhibitLine(5), listLine("ELN ", "----"));
    ASSERT_NE(radios().firstInhibitedNavaid(true), nullptr);
    EXPECT_EQ(radios().firstInhibitedNavaid(true)->id(), "ELN");
}

TEST_F(RefNavDataPageTest, VorDmeNavOffShowsAllAndEntriesMadeMeanwhileAppearWhenOn) {
    pressRight(6);
    EXPECT_FALSE(irs().vor_dme_nav_);
    EXPECT_EQ(inhibitLine(5), listLine("ALL ", " ALL"));
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).style, std::string(16, 'W') + "GGGwwwwW");
    enter("SEA", false, 5);
    EXPECT_EQ(inhibitLine(5), listLine("ALL ", " ALL"));
    pressRight(6);
    EXPECT_TRUE(irs().vor_dme_nav_);
    EXPECT_EQ(inhibitLine(5), listLine("SEA ", "----"));
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).style, std::string(16, 'W') + "wwwwwGGW");
    pressLeft(6);
    EXPECT_EQ(manager().currentPageId(), PageId::InitRefIndex);
}

} // namespace
