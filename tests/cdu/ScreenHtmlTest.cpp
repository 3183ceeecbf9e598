// The CDU screen as the HTML fragments the remote CDU shows.
#include "cdu/PageManager.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;

namespace {

// Large text renders at 18px and small text at 14px.
const std::string largeFont = "font-family:monospace; font-size:18px;";
const std::string smallFont = "font-family:monospace; font-size:14px;";

// The colour argument carries its own trailing ";" and is empty for a colour outside the table.
// Each element ends in a newline, so one element is one line.
std::string cellHtml(const std::string& colour, const std::string& font, const std::string& id,
                     const std::string& content) {
    return "<div style=\"color:" + colour + font + "\" id=\"" + id + "\">" + content + "</div>\n";
}

std::vector<std::string> lines(const std::string& html) {
    std::vector<std::string> result;
    std::istringstream in(html);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// What each element shows, in order.
std::vector<std::string> contents(const std::string& html) {
    std::vector<std::string> result;
    for (const std::string& line : lines(html)) {
        // Content is the text between the first "\">" and the last "</div>". Quotes inside content
        // are escaped, so the first "\">" is the one closing the id attribute.
        size_t start = line.find("\">") + 2;
        size_t end = line.rfind("</div>");
        result.push_back(line.substr(start, end - start));
    }
    return result;
}

} // namespace

// Cells holding character 0 or a space produce no element, so a blank screen renders as the empty
// string.
TEST(ScreenHtml, BlankCellsProduceNothing) {
    PageManager manager;
    EXPECT_EQ(manager.renderHtml(), "");
    manager.writeText(4, Align::Left, std::string(24, ' '), Colour::Green, TextSize::Small, 0, 0);
    manager.writeScratchpad("", Align::Left, Colour::White, TextSize::Large, 0);
    EXPECT_EQ(manager.renderHtml(), "");
}

// Elements come row by row, then column by column, with ids RrrCcc in two-digit numbers. The space
// in "A B" leaves out R03C08. Each later row-6 write starts one column further right, so five
// colours land side by side. The message shows on row 13 in white large. Bytes 28 and 176 both
// become "&deg;", and "?" and byte 29 both become "&#9744;". Rows 14 and 15 render like the
// others.
TEST(ScreenHtml, SmallGridRendersRowByRowColumnByColumn) {
    PageManager manager;
    manager.writeText(3, Align::Left, "A B", Colour::White, TextSize::Large, 7, 0);
    manager.writeText(0, Align::Left, "b", Colour::Cyan, TextSize::Small, 0, 0);
    // 28 (the CDU font's degree glyph) and 176 (the screen's degree sign) look alike.
    manager.writeText(5, Align::Right, "\x1c\xb0", Colour::Amber, TextSize::Large, 0, 0);
    manager.writeText(6, Align::Left, "RYGMK", Colour::Red, TextSize::Small, 0, 0);
    manager.writeText(6, Align::Left, "YGMK", Colour::Yellow, TextSize::Small, 1, 0);
    manager.writeText(6, Align::Left, "GMK", Colour::Green, TextSize::Small, 2, 0);
    manager.writeText(6, Align::Left, "MK", Colour::Magenta, TextSize::Small, 3, 0);
    manager.writeText(6, Align::Left, "K", Colour::Black, TextSize::Small, 4, 0);
    manager.postMessage("OK");
    // The gauge never draws rows 14 and 15; the remote CDU shows them.
    manager.writeText(14, Align::Left, "?\x1d", Colour::Magenta, TextSize::Small, 0, 0);
    manager.writeText(15, Align::Right, "Z", Colour::Green, TextSize::Large, 0, 0);

    const std::string expected =
        cellHtml("rgb(100,239,241);", smallFont, "R00C00", "b") +
        cellHtml("white;", largeFont, "R03C07", "A") + cellHtml("white;", largeFont, "R03C09", "B") +
        cellHtml("rgb(255,127,0);", largeFont, "R05C22", "&deg;") +
        cellHtml("rgb(255,127,0);", largeFont, "R05C23", "&deg;") +
        cellHtml("red;", smallFont, "R06C00", "R") + cellHtml("yellow;", smallFont, "R06C01", "Y") +
        cellHtml("green;", smallFont, "R06C02", "G") + cellHtml("rgb(255,0,255);", smallFont, "R06C03", "M") +
        cellHtml("black;", smallFont, "R06C04", "K") + cellHtml("white;", largeFont, "R13C00", "O") +
        cellHtml("white;", largeFont, "R13C01", "K") +
        cellHtml("rgb(255,0,255);", smallFont, "R14C00", "&#9744;") +
        cellHtml("rgb(255,0,255);", smallFont, "R14C01", "&#9744;") +
        cellHtml("green;", largeFont, "R15C23", "Z");
    EXPECT_EQ(manager.renderHtml(), expected);
    EXPECT_EQ(cellHtml("white;", largeFont, "R03C07", "A"),
              "<div style=\"color:white;font-family:monospace; font-size:18px;\" id=\"R03C07\">A</div>\n");
}

// The expected contents show <, >, ", & and ' each becoming an entity, on row 2 and in the
// "<script>" scratchpad on row 13 alike. The regex then checks that each line is one well-formed
// element whose content holds no raw <, >, " or '.
TEST(ScreenHtml, MarkupInTextIsEscaped) {
    PageManager manager;
    // A route file or a remote entry could carry any of these.
    manager.writeText(2, Align::Left, "<b>\"x\"&'y'</b>", Colour::White, TextSize::Large, 0, 0);
    manager.setScratchpad("<script>");
    const std::string html = manager.renderHtml();

    EXPECT_EQ(contents(html),
              (std::vector<std::string>{"&lt;", "b",     "&gt;", "&quot;", "x", "&quot;", "&amp;", "&#39;",
                                        "y",    "&#39;", "&lt;", "/",      "b", "&gt;",   "&lt;",  "s",
                                        "c",    "r",     "i",    "p",      "t", "&gt;"}));
    const std::regex element(R"(<div style="color:[a-z0-9(),;]*font-family:monospace; font-size:1[48]px;" )"
                             R"(id="R\d\dC\d\d">[^<>"']*</div>)");
    for (const std::string& line : lines(html))
        EXPECT_TRUE(std::regex_match(line, element)) << line;
}

// A byte below 32, or 127 and above, becomes a decimal reference of its unsigned value: 0xE9
// becomes "&#233;" and 0x01 becomes "&#1;".
TEST(ScreenHtml, BytesOutsidePrintableAsciiBecomeNumericReferences) {
    PageManager manager;
    manager.writeText(1, Align::Left, "\xe9\xff\x7f\x01\x80", Colour::White, TextSize::Large, 0, 0);
    EXPECT_EQ(contents(manager.renderHtml()),
              (std::vector<std::string>{"&#233;", "&#255;", "&#127;", "&#1;", "&#128;"}));
}

// Colours 9 and -1 fall outside the table and give an empty colour value. TextSize 3 renders with
// the small font.
TEST(ScreenHtml, ColourOutsideTheTableContributesNothing) {
    PageManager manager;
    manager.writeText(9, Align::Left, "Q", static_cast<Colour>(9), TextSize::Large, 0, 0);
    manager.writeText(9, Align::Left, "W", static_cast<Colour>(-1), static_cast<TextSize>(3), 1, 0);
    EXPECT_EQ(manager.renderHtml(),
              cellHtml("", largeFont, "R09C00", "Q") + cellHtml("", smallFont, "R09C01", "W"));
}

// renderHtml only reads: no dirty flag is set, and a second call returns the same text. "KEEP"
// gives four elements.
TEST(ScreenHtml, RenderingChangesNeitherCellsNorDirtyRows) {
    PageManager manager;
    manager.writeText(2, Align::Left, "KEEP", Colour::Green, TextSize::Large, 0, 0);
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        manager.clearRowDirty(row);
    const std::string first = manager.renderHtml();
    EXPECT_FALSE(manager.anyRowDirty());
    EXPECT_EQ(manager.renderHtml(), first);
    EXPECT_EQ(lines(first).size(), 4u);
}

// 16 rows of 24 non-blank cells give 384 elements, from R00C00 to R15C23.
TEST(ScreenHtml, AFullScreenIsThreeHundredEightyFourLines) {
    PageManager manager;
    for (unsigned row = 0; row < PageManager::rowCount; ++row)
        manager.writeText(row, Align::Left, std::string(24, '#'), Colour::White, TextSize::Large, 0, 0);
    const std::vector<std::string> all = lines(manager.renderHtml());
    ASSERT_EQ(all.size(), 384u);
    EXPECT_NE(all.front().find("id=\"R00C00\""), std::string::npos);
    EXPECT_NE(all.back().find("id=\"R15C23\""), std::string::npos);
}
