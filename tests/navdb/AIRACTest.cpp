// Records are read from the file on their first look-up, and kept.
#include "navdb/AIRAC.h"
#include "navdb/NavDatabase.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;

namespace {

class LazyRecords : public navdbtest::DatabaseTest {};

} // namespace

TEST_F(LazyRecords, AnEditAfterIndexingIsSeenOnTheFirstLookUpOnly) {
    const std::string path = folder_.write("Waypoints.txt", "ABC,47.5,8.5,AA\nDEF,46.5,7.5,AA\n");
    auto database = open();
    // Same length, so the indexed positions still fit.
    folder_.write("Waypoints.txt", "ABC,47.5,8.5,ZZ\nDEF,46.5,7.5,AA\n");
    std::vector<Waypoint> found;
    ASSERT_EQ(database->findWaypoints("ABC", found), 1);
    EXPECT_EQ(found[0].countryId(), "ZZ");
    // Without the file a second look-up still answers: it does not go back to the file.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    found.clear();
    ASSERT_EQ(database->findWaypoints("ABC", found), 1);
    EXPECT_EQ(found[0].countryId(), "ZZ");
    // A record never read comes from the file the look-ups opened, kept open though it is gone.
    ASSERT_EQ(database->findWaypoints("DEF", found), 1);
    EXPECT_EQ(found[1].countryId(), "AA");
}

TEST_F(LazyRecords, AnIdentOnSeveralLinesComesBackInFileOrder) {
    folder_.write("Waypoints.txt", "DUP,10.0,10.0,R1\nOTHER,10.5,10.5\nDUP,20.0,20.0,R2\nDUP,30.0,30.0,R3\n");
    auto database = open();
    std::vector<Waypoint> found{Waypoint()};
    ASSERT_EQ(database->findWaypoints("DUP", found), 3);
    ASSERT_EQ(found.size(), 4u) << "earlier contents stay";
    EXPECT_EQ(found[1].countryId(), "R1");
    EXPECT_EQ(found[2].countryId(), "R2");
    EXPECT_EQ(found[3].countryId(), "R3");
    boost::filesystem::remove(folder_.navdata() + "Waypoints.txt");
    std::vector<Waypoint> again;
    ASSERT_EQ(database->findWaypoints("DUP", again), 3);
    EXPECT_EQ(again[2].countryId(), "R3");
}

TEST_F(LazyRecords, ACellLookUpAfterAnIdentLookUpReturnsEveryRecordOnce) {
    folder_.write("Waypoints.txt", "ONE,47.1,8.1\nTWO,47.2,8.2\nTHREE,47.3,8.3\nAWAY,12.0,8.3\n");
    auto database = open();
    std::vector<Waypoint> found;
    database->findWaypoints("TWO", found);
    std::vector<Waypoint> cell;
    ASSERT_EQ(database->findWaypointsInCell(47, 8, cell), 3);
    EXPECT_EQ(cell[0].id(), "ONE");
    EXPECT_EQ(cell[1].id(), "TWO");
    EXPECT_EQ(cell[2].id(), "THREE");
    cell.clear();
    EXPECT_EQ(database->findWaypointsInCell(47, 8, cell), 3);
}

TEST_F(LazyRecords, AMissingTextFileMeansNoNavdata) {
    for (const char* name : {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt"}) {
        navdbtest::NavdataFolder folder;
        boost::filesystem::remove(folder.navdata() + name);
        testkit::CaptureStreams quiet;
        try {
            NavDatabase database(folder.navdata(), folder.cache(), nullptr);
            FAIL() << name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "No navdata") << name;
        }
    }
}

// A navigation file that opens but cannot be read (a failing disk) stops the start with a message
// that names the file and the system's reason, which the window saying the plugin cannot start shows.
TEST_F(LazyRecords, ATextFileThatCannotBeReadIsNamedWithTheReason) {
    for (const char* name : {"Waypoints.txt", "Navaids.txt", "Airports.txt", "ATS.txt"}) {
        navdbtest::NavdataFolder folder;
        boost::filesystem::remove(folder.navdata() + name);
        // A regular file whose every read fails with EIO.
        boost::filesystem::create_symlink("/proc/self/mem", folder.navdata() + name);
        testkit::CaptureStreams quiet;
        try {
            NavDatabase database(folder.navdata(), folder.cache(), nullptr);
            FAIL() << name;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Error reading file for CRC generation: " +
                                                     folder.navdata() + name + ": Input/output error");
        }
    }
}

TEST_F(LazyRecords, TheNumericLocaleIsCWhileTheDatabaseLives) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Some locale other than "C" that every Debian system has.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    {
        auto database = open();
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// A cell read in part ahead of its look-up keeps that part only while the index it was read by stands:
// once a look-up elsewhere has rebuilt the index over a changed file, the cell is read anew.
TEST_F(LazyRecords, ACellReadInPartIsReadAnewAfterTheIndexIsRebuilt) {
    const std::string path =
        folder_.write("Waypoints.txt", "ONE,47.1,8.1\nTWO,47.2,8.2\nTHREE,47.3,8.3\nFAR,12.5,8.5\n");
    Corvane::Database::detail::AIRAC<Waypoint> container(path);
    container.buildIndex();
    ASSERT_EQ(container.readAhead(47, 8, 1), 1);
    ASSERT_EQ(container.readAhead(47, 8, 1), 1);
    // A line before them all moves every record.
    folder_.write("Waypoints.txt",
                  "NEW,47.05,8.05\nONE,47.1,8.1\nTWO,47.2,8.2\nTHREE,47.3,8.3\nFAR,12.5,8.5\n");
    testkit::CaptureStreams capture;
    ASSERT_EQ(container.recordsInCell(12, 8).size(), 1u);
    EXPECT_NE(capture.err().find("index rebuilt"), std::string::npos);
    std::vector<std::string> idents;
    for (const Waypoint& waypoint : container.recordsInCell(47, 8))
        idents.push_back(waypoint.id());
    EXPECT_EQ(idents, (std::vector<std::string>{"NEW", "ONE", "TWO", "THREE"}));
}

// Reading ahead reads no more entries than asked, and a cell read to its end is the look-up's.
TEST_F(LazyRecords, ReadingAheadKeepsToItsBudget) {
    const std::string path = folder_.write("Waypoints.txt", "ONE,47.1,8.1\nTWO,47.2,8.2\nTHREE,47.3,8.3\n");
    Corvane::Database::detail::AIRAC<Waypoint> container(path);
    EXPECT_EQ(container.readAhead(47, 8, 5), 0) << "nothing before the index is built";
    container.buildIndex();
    EXPECT_EQ(container.readAhead(47, 8, 2), 2);
    EXPECT_EQ(container.readAhead(47, 8, 2), 1);
    EXPECT_EQ(container.readAhead(47, 8, 2), 0);
    EXPECT_EQ(container.readAhead(10, 8, 2), 0) << "an empty cell";
    // Read already: an edit of the same length now is not seen.
    folder_.write("Waypoints.txt", "UNO,47.1,8.1\nDUE,47.2,8.2\nTRE,47.3,8.3\n");
    ASSERT_EQ(container.recordsInCell(47, 8).size(), 3u);
    EXPECT_EQ(container.recordsInCell(47, 8)[0].id(), "ONE");
    EXPECT_EQ(container.recordsInCell(47, 8)[2].id(), "THREE");
}
