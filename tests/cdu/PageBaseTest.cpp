// The page base: where its writers put titles, labels, lines and page numbers; its shared keys.
#include "RecordingCdu.h"
#include "tests/kit/CduScreen.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using cdutest::RecordingManager;
using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageBase;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;
using testkit::cduRow;
using testkit::cduRowText;

namespace {

// One case of the writer table: a call made on a fresh page, the one row it should change, and the
// 24 characters that row must then hold. The test requires every other row to stay 24 spaces.
struct WriterCase {
    const char* name;
    std::function<void(PageBase&)> write;
    unsigned row;
    std::string expected;
};

// gtest prints a failing parameter with this function, so a failure shows the case name instead of
// a dump of the struct's bytes.
void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr Colour white = Colour::White;
constexpr TextSize large = TextSize::Large;
constexpr TextSize small = TextSize::Small;

} // namespace

class PageWriters : public ::testing::TestWithParam<WriterCase> {};

// The page sits on a real PageManager, and the check walks all rowCount rows. A writer that spills
// into a neighbouring row fails here just as a misplaced one does.
TEST_P(PageWriters, WriteTheirRowAndColumns) {
    PageManager manager;
    PageBase page(&manager);
    GetParam().write(page);
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        EXPECT_EQ(cduRowText(manager, row),
                  row == GetParam().row ? GetParam().expected : std::string(24, ' '))
            << "row " << row;
}

// These cases place label n on row 2n-1 (1→1, 2→3, 3→5, 6→11) and line n on row 2n (1→2, 4→8,
// 6→12). A title and a page number go on row 0. An indent moves a left text one column right: from
// column 5 it starts at column 6. An indent moves a right text one column in from the edge, so it
// ends at column 22. Centring ignores the indent: "ABC" starts at (24-3+1)/2 = 11. A right column
// of 2 ends the text at column 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageWriters,
    ::testing::Values(
        WriterCase{"TitleLeft", [](PageBase& p) { p.writeTitle("IDENT", Align::Left, white, large); }, 0,
                   "IDENT                   "},
        WriterCase{"TitleCentred", [](PageBase& p) { p.writeTitle("RTE LEGS", Align::Centre, white, large); },
                   0, "        RTE LEGS        "},
        WriterCase{"LabelLeft", [](PageBase& p) { p.writeLabel(1, Align::Left, "ABC", false, white, small); },
                   1, "ABC                     "},
        WriterCase{"LabelLeftIndented",
                   [](PageBase& p) { p.writeLabel(1, Align::Left, "ABC", true, white, small); }, 1,
                   " ABC                    "},
        WriterCase{"LabelLeftIndentedFromColumnFive",
                   [](PageBase& p) { p.writeLabel(2, Align::Left, "ABC", true, white, small, 5); }, 3,
                   "      ABC               "},
        WriterCase{"LabelCentredIgnoresIndent",
                   [](PageBase& p) { p.writeLabel(3, Align::Centre, "ABC", true, white, small); }, 5,
                   "           ABC          "},
        WriterCase{"LabelRightIndented",
                   [](PageBase& p) { p.writeLabel(6, Align::Right, "ABC", true, white, small); }, 11,
                   "                    ABC "},
        WriterCase{"LabelRightFromColumnTwo",
                   [](PageBase& p) { p.writeLabel(2, Align::Right, "ABC", false, white, small, 2); }, 3,
                   "                   ABC  "},
        WriterCase{"LineOneLeft", [](PageBase& p) { p.writeLine(1, Align::Left, "KLAX", white, large); }, 2,
                   "KLAX                    "},
        WriterCase{"LineFourFromColumnFive",
                   [](PageBase& p) { p.writeLine(4, Align::Left, "X", white, large, 5); }, 8,
                   "     X                  "},
        WriterCase{"LineSixRight", [](PageBase& p) { p.writeLine(6, Align::Right, "EXEC>", white, large); },
                   12, "                   EXEC>"},
        WriterCase{"PageTwoOfThree", [](PageBase& p) { p.writePageNumber(2, 3, white, small); }, 0,
                   "                     2/3"},
        WriterCase{"PageTenOfTwelve", [](PageBase& p) { p.writePageNumber(10, 12, white, small); }, 0,
                   "                   10/12"}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// The result shows writePageNumber writing " 10/12", six cells with a leading blank, right-aligned
// over columns 18 to 23. The blank takes the page number's cyan small style, which shows as colour
// 1 and size 1 where the title cells show 7 and 0. A title that reaches the page number therefore
// stays parted from it.
TEST(PageBase, PageNumberWritesItsLeadingBlankOverTheTitle) {
    PageManager manager;
    PageBase page(&manager);
    page.writeTitle(std::string(24, 'T'), Align::Left, Colour::White, TextSize::Large);
    page.writePageNumber(10, 12, Colour::Cyan, TextSize::Small);
    EXPECT_EQ(cduRow(manager, 0), (testkit::CduRow{"TTTTTTTTTTTTTTTTTT 10/12", "777777777777777777111111",
                                                   "000000000000000000111111"}));
}

// The untouched cells keep the default white large (7, 0). Only the written cells carry the cyan
// small of the label (1, 1) or the amber large of the line (6, 0).
TEST(PageBase, WritersPassColourAndSizeThrough) {
    PageManager manager;
    PageBase page(&manager);
    page.writeLabel(1, Align::Left, "LBL", false, Colour::Cyan, TextSize::Small);
    page.writeLine(1, Align::Right, "LN", Colour::Amber, TextSize::Large);
    EXPECT_EQ(cduRow(manager, 1), (testkit::CduRow{"LBL                     ", "111777777777777777777777",
                                                   "111000000000000000000000"}));
    EXPECT_EQ(cduRow(manager, 2), (testkit::CduRow{"                      LN", "777777777777777777777766",
                                                   "000000000000000000000000"}));
}

TEST(PageBase, LineZeroLabelIsRefused) {
    PageManager manager;
    PageBase page(&manager);
    EXPECT_THROW(page.writeLabel(0, Align::Left, "X", false, Colour::White, TextSize::Small),
                 std::out_of_range);
}

// Both helpers go through the manager's gotoPage. RecordingManager records the page id as its
// integer, so the index page is id 0 and the thrust limit page is id 16.
TEST(PageBase, SharedHandlersShowTheIndexAndThrustLimitPages) {
    RecordingManager manager;
    PageBase page(&manager);
    page.gotoIndexPage();
    page.gotoThrustLimitPage();
    EXPECT_EQ(manager.events, (std::vector<std::string>{"goto:0", "goto:16"}));
}

// All dirty flags are cleared before update, so any drawing by the base update would show as a
// dirty row. The line keys go through the manager to the current page, while next page and enter
// are called on the page itself. Nothing is drawn and nothing reaches the manager's recorded keys
// or page changes.
TEST(PageBase, APageThatOverridesNoKeyIgnoresEveryKey) {
    RecordingManager manager;
    PageBase page(&manager);
    manager.show(&page);
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        manager.clearRowDirty(row);
    manager.update();
    manager.pressLLSK1();
    manager.pressLLSK6();
    manager.pressRLSK3();
    manager.pressRLSK6();
    page.pressNextPage();
    page.enter();
    EXPECT_FALSE(manager.anyRowDirty());
    EXPECT_TRUE(manager.events.empty());
}
