/*
 * Checks the comma-separated line reader and the file reader that hands out lines. NavTextLine
 * splits a line into fields numbered from 1 and reads text, trimmed text and numbers from them.
 * NavTextFile returns one line per readLine call as a string_view, reports lines over its limit
 * and the end of the file, and can seek back to a position taken earlier.
 */
#include "navdb/NavTextLine.h"
#include "navdb/NavTextFile.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <vector>

using Corvane::Database::NavTextFile;
using Corvane::Database::NavTextLine;

TEST(NavTextLine, SplitsLikeATokenizer) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Fields are what remains between commas once empty ones are dropped, so field numbers count
    // only non-empty fields. Nothing is trimmed: blanks and a trailing carriage return stay in the
    // text.
    const Case cases[] = {
        {"ABC,47.5,8.5", {"ABC", "47.5", "8.5"}},
        {"ABC,,47.5,8.5", {"ABC", "47.5", "8.5"}},     // an empty field vanishes, the rest move forward
        {",,ABC,47.5,,,8.5,", {"ABC", "47.5", "8.5"}}, // leading and trailing commas too
        {"ABC,47.5,8.5\r", {"ABC", "47.5", "8.5\r"}},  // a carriage return stays in the last field
        {"ABC,47.5,8.5, ED \r", {"ABC", "47.5", "8.5", " ED \r"}},
        {" A B ,x", {" A B ", "x"}}, // blanks are not separators
        {"", {}},
        {",,,", {}},
    };
    for (const Case& c : cases) {
        const NavTextLine line(c.line);
        ASSERT_EQ(line.fieldCount(), c.fields.size()) << c.line;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(line.text(i + 1), c.fields[i]) << c.line;
        // Asking for a field past the last one reads as an empty string rather than failing.
        EXPECT_EQ(line.text(c.fields.size() + 1), "") << "a missing field reads empty";
    }
    // trimmed strips the blanks and the carriage return that text keeps.
    EXPECT_EQ(NavTextLine("ABC,47.5,8.5, ED \r").trimmed(4), "ED");
}

TEST(NavTextLine, ReadsNumbersFromTheStartOfAField) {
    struct Case {
        const char* field;
        double number;
        int integer;
    };
    // Numbers come from the leading characters of the field, and trailing text is ignored. number
    // gives 0 where nothing parses, and also for nan, inf and the overflowing 1e999. integer reads
    // only the leading integer digits, so "1e3" gives 1, and it clamps a value too large for int
    // to 2147483647.
    const Case cases[] = {
        {"47.5", 47.5, 47},
        {" 8.25", 8.25, 8},
        {"-122.3", -122.3, -122},
        {"+7", 7.0, 7},
        {"12abc", 12.0, 12},
        {"3.5\r", 3.5, 3},
        {"1e3", 1000.0, 1},
        {"1e", 1.0, 1},
        {".5", 0.5, 0},
        {"5.", 5.0, 5},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {"nan", 0.0, 0},
        {"inf", 0.0, 0},
        {"1e999", 0.0, 1},
        {"99999999999", 99999999999.0, 2147483647},
    };
    for (const Case& c : cases) {
        // The "X," prefix makes the tested text field 2.
        const std::string text = std::string("X,") + c.field;
        const NavTextLine line(text);
        EXPECT_DOUBLE_EQ(line.number(2), c.number) << '"' << c.field << '"';
        EXPECT_EQ(line.integer(2), c.integer) << '"' << c.field << '"';
    }
}

TEST(NavTextLine, NumbersIgnoreTheProcessLocale) {
    // A locale with a decimal comma, where one is installed; the parser must not care either way.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const NavTextLine line("X,47.25,8,5");
    EXPECT_DOUBLE_EQ(line.number(2), 47.25);
    EXPECT_DOUBLE_EQ(line.number(3), 8.0);
    // Restores the saved numeric locale so later tests run in it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(NavTextFile, ReadsLinesUpToTheLimitAndPassesOverLongerOnes) {
    navdbtest::NavdataFolder folder;
    // 255 characters is the longest line returned and 256 is reported as TooLong. The 254
    // characters plus the carriage return make exactly 255, which still fits.
    const std::string exact(255, 'a');
    const std::string tooLong(256, 'b');
    const std::string withReturn(254, 'c');
    const std::string path =
        folder.write("lines.txt", "first\n" + exact + "\n" + tooLong + "\n" + withReturn + "\r\n\nlast");
    NavTextFile file(path);
    ASSERT_TRUE(file.isOpen());
    std::string_view line;
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, exact);
    // A TooLong read passes over the rest of that line, so the next read returns the following
    // line.
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::TooLong);
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, withReturn + "\r");
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, "");
    // A position taken before a read is where that line starts, so seeking to it reads the same
    // line again.
    const auto lastPosition = file.position();
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, "last") << "a last line without a line feed still counts";
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::End);

    // Offset 6 is just past "first\n", the start of the second line.
    file.seek(6);
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, exact);
    file.seek(lastPosition);
    EXPECT_EQ(file.readLine(line), NavTextFile::Read::Line);
    EXPECT_EQ(line, "last");

    // A missing file gives an object that reports itself not open instead of throwing.
    EXPECT_FALSE(NavTextFile(folder.navdata() + "missing.txt").isOpen());
}
