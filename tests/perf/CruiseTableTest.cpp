// The cruise table's grid: every key reads by index what the entries hold, through every change,
// with keys beside the grid and a spread no grid should take; the file keeps the form of a plain map.
#include "perf/CruiseTable.h"
#include "perf/PerformanceTableFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace VorlundQ8;

namespace {

CRZDATA record(float value) {
    return {value, value / 100, value * 2, value * 10};
}

// Every key around the entries' keys, on the grid and beside it, reads what the entries say.
void expectRecordsAsTheEntries(const CruiseTable& table) {
    std::vector<int> weights = {-20, 0, 10, 140, 1000000}, altitudes = {-1000, 0, 25000, 26000, 99001};
    for (const auto& [key, data] : table.entries()) {
        for (int step : {-20, 0, 20})
            weights.push_back(key.first + step);
        for (int step : {-2000, -1000, 0, 2000})
            altitudes.push_back(key.second + step);
    }
    for (int tonnes : weights)
        for (int feet : altitudes) {
            const auto entry = table.entries().find({tonnes, feet});
            const CRZDATA* found = table.record(tonnes, feet);
            ASSERT_EQ(found != nullptr, entry != table.end()) << tonnes << " t, " << feet << " ft";
            if (found != nullptr) {
                EXPECT_EQ(found->fuel_flow_kg_h, entry->second.fuel_flow_kg_h)
                    << tonnes << " t, " << feet << " ft";
            }
        }
}

TEST(CruiseTable, RecordsByIndexAgreeWithTheEntriesThroughEveryChange) {
    CruiseTable table;
    EXPECT_EQ(table.record(200, 25000), nullptr);
    for (int tonnes = 160; tonnes <= 360; tonnes += 20)
        for (int feet = 25000; feet <= 43000 - (tonnes - 160) * 30; feet += 2000)
            table.set({tonnes, feet}, record(static_cast<float>(tonnes + feet)));
    expectRecordsAsTheEntries(table);
    table.erase({200, 31000}); // a hole
    table.set({200, 25000}, record(1.0f));
    table.set({150, 24000}, record(2.0f)); // beside the grid
    expectRecordsAsTheEntries(table);
    const CruiseTable copy = table;
    table.clear();
    EXPECT_EQ(table.record(200, 25000), nullptr);
    expectRecordsAsTheEntries(copy);
    // Keys spread wider than any table's grid: the records come from the entries.
    CruiseTable spread;
    spread.set({0, 1000}, record(3.0f));
    spread.set({2000000, 1999001000}, record(4.0f));
    expectRecordsAsTheEntries(spread);
}

// The file is the map of (tonnes, feet) to the record that the table always was.
TEST(CruiseTable, ReadsAndWritesThePlainMap) {
    CruiseTable::Entries entries = {{{200, 25000}, record(5.0f)}, {{220, 27000}, record(6.0f)}};
    std::ostringstream plain, wrapped;
    {
        boost::archive::text_oarchive archive(plain);
        archive << entries;
    }
    CruiseTable table;
    table.assign(entries);
    {
        boost::archive::text_oarchive archive(wrapped);
        archive << table;
    }
    EXPECT_EQ(wrapped.str(), plain.str());
    std::istringstream stream(plain.str());
    CruiseTable read;
    readTable(stream, read);
    EXPECT_EQ(read.size(), 2u);
    ASSERT_NE(read.record(220, 27000), nullptr);
    EXPECT_EQ(read.record(220, 27000)->mach, record(6.0f).mach);
}

} // namespace
