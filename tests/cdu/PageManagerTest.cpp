// The CDU screen model: placing texts, dirty rows, the scratchpad, its keys and the message stack.
#include "RecordingCdu.h"
#include "tests/kit/CduScreen.h"

#include <gtest/gtest.h>
#include <stdexcept>

using cdutest::RecordingManager;
using cdutest::RecordingPage;
using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageManager;
using Corvane::CDU::ScreenCell;
using Corvane::CDU::TextSize;
using testkit::cduRow;
using testkit::cduRowText;

namespace {

// A blank row reads as 24 spaces through cduRowText, whether its cells were never written or were
// cleared.
const std::string blankRow(24, ' ');

void clearAllDirty(PageManager& manager) {
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        manager.clearRowDirty(row);
}

// This clears every other row's flag, so it leaves the manager's dirty state changed. Callers use
// it last, or on a fresh manager.
bool rowDirtyAlone(PageManager& manager, unsigned row) {
    // The only way to read one bit: clear the others and ask.
    for (unsigned other = 0; other < PageManager::rowCount; ++other)
        if (other != row)
            manager.clearRowDirty(other);
    return manager.anyRowDirty();
}

} // namespace

// The grid has 16 rows of 24 columns.
TEST(PageManager, StartsBlankAllDirtyWithoutMessages) {
    PageManager manager;
    EXPECT_TRUE(manager.anyRowDirty());
    EXPECT_FALSE(manager.hasMessages());
    EXPECT_EQ(manager.currentMessage(), "");
    EXPECT_EQ(manager.scratchpad(), "");
    EXPECT_EQ(manager.currentPage(), nullptr);
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        for (unsigned column = 0; column < PageManager::columnCount; ++column)
            EXPECT_EQ(manager.cellAt(row, column), ScreenCell{}) << row << "," << column;
    // A reset cell holds character 0, white, large and attribute 0. Blank and cleared cells render
    // this way in the tests below.
    ScreenCell reset = manager.cellAt(0, 0);
    EXPECT_EQ(reset.character, 0);
    EXPECT_EQ(reset.colour, Colour::White);
    EXPECT_EQ(reset.size, TextSize::Large);
    EXPECT_EQ(reset.attribute, 0);
    // Every one of the 16 bits is set, not just some.
    for (unsigned row = 0; row < PageManager::rowCount; ++row) {
        PageManager fresh;
        EXPECT_TRUE(rowDirtyAlone(fresh, row)) << row;
    }
}

