// POS INIT: the screen while the IRS aligns and in NAV, positions typed and copied, SET INERTIAL POS
// by IRS state, the reference airport, and an alignment driven from the page as a pilot does it.
#include "PositionPagesFixture.h"
#include "cdu/pages/PagePosInit.h"
#include "tests/kit/CduPageOf.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace VorlundQ8;
using cdutest::parkedPosition;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using testkit::CduStyledRow;

namespace {

// The reference airport line as it shows before any airport is accepted; row 4 is this followed by
// 20 blanks, filling the 24 columns.
const std::string boxes(4, '\x1d');
const std::string positionPrompt = "\x1d\x1d\x1d\x1c\x1d\x1d.\x1d\x1d\x1d\x1d\x1d\x1c\x1d\x1d.\x1d";

// Each test starts from the fixture's initialised FMS, IRS off and parked at the sample airport,
// with the UTC clock set so that the UTC line reads 0705Z.
class PosInitPageTest : public cdutest::PositionPagesTest {
protected:
    void SetUp() override {
        PositionPagesTest::SetUp();
        standin::setInt("sim/cockpit2/clock_timer/zulu_time_hours", 7);
        standin::setInt("sim/cockpit2/clock_timer/zulu_time_minutes", 5);
    }
    PagePosInit& page() { return testkit::cduPageOf<PagePosInit>(manager(), PageId::PosInit); }
    // Flips the switch dataref between 0 and 1, so the first call turns the IRS on from the
    // fixture's off state.
    static void pressIrsSwitch() { standin::setInt("anim/88/button", 1 - standin::getInt("anim/88/button")); }
    // Lets a loop of cases start each entry with no stored position left over from the case
    // before.
    void forgetSelectedPosition() { page().forgetSelectedPosition(); }
};

// The expected 13 rows with their styles, in which only the airport line, the gate line and the
// SET INERTIAL POS line vary. The gate line shows dashes only when the airport line starts with
// KSEA, so a boxed airport line leaves it blank.
std::vector<CduStyledRow> posInitScreen(const std::string& airportLine, const std::string& setLine) {
    return {
        {"        POS INIT     1/3", "                    wwww"},
        {"                LAST POS", "                wwwwwwww"},
        {"       " + parkedPosition, ""},
        {"REF AIRPORT", "wwwwwwwwwww"},
        {airportLine, ""},
        {"GATE", "wwww"},
        {airportLine.rfind("KSEA", 0) == 0 ? "-----" : "", ""},
        {"UTC              GPS POS", "www              wwwwwww"},
        {"0705Z  " + parkedPosition, "    w"},
        {"        SET INERTIAL POS", "        wwwwwwwwwwwwwwww"},
        {setLine, ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX            ROUTE>", ""},
    };
}

TEST_F(PosInitPageTest, GoldenScreensWhileAligningWithAnAirportAndInNav) {
    pressIrsSwitch();
    frames(1);
    // One frame after the switch the IRS already aligns; asserted because every expected screen
    // below depends on it.
    ASSERT_EQ(irs().state(), IrsState::Aligning);
    show(PageId::PosInit);
    EXPECT_TRUE(testkit::screenMatches(manager(), posInitScreen(boxes, "       " + positionPrompt)));

    // L2 takes the airport and empties the scratchpad; the airport line then shows the ident,
    // three blanks and the airport's position.
    enter("KSEA", false, 2);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_TRUE(testkit::screenMatches(
        manager(), posInitScreen("KSEA   " + parkedPosition, "       " + positionPrompt)));

    // The entered position stands on line 5 until NAV; in NAV line 5 is blank under its label.
    pressRight(2);
    // R2 has copied the reference airport's position into the scratchpad and R5 sets it, which
    // moves the IRS from Aligning to PositionEntered.
    pressRight(5);
    EXPECT_EQ(irs().state(), IrsState::PositionEntered);
    EXPECT_EQ(row(10), "       " + parkedPosition);
    irs().state_ = IrsState::Nav;
    cduFrames(1);
    EXPECT_TRUE(testkit::screenMatches(manager(), posInitScreen("KSEA   " + parkedPosition, "")));
}

TEST_F(PosInitPageTest, TypedPositionsSetTheInertialPositionOrAreRefused) {
    // Expected degrees are degrees plus minutes over 60: N4730.5 gives 47 + 30.5/60 = 47.508333,
    // W12218.3 gives -(122 + 18.3/60) = -122.305, and E00000.1 gives 0.1/60 = 0.001667.
    const struct {
        const char* entry;
        bool valid;
        double latitude, longitude;
    } cases[] = {
        {"N4730.5W12218.3", true, 47.508333, -122.305},
        {"S3330.0E15100.0", true, -33.5, 151.0},
        {"N47 30.5W122 18.3", true, 47.508333, -122.305}, // blanks before numbers
        {"N0000.0E00000.1", true, 0.0, 0.001667},
        {"N8959.9W17959.9", true, 89.998333, -179.998333},
        {"N4730.5 W12218.3", false, 0, 0}, // the fourth field, a letter, takes the blank
        {"X4730.5W12218.3", false, 0, 0},
        {"N4730.5", false, 0, 0},
        {"N4730.5X12218.3", false, 0, 0},
        {"N9100.0W12218.3", false, 0, 0}, // beyond the pole
        {"N9000.1W12218.3", false, 0, 0},
        {"S4730.5E18030.0", false, 0, 0},  // beyond the date line
        {"N4760.0W12218.3", false, 0, 0},  // minutes of a whole degree
        {"N-4730.5W12218.3", false, 0, 0}, // a sign against the hemisphere letter
        {"N47NANW122INF", false, 0, 0},
        {"N47INFW12218.3", false, 0, 0},
        {"", false, 0, 0},
    };
    show(PageId::PosInit);
    // State, stored position and scratchpad are reset per case, so a refused entry is judged
    // against Aligning and an accepted one reports its own text as the selected id.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        irs().state_ = IrsState::Aligning;
        forgetSelectedPosition();
        manager().setScratchpad("");
        enter(c.entry, true, 5);
        if (c.valid) {
            EXPECT_EQ(irs().state(), IrsState::PositionEntered);
            EXPECT_EQ(manager().scratchpad(), "");
            EXPECT_FALSE(manager().hasMessages());
            EXPECT_NEAR(irs().inertial_position_.lat_.degrees(), c.latitude, 1e-6);
            EXPECT_NEAR(irs().inertial_position_.lon_.degrees(), c.longitude, 1e-6);
            EXPECT_EQ(page().selectedPosition().id(), c.entry);
        } else {
            EXPECT_EQ(irs().state(), IrsState::Aligning);
            EXPECT_EQ(takeMessage(), "INVALID ENTRY");
            // A refused entry stays on the scratchpad so it can be corrected.
            EXPECT_EQ(manager().scratchpad(), c.entry);
        }
    }
}

TEST_F(PosInitPageTest, CopiedPositionsFillTheScratchpadAndTheStoredOneIsSetWhateverItHolds) {
    irs().state_ = IrsState::Aligning;
    show(PageId::PosInit);
    pressRight(2); // no reference airport yet: nothing
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(page().selectedPosition().position(), LatLonPair());

    const struct {
        int line;
        const char* ident;
    } copies[] = {{1, "PPOS"}, {4, "GNSS"}};
    for (const auto& copy : copies) {
        pressRight(copy.line);
        EXPECT_EQ(manager().scratchpad(), parkedPosition) << copy.ident;
        EXPECT_EQ(page().selectedPosition().id(), copy.ident);
    }
    manager().setScratchpad("");
    // Once KSEA is the reference airport, R2 copies its position and makes it the selected one.
    enter("KSEA", false, 2);
    pressRight(2);
    EXPECT_EQ(page().selectedPosition().id(), "KSEA");
    EXPECT_EQ(manager().scratchpad(), parkedPosition);

    // Whatever the scratchpad holds, the stored position is the one set, in this and later alignments.
    manager().clearScratchpad();
    type("S3330.0E15100.0");
    pressRight(5);
    EXPECT_EQ(irs().state(), IrsState::PositionEntered);
    EXPECT_EQ(manager().scratchpad(), "");
    // 47.449 is the stored KSEA latitude, not the typed S3330.0: R5 sets the stored position and
    // the typed text is consumed.
    EXPECT_NEAR(irs().inertial_position_.lat_.degrees(), 47.449, 1e-6);
    // Back to Aligning without forgetting the selection, the stored position is still the one set.
    irs().state_ = IrsState::Aligning;
    type("S3330.0E15100.0");
    pressRight(5);
    EXPECT_NEAR(irs().inertial_position_.lat_.degrees(), 47.449, 1e-6);
}

// Outside the alignment SET INERTIAL POS does nothing: the entry stays, without a message.
TEST_F(PosInitPageTest, SetInertialPosOutsideTheAlignmentDoesNothing) {
    show(PageId::PosInit);
    // Messages left by earlier states are popped first, so hasMessages afterwards reflects only
    // this entry.
    for (IrsState state : {IrsState::Off, IrsState::PositionEntered, IrsState::Nav}) {
        irs().state_ = state;
        while (manager().hasMessages())
            manager().popMessage();
        manager().setScratchpad("");
        enter("N4730.5W12218.3", true, 5);
        EXPECT_EQ(irs().state(), state);
        EXPECT_EQ(manager().scratchpad(), "N4730.5W12218.3");
        EXPECT_FALSE(manager().hasMessages());
    }
}

TEST_F(PosInitPageTest, KeysLeadToTheirPagesAndTheGateIsNotInTheDatabase) {
    const struct {
        Key key;
        PageId shown;
        // The POS REF sub-page expected after the key, or -1 where the key leads elsewhere; NEXT
        // PAGE gives sub-page 0 (2/3), PREV PAGE sub-page 1 (3/3).
        int posRefPage;
    } cases[] = {
        {&FMSPageManager::pressLLSK6, PageId::InitRefIndex, -1},
        {&FMSPageManager::pressRLSK6, PageId::Route, -1},
        {&FMSPageManager::pressNextPage, PageId::PosRef, 0},
        {&FMSPageManager::pressPrevPage, PageId::PosRef, 1},
    };
    for (const auto& c : cases) {
        show(PageId::PosInit);
        press(c.key);
        EXPECT_EQ(manager().currentPageId(), c.shown);
        if (c.posRefPage >= 0) {
            EXPECT_EQ(manager().shownPageIndex(), c.posRefPage);
        }
    }
    show(PageId::PosInit);
    // A refused entry stays on the scratchpad and the next typed text is appended to it, which is
    // why the scratchpad ends as GATE1ZZZZ.
    enter("GATE1", false, 3);
    EXPECT_EQ(takeMessage(), "NOT IN DATABASE");
    EXPECT_EQ(manager().scratchpad(), "GATE1");
    enter("ZZZZ", false, 2);
    EXPECT_EQ(takeMessage(), "NOT IN DATABASE");
    EXPECT_EQ(manager().scratchpad(), "GATE1ZZZZ");
}

TEST_F(PosInitPageTest, AnAirportIdentOfTwoAirportsIsNotInTheDatabase) {
    std::ifstream sample(aircraft_.pluginPath("navdata/Airports.txt"));
    std::ostringstream airports;
    // Two airports sharing the ident KTWO are appended to the sample file; the FMS is rebuilt and
    // initialised so its database reads them.
    airports << sample.rdbuf() << "A,KTWO,TWIN EAST,47.0000,-121.0000,100,18000,180,5000\n"
             << "A,KTWO,TWIN WEST,46.0000,-123.0000,100,18000,180,5000\n";
    aircraft_.write("navdata/Airports.txt", airports.str());
    fms_.reset();
    build();
    initialise();
    show(PageId::PosInit);
    // KSEA is accepted first so the refusal below can be seen to clear the airport line rather
    // than leave KSEA on it.
    enter("KSEA", false, 2);
    manager().setScratchpad("");
    enter("KTWO", false, 2);
    EXPECT_EQ(takeMessage(), "NOT IN DATABASE");
    EXPECT_EQ(manager().scratchpad(), "KTWO");
    // After the ambiguous ident is refused the airport line shows boxes again and the gate line
    // goes blank.
    EXPECT_EQ(row(4), boxes + std::string(20, ' '));
    EXPECT_EQ(row(6), std::string(24, ' ')) << "the gate line goes with the airport";
    // With no reference airport left, R2 copies nothing and the scratchpad keeps KTWO.
    pressRight(2);
    EXPECT_EQ(manager().scratchpad(), "KTWO");
}

// The crew turns the IRS on, clears the prompt, copies the GPS position on POS INIT and sets it; the
// IRS is in NAV once the alignment time has passed and INIT REF then leads on.
TEST_F(PosInitPageTest, AlignmentDrivenFromThePage) {
    standin::setInt("Orlavex/irs/fast_align", 1);
    pressIrsSwitch();
    frames(1, 0.5f);
    manager().pressInitRef();
    // Five CDU frames let INIT REF bring up POS INIT while the IRS aligns.
    cduFrames(5);
    EXPECT_EQ(manager().currentPageId(), PageId::PosInit);
    EXPECT_EQ(row(10), "       " + positionPrompt);

    // The prompt is raised during these frames while the IRS is still aligning.
    frames(121, 0.5f);
    EXPECT_EQ(manager().currentMessage(), "ENTER INERTIAL POSITION");
    EXPECT_EQ(irs().state(), IrsState::Aligning);
    // CLEAR takes the prompt off; the four frames after it check that it is not raised again.
    manager().pressClear();
    EXPECT_FALSE(manager().hasMessages()) << manager().currentMessage();
    frames(4, 0.5f);
    EXPECT_FALSE(manager().hasMessages()) << "the prompt comes once";

    // R4 copies the GPS position into the scratchpad and R5 sets it as the inertial position.
    pressRight(4);
    pressRight(5);
    EXPECT_EQ(irs().state(), IrsState::PositionEntered);
    EXPECT_EQ(row(10), "       " + parkedPosition);
    frames(1, 0.5f);
    cduFrames(1);
    EXPECT_EQ(irs().state(), IrsState::Nav);
    EXPECT_EQ(row(10), std::string(24, ' '));
    // With the IRS in NAV, INIT REF leads to PERF INIT instead of POS INIT.
    manager().pressInitRef();
    EXPECT_EQ(manager().currentPageId(), PageId::PerfInit);
}

} // namespace
