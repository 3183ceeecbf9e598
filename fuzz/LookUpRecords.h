// Reads the records of a navigation file container by the keys and cells of its indexes, as the
// database's look-ups would on first use: every one of a small file, eight of each spread over a
// larger one (each look-up opens the file, which would make the long inputs slow to fuzz).
#pragma once

#include <cstddef>
#include <exception>
#include <type_traits>
#include <vector>

namespace fuzz {

template <class Container> void lookUpRecords(Container& container) {
    constexpr std::size_t kMostLookUps = 8;
    // Copies: a look-up may replace the indexes.
    const auto keys = container.keyIndex();
    const auto cells = container.cellIndex();
    using Record = typename std::decay_t<decltype(container.recordsInCell(0, 0))>::value_type;
    std::vector<Record> records;
    // Each look-up's errors (a position out of range, a file gone) go to its caller.
    const std::size_t keyStep = keys.size() / kMostLookUps + 1;
    for (std::size_t i = 0; i < keys.size(); i += keyStep) {
        records.clear();
        try {
            container.findByIdent(keys[i].first, records);
        } catch (const std::exception&) {
        }
    }
    const std::size_t cellStep = cells.size() / kMostLookUps + 1;
    for (std::size_t i = 0; i < cells.size(); i += cellStep) {
        records.clear();
        try {
            container.findInCell(cells[i].first.first, cells[i].first.second, records);
        } catch (const std::exception&) {
        }
    }
}

} // namespace fuzz