// The "." characters in expected mark cells the write must leave as they were. None of the written
// texts contains a dot.
struct PlacementCase {
    const char* name;
    Align align;
    std::string text;
    unsigned char column;
    std::string expected; // the row after the write over a row of dots
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteTextPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The row of dots is yellow small with attribute 0, and the write is green large with attribute 5.
// The loop derives the expected colours and sizes from the dots: yellow is 3 and small is 1, green
// is 4 and large is 0. Each non-dot cell must carry attribute 5. The row must be marked even when
// the case writes nothing.
TEST_P(WriteTextPlacement, PlacesOnlyItsCharactersAndKeepsTheRest) {
    const PlacementCase& c = GetParam();
    PageManager manager;
    manager.writeText(2, Align::Left, std::string(24, '.'), Colour::Yellow, TextSize::Small, 0, 0);
    clearAllDirty(manager);

    manager.writeText(2, c.align, c.text, Colour::Green, TextSize::Large, c.column, 5);

    std::string colours, sizes;
    for (char ch : c.expected) {
        colours += ch == '.' ? '3' : '4';
        sizes += ch == '.' ? '1' : '0';
    }
    EXPECT_EQ(cduRow(manager, 2), (testkit::CduRow{c.expected, colours, sizes}));
    for (unsigned column = 0; column < 24; ++column)
        EXPECT_EQ(manager.cellAt(2, column).attribute, c.expected[column] == '.' ? 0 : 5);
    // The row is marked, however much was written; no other row is touched.
    EXPECT_TRUE(rowDirtyAlone(manager, 2));
    EXPECT_EQ(cduRowText(manager, 1), blankRow);
    EXPECT_EQ(cduRowText(manager, 3), blankRow);
}

// At 30 characters this is six longer than a row, for the cut cases.
const std::string alphabet30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";

// For Left, column is the start; text past column 23 is cut, and column 200 writes nothing. For
// Right, column counts in from the right edge. "ABCD" at 22 would end at column 1, so only "CD"
// lands at columns 0 and 1. A long right text keeps its first 24 characters. Centre ignores column
// and starts at (24-len+1)/2: 1→12, 2→11, 3→11, 23→1. Align values 3 and -1, and empty text, write
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTextPlacement,
    ::testing::Values(
        PlacementCase{"LeftAtZero", Align::Left, "ABC", 0, "ABC....................."},
        PlacementCase{"LeftAtFive", Align::Left, "ABC", 5, ".....ABC................"},
        PlacementCase{"LeftLongIsCut", Align::Left, alphabet30, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        PlacementCase{"LeftPastTheEdge", Align::Left, "ABCD", 22, "......................AB"},
        PlacementCase{"LeftFarPastTheEdge", Align::Left, "ABCD", 200, "........................"},
        PlacementCase{"RightAtZero", Align::Right, "ABC", 0, ".....................ABC"},
        PlacementCase{"RightAtOne", Align::Right, "ABC", 1, "....................ABC."},
        PlacementCase{"RightLongIsCutThenAligned", Align::Right, alphabet30, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        PlacementCase{"RightPastTheLeftEdge", Align::Right, "ABCD", 22, "CD......................"},
        PlacementCase{"RightFarPastTheLeftEdge", Align::Right, "ABCD", 255, "........................"},
        PlacementCase{"CentredOne", Align::Centre, "A", 0, "............A..........."},
        PlacementCase{"CentredTwoIgnoresColumn", Align::Centre, "AB", 7, "...........AB..........."},
        PlacementCase{"CentredThree", Align::Centre, "ABC", 3, "...........ABC.........."},
        PlacementCase{"CentredTwentyThree", Align::Centre, alphabet30.substr(0, 23), 0,
                      ".ABCDEFGHIJKLMNOPQRSTUVW"},
        PlacementCase{"CentredTwentyFour", Align::Centre, alphabet30.substr(0, 24), 0,
                      "ABCDEFGHIJKLMNOPQRSTUVWX"},
        PlacementCase{"CentredLongIsCut", Align::Centre, alphabet30, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        PlacementCase{"UnknownAlignmentWritesNothing", static_cast<Align>(3), "ABC", 0,
                      "........................"},
        PlacementCase{"NegativeAlignmentWritesNothing", static_cast<Align>(-1), "ABC", 0,
                      "........................"},
        PlacementCase{"EmptyTextWritesNothing", Align::Left, "", 0, "........................"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// Row 16 and column 24 are the first indices past the grid, and -1 cast to unsigned is the largest
// unsigned value. Each throws std::out_of_range before touching a cell or a flag, so the flags
// stay clear.
TEST(PageManager, RowsAndColumnsOutsideTheGridAreRefusedBeforeAnyChange) {
    PageManager manager;
    clearAllDirty(manager);
    EXPECT_THROW(manager.writeText(16, Align::Left, "X", Colour::White, TextSize::Large, 0, 0),
                 std::out_of_range);
    EXPECT_THROW(manager.clearRow(16), std::out_of_range);
    EXPECT_THROW(manager.clearRowDirty(16), std::out_of_range);
    EXPECT_THROW(manager.cellAt(16, 0), std::out_of_range);
    EXPECT_THROW(manager.cellAt(0, 24), std::out_of_range);
    EXPECT_THROW(manager.cellAt(static_cast<unsigned>(-1), 0), std::out_of_range);
    EXPECT_FALSE(manager.anyRowDirty());
    // Row 15 is the last row of the grid, not outside it.
    manager.writeText(15, Align::Left, "LAST", Colour::White, TextSize::Large, 0, 0);
    EXPECT_EQ(cduRowText(manager, 15).substr(0, 4), "LAST");
}

// clearRow puts the reset cell back, white and large even where cyan small was written, and marks
// the row. clearPageRows blanks rows 0 to 12 but keeps row 13. clearScreen blanks rows 0 to 14 but
// keeps row 15.
TEST(PageManager, ClearingRowsResetsCellsAndMarksThem) {
    PageManager manager;
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        manager.writeText(row, Align::Left, "ROW", Colour::Cyan, TextSize::Small, 0, 0);

    clearAllDirty(manager);
    manager.clearRow(4);
    EXPECT_EQ(cduRow(manager, 4), (testkit::CduRow{blankRow, std::string(24, '7'), std::string(24, '0')}));
    EXPECT_TRUE(rowDirtyAlone(manager, 4));

    manager.clearPageRows();
    for (unsigned row = 0; row <= 12; ++row)
        EXPECT_EQ(cduRowText(manager, row), blankRow) << row;
    EXPECT_EQ(cduRowText(manager, 13).substr(0, 3), "ROW");

    manager.clearScreen();
    for (unsigned row = 0; row <= 14; ++row)
        EXPECT_EQ(cduRowText(manager, row), blankRow) << row;
    EXPECT_EQ(cduRowText(manager, 15).substr(0, 3), "ROW");
}

// Two fresh managers per row, one per clear, because rowDirtyAlone spoils the flags it does not
// read.
TEST(PageManager, ClearScreenMarksRowsZeroToFourteenAndClearPageRowsZeroToTwelve) {
    for (unsigned row = 0; row < PageManager::rowCount; ++row) {
        PageManager screen;
        clearAllDirty(screen);
        screen.clearScreen();
        EXPECT_EQ(rowDirtyAlone(screen, row), row <= 14) << row;
        PageManager page;
        clearAllDirty(page);
        page.clearPageRows();
        EXPECT_EQ(rowDirtyAlone(page, row), row <= 12) << row;
    }
}

// The scratchpad grows without limit: after the 30-character type it holds 38. Row 13 shows only
// the first 24 characters, in white large.
TEST(PageManager, TypedKeysGrowTheScratchpadAndRowThirteenShowsItsFirstTwentyFour) {
    PageManager manager;
    for (const char* key : {"K", "L", "A", "X", "/", "1", ".", "5"})
        manager.typeChar(key);
    EXPECT_EQ(manager.scratchpad(), "KLAX/1.5");
    EXPECT_EQ(cduRow(manager, 13),
              (testkit::CduRow{"KLAX/1.5                ", std::string(24, '7'), std::string(24, '0')}));

    manager.typeChar(alphabet30);
    EXPECT_EQ(manager.scratchpad(), "KLAX/1.5" + alphabet30);
    EXPECT_EQ(cduRowText(manager, 13), ("KLAX/1.5" + alphabet30).substr(0, 24));
}

// writeScratchpad redraws all of row 13. Cells past "AB" go back to blank white large, not the red
// small Z left by the earlier write.
TEST(PageManager, WriteScratchpadBlanksTheRestOfRowThirteen) {
    PageManager manager;
    manager.writeText(13, Align::Left, std::string(24, 'Z'), Colour::Red, TextSize::Small, 0, 0);
    manager.writeScratchpad("AB", Align::Left, Colour::White, TextSize::Large, 0);
    EXPECT_EQ(cduRow(manager, 13),
              (testkit::CduRow{"AB                      ", std::string(24, '7'), std::string(24, '0')}));
}

struct ScratchpadKeyCase {
    void (PageManager::*key)();
    std::string before;
    std::string after;
};

void PrintTo(const ScratchpadKeyCase& c, std::ostream* out) {
    *out << '"' << c.before << "\" -> \"" << c.after << '"';
}

// Each name comes from the case index, because the before and after strings can be empty or hold
// characters that gtest does not accept in a test name.
std::string caseNumber(const ::testing::TestParamInfo<ScratchpadKeyCase>& info) {
    return "Case" + std::to_string(info.index);
}

class ScratchpadKey : public ::testing::TestWithParam<ScratchpadKeyCase> {};

// Row 13 must show the new scratchpad padded with spaces, or cut, to 24 columns.
TEST_P(ScratchpadKey, EditsTheScratchpadAndRowThirteen) {
    PageManager manager;
    manager.setScratchpad(GetParam().before);
    (manager.*GetParam().key)();
    EXPECT_EQ(manager.scratchpad(), GetParam().after);
    EXPECT_EQ(cduRowText(manager, 13), (GetParam().after + blankRow).substr(0, 24));
}

constexpr auto plusMinus = &PageManager::pressPlusMinus;
constexpr auto clear = &PageManager::pressClear;

// An empty scratchpad becomes "-". A trailing '-' turns to '+' and a trailing '+' turns to '-'.
// Any other last character gets a '-' appended. Only the last character is looked at, so "+-"
// gives "++".
INSTANTIATE_TEST_SUITE_P(
    PlusMinus, ScratchpadKey,
    ::testing::Values(ScratchpadKeyCase{plusMinus, "", "-"}, ScratchpadKeyCase{plusMinus, "12-", "12+"},
                      ScratchpadKeyCase{plusMinus, "12+", "12-"}, ScratchpadKeyCase{plusMinus, "-", "+"},
                      ScratchpadKeyCase{plusMinus, "A", "A-"}, ScratchpadKeyCase{plusMinus, "250", "250-"},
                      ScratchpadKeyCase{plusMinus, "+-", "++"}),
    caseNumber);

// Only the exact text "DELETE" is cleared whole. Anything else loses its last character, so
// "DELETE1" becomes "DELETE" and "DELET" becomes "DELE". An empty scratchpad stays empty.
INSTANTIATE_TEST_SUITE_P(
    Clear, ScratchpadKey,
    ::testing::Values(ScratchpadKeyCase{clear, "DELETE", ""}, ScratchpadKeyCase{clear, "ABC", "AB"},
                      ScratchpadKeyCase{clear, "", ""}, ScratchpadKeyCase{clear, "DELETE1", "DELETE"},
                      ScratchpadKeyCase{clear, "DELET", "DELE"}, ScratchpadKeyCase{clear, "X", ""}),
    caseNumber);

// Posting the same text twice stacks two entries, so two CLR presses are needed before row 13
// shows the scratchpad again.
TEST(PageManager, MessagesStackAndEachNeedsItsOwnClear) {
    PageManager manager;
    manager.typeChar("AB");
    manager.postMessage("NOT IN DATABASE");
    manager.postMessage("NOT IN DATABASE");
    EXPECT_TRUE(manager.hasMessages());
    EXPECT_EQ(manager.currentMessage(), "NOT IN DATABASE");
    EXPECT_EQ(cduRowText(manager, 13), "NOT IN DATABASE         ");

    // Character and sign keys are lost while a message is shown.
    manager.typeChar("C");
    manager.pressPlusMinus();
    EXPECT_EQ(manager.scratchpad(), "AB");

    manager.pressClear();
    EXPECT_TRUE(manager.hasMessages());
    EXPECT_EQ(cduRowText(manager, 13), "NOT IN DATABASE         ");
    manager.pressClear();
    EXPECT_FALSE(manager.hasMessages());
    EXPECT_EQ(manager.currentMessage(), "");
    // CLR removed messages only; the scratchpad is back, whole.
    EXPECT_EQ(manager.scratchpad(), "AB");
    EXPECT_EQ(cduRowText(manager, 13), "AB                      ");
}

// popMessage removes the shown message and redraws row 13 from what remains. With the stack empty
// it writes the scratchpad over the whole row, so "GARBAGE" at column 10 is gone.
TEST(PageManager, NewestMessageIsShownAndOlderOnesComeBackInTurn) {
    PageManager manager;
    manager.postMessage("FIRST MESSAGE");
    manager.postMessage("SECOND");
    EXPECT_EQ(manager.currentMessage(), "SECOND");
    // The longer message's tail does not survive under the shorter one.
    EXPECT_EQ(cduRowText(manager, 13), "SECOND                  ");
    manager.pressClear();
    EXPECT_EQ(cduRowText(manager, 13), "FIRST MESSAGE           ");
    manager.popMessage();
    EXPECT_EQ(cduRowText(manager, 13), blankRow);
    // With none queued, popMessage only redraws the scratchpad.
    manager.setScratchpad("N47");
    manager.writeText(13, Align::Left, "GARBAGE", Colour::Red, TextSize::Small, 10, 0);
    manager.popMessage();
    EXPECT_EQ(cduRowText(manager, 13), "N47                     ");
}

// setScratchpad changes the text at once but does not draw it while a message covers row 13. The
// text appears when CLR removes the message.
TEST(PageManager, ScratchpadSetWhileAMessageShowsAppearsWhenTheMessageGoes) {
    PageManager manager;
    manager.postMessage("INVALID ENTRY");
    manager.setScratchpad("DELETE");
    EXPECT_EQ(manager.scratchpad(), "DELETE");
    EXPECT_EQ(cduRowText(manager, 13), "INVALID ENTRY           ");
    manager.pressClear();
    EXPECT_EQ(cduRowText(manager, 13), "DELETE                  ");
    EXPECT_EQ(manager.scratchpad(), "DELETE");
}

// update reaches the page with entering false. The twelve line keys reach it in the order pressed.
TEST(PageManager, LineKeysAndUpdateReachTheCurrentPageOnly) {
    RecordingManager manager;
    std::vector<std::string> events;
    RecordingPage page(&manager, events);
    manager.show(&page);

    manager.update();
    manager.pressLLSK1();
    manager.pressLLSK2();
    manager.pressLLSK3();
    manager.pressLLSK4();
    manager.pressLLSK5();
    manager.pressLLSK6();
    manager.pressRLSK1();
    manager.pressRLSK2();
    manager.pressRLSK3();
    manager.pressRLSK4();
    manager.pressRLSK5();
    manager.pressRLSK6();
    EXPECT_EQ(events,
              (std::vector<std::string>{"update:false", "LLSK1", "LLSK2", "LLSK3", "LLSK4", "LLSK5", "LLSK6",
                                        "RLSK1", "RLSK2", "RLSK3", "RLSK4", "RLSK5", "RLSK6"}));
}

// The page is built but never made current here. The base manager's next page and menu keys leave
// its list empty.
TEST(PageManager, BaseLeavesNextPageAndMenuToTheProductManager) {
    PageManager manager;
    std::vector<std::string> events;
    RecordingPage page(&manager, events);
    manager.pressNextPage();
    manager.pressMenu();
    EXPECT_TRUE(events.empty());
}

// With no current page, update and the keys set no dirty flag, and they throw nothing.
TEST(PageManager, KeysAndUpdateWithoutACurrentPageDoNothing) {
    PageManager manager;
    clearAllDirty(manager);
    manager.update();
    manager.pressLLSK1();
    manager.pressLLSK6();
    manager.pressRLSK1();
    manager.pressRLSK6();
    manager.pressNextPage();
    EXPECT_FALSE(manager.anyRowDirty());
}
