// One page of a list on the departure and arrival pages: the entries of that page, one per line,
// down one side of the screen.
#pragma once

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

// Writes the names of the entries perPage x pageIndex to perPage x pageIndex + perPage - 1 of the
// list, the first of them on firstLine, in large white characters.
template <class List, class NameOf>
void writeProcedureColumn(FMSPageBase& page, const List& list, int perPage, int pageIndex, unsigned firstLine,
                          Corvane::CDU::Align align, NameOf nameOf) {
    const int first = perPage * pageIndex;
    int index = 0;
    for (const auto& entry : list) {
        if (index >= first && index < first + perPage)
            page.writeLine(firstLine + static_cast<unsigned>(index - first), align, nameOf(entry),
                           Corvane::CDU::Colour::White, Corvane::CDU::TextSize::Large);
        ++index;
    }
}

} // namespace VorlundQ8
