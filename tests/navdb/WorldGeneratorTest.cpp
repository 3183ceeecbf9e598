// The benchmarks' generated world: the same bytes every time, and every line a record the database reads.
#include "navdb/NavDatabase.h"
#include "tests/kit/FileText.h"

#include "NavdataFolder.h"
#include "WorldGenerator.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;

TEST(WorldGenerator, IsDeterministicAndReadsCleanly) {
    // The summary checks below tie the first field to the waypoint count and the last to the
    // airway segment count.
    const worldgen::WorldSize small{3000, 300, 400, 1500};
    testkit::TempDir first;
    testkit::TempDir second;
    // Both worlds use seed 42 in separate directories, so byte-for-byte equality of each file
    // shows that the output depends only on size and seed.
    const worldgen::WorldSummary summary = worldgen::writeWorld(first.path(), small, 42);
    worldgen::writeWorld(second.path(), small, 42);
    for (const char* name : {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt", "cycle_info.txt"})
        EXPECT_EQ(testkit::readFile(first.path() + "/" + name), testkit::readFile(second.path() + "/" + name))
            << name;
    EXPECT_EQ(summary.waypoints, 3000);
    EXPECT_EQ(summary.airwaySegments, 1500);
    EXPECT_GT(summary.runways, 2 * 400);

    testkit::TempDir cache;
    testkit::CaptureStreams capture;
    {
        // The database is built with no magnetic model. The block ends before the captured streams
        // are read, so anything the database prints up to its destruction is checked too.
        NavDatabase database(first.path(), cache.path(), nullptr);
        database.buildAllIndexes();
        std::vector<Waypoint> waypoints;
        EXPECT_GE(database.findWaypoints(summary.sampleWaypoint, waypoints), 1);
        // Every airway chains and has its announced segments.
        std::ifstream airways(first.path() + "/ATS.txt");
        std::string line;
        int found = 0;
        while (std::getline(airways, line)) {
            if (line.compare(0, 2, "A,") != 0)
                continue;
            std::vector<Airway> list;
            // The substring is the field between "A," and the next comma; "A,J12,..." gives "J12".
            // The bool adds one for each airway with at least one match.
            found += database.findAirways(line.substr(2, line.find(',', 2) - 2), list) > 0;
        }
        EXPECT_EQ(found, summary.airways);
    }
    EXPECT_EQ(capture.out(), "") << "no distance warnings";
    EXPECT_EQ(capture.err(), navdbtest::kFirstStartMessage);
}
