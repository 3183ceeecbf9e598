// Reads a CDU screen row back as three texts of 24 characters: the characters (a blank cell,
// character 0, as a space), the colour index of each cell and its size, so that a test compares
// whole rows at once and a failure shows the row as it is.
#pragma once

#include "cdu/PageManager.h"

#include <ostream>
#include <string>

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
    return out << "\n  text    [" << row.text << "]\n  colours [" << row.colours << "]\n  sizes   [" << row.sizes
               << "]";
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

} // namespace testkit
