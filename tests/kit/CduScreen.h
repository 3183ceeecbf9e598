// Reads a CDU screen row back as three texts of 24 characters: the characters (a blank cell,
// character 0, as a space), the colour index of each cell and its size, so that a test compares
// whole rows at once and a failure shows the row as it is.
#pragma once

#include "cdu/PageManager.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testkit {

struct CduRow {
    std::string text;
    std::string colours;
    std::string sizes;
};

inline bool operator==(const CduRow& a, const CduRow& b) {
    return a.text == b.text && a.colours == b.colours && a.sizes == b.sizes;
}

inline std::ostream& operator<<(std::ostream& out, const CduRow& row) {
    return out << "\n  text    [" << row.text << "]\n  colours [" << row.colours << "]\n  sizes   ["
               << row.sizes << "]";
}

inline CduRow cduRow(const Corvane::CDU::PageManager& manager, unsigned row) {
    CduRow result;
    for (unsigned column = 0; column < Corvane::CDU::PageManager::columnCount; ++column) {
        Corvane::CDU::ScreenCell cell = manager.cellAt(row, column);
        result.text += cell.character == 0 ? ' ' : static_cast<char>(cell.character);
        result.colours += static_cast<char>('0' + static_cast<int>(cell.colour));
        result.sizes += static_cast<char>('0' + static_cast<int>(cell.size));
    }
    return result;
}

inline std::string cduRowText(const Corvane::CDU::PageManager& manager, unsigned row) {
    return cduRow(manager, row).text;
}

// What a field of a row reads, without the blanks about it.
inline std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A screen row as its characters and one style letter per cell: the colour's initial (K black,
// C cyan, R red, Y yellow, G green, M magenta, A amber, W white), upper case for large characters,
// lower case for small ones, '?' for another colour or size. Golden rows may be short: text is
// padded with blanks and style with W (a blank cell as reset), and a space in a style means W.
struct CduStyledRow {
    std::string text;
    std::string style;
};

// The style letter of a colour digit and a size digit as cduRow gives them.
inline char cduStyleLetter(char colour, char size) {
    static const char initials[] = "KCRYGMAW";
    if (colour < '0' || colour > '7' || (size != '0' && size != '1'))
        return '?';
    const char initial = initials[colour - '0'];
    return size == '0' ? initial : static_cast<char>(initial - 'A' + 'a');
}

inline CduStyledRow cduStyledRow(const Corvane::CDU::PageManager& manager, unsigned row) {
    const CduRow cells = cduRow(manager, row);
    CduStyledRow result{cells.text, std::string()};
    for (size_t column = 0; column < cells.text.size(); ++column)
        result.style += cduStyleLetter(cells.colours[column], cells.sizes[column]);
    return result;
}

// A golden row as the screen has it: text padded with blanks, style with W, a space in the style W.
inline CduStyledRow fullGoldenRow(CduStyledRow golden) {
    const size_t width = Corvane::CDU::PageManager::columnCount;
    golden.text.resize(width, ' ');
    golden.style.resize(width, 'W');
    for (char& letter : golden.style)
        if (letter == ' ')
            letter = 'W';
    return golden;
}

// Compares one screen row with a golden row.
inline ::testing::AssertionResult rowMatches(const Corvane::CDU::PageManager& manager, unsigned row,
                                             const CduStyledRow& golden) {
    const CduStyledRow expected = fullGoldenRow(golden);
    const CduStyledRow actual = cduStyledRow(manager, row);
    if (actual.text == expected.text && actual.style == expected.style)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " expected [" << expected.text << "] [" << expected.style << "] got ["
           << actual.text << "] [" << actual.style << "]";
}

// Compares the 16 rows of the screen with golden rows (missing rows are blank) and names every
// row that differs, with both versions one above the other.
inline ::testing::AssertionResult screenMatches(const Corvane::CDU::PageManager& manager,
                                                const std::vector<CduStyledRow>& golden) {
    std::ostringstream differences;
    for (unsigned row = 0; row < Corvane::CDU::PageManager::rowCount; ++row) {
        const CduStyledRow expected = fullGoldenRow(row < golden.size() ? golden[row] : CduStyledRow());
        const CduStyledRow actual = cduStyledRow(manager, row);
        if (actual.text != expected.text || actual.style != expected.style)
            differences << "\n  row " << row << " expected [" << expected.text << "] [" << expected.style
                        << "]\n  " << (row < 10 ? " " : "") << "      got      [" << actual.text << "] ["
                        << actual.style << "]";
    }
    if (differences.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen differs:" << differences.str();
}

} // namespace testkit
