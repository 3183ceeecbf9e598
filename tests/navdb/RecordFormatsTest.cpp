// What each navigation text file's lines become, read through the database as the FMS reads them.
#include "navdb/NavDatabase.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;

namespace {

// Degrees-to-radians factor for the runway threshold check below; the waypoint cases spell the
// same product out inline.
constexpr double kDegree = 3.141592653589793 / 180.0;

// These tests read what the database writes, so it is not silenced.
class RecordFormats : public navdbtest::DatabaseTest {
protected:
    // Returns a new database over whatever files folder_ holds when it is called, so each test
    // writes its text files first and opens afterwards.
    std::unique_ptr<NavDatabase> open() { return DatabaseTest::open(false); }
};

} // namespace

TEST_F(RecordFormats, WaypointLines) {
    // Fields are ident, latitude, longitude and an optional region; GHI's " ED \r" shows the
    // region is trimmed of spaces and the carriage return, and JKL's CR is not taken into its
    // longitude.
    folder_.write("Waypoints.txt", "ABC,47.5,8.5\n"
                                   "DEF,,46.25,-7.75\n"
                                   "GHI,47.99,-0.4, ED \r\n"
                                   "JKL,-0.5,-122.3\r\n");
    auto database = open();
    struct Case {
        const char* ident;
        double latitude, longitude;
        const char* region;
    };
    // Waypoint lines carry no name, so the name is expected to equal the ident, and a line without
    // a region field gives an empty country id.
    const Case cases[] = {
        {"ABC", 47.5, 8.5, ""},
        {"DEF", 46.25, -7.75, ""}, // the empty field moves the rest forward
        {"GHI", 47.99, -0.4, "ED"},
        {"JKL", -0.5, -122.3, ""},
    };
    for (const Case& c : cases) {
        std::vector<Waypoint> found;
        ASSERT_EQ(database->findWaypoints(c.ident, found), 1) << c.ident;
        EXPECT_EQ(found[0].id(), c.ident);
        EXPECT_EQ(found[0].name(), c.ident);
        EXPECT_EQ(found[0].countryId(), c.region);
        // Compared in radians; EXPECT_DOUBLE_EQ allows only a few units in the last place, so the
        // stored value must match this product almost bit for bit.
        EXPECT_DOUBLE_EQ(found[0].latitude().rad(), c.latitude * 3.141592653589793 / 180.0);
        EXPECT_DOUBLE_EQ(found[0].longitude().rad(), c.longitude * 3.141592653589793 / 180.0);
    }
}

// A cell is keyed by the whole degrees of latitude and longitude with the fraction dropped toward
// zero, not floored.
TEST_F(RecordFormats, CellKeysTruncateTowardZero) {
    folder_.write("Waypoints.txt", "NORTH,47.99,-0.4\n"
                                   "SOUTH,-0.5,-122.3\n"
                                   "EDGE,-1.0,1.0\n"
                                   "ANTI,10.2,-180\n");
    auto database = open();
    struct Case {
        int latitude, longitude;
        const char* ident;
    };
    // Traced: 47.99 gives 47 and -0.4 gives 0; -0.5 gives 0 rather than -1; -1.0 is already whole
    // and stays -1; -180 stays -180.
    const Case cases[] = {{47, 0, "NORTH"}, {0, -122, "SOUTH"}, {-1, 1, "EDGE"}, {10, -180, "ANTI"}};
    for (const Case& c : cases) {
        std::vector<Waypoint> found;
        ASSERT_EQ(database->findWaypointsInCell(c.latitude, c.longitude, found), 1) << c.ident;
        EXPECT_EQ(found[0].id(), c.ident);
    }
    std::vector<Waypoint> none;
    // Neighbouring cells hold nothing; (48, 0) shows NORTH's 47.99 is not rounded up to 48.
    EXPECT_EQ(database->findWaypointsInCell(-1, 0, none), 0);
    EXPECT_EQ(database->findWaypointsInCell(48, 0, none), 0);
}

// Fields are ident, name, frequency, two flags, range, latitude, longitude, elevation, region and
// an exclusion flag; VOR1 has no last field and is expected not excluded.
TEST_F(RecordFormats, NavaidKindFlagsComeFromTheFrequency) {
    folder_.write("Navaids.txt", "NDB1,ONE NDB,350.0,0,0,50,47.0,8.0,1000,LS,0\n"
                                 "LOC1,ONE LOC,108.10,0,1,25,47.0,8.0,1000,LS,0\n"
                                 "LOC2,EVEN TENTH,108.20,0,0,25,47.0,8.0,1000,LS,0\n"
                                 "LOC3,ODD FIFTY,111.95,0,0,25,47.0,8.0,1000,LS,0\n"
                                 "VOR1,ONE VOR,112.10,1,1,130,47.0,8.0,1400, LS \r\n"
                                 "VOR2,TWO VOR,113.10,1,0,130,47.0,8.0,1400,LS,1\n"
                                 "NDB2,HALF KHZ,256.4,0,0,50,47.0,8.0,1000,LS,0\n"
                                 "VHF1,ODD HUNDREDTH,128.01,0,0,50,47.0,8.0,1000,LS,0\n");
    auto database = open();
    struct Case {
        const char* ident;
        int frequency;
        bool ndb, vor, localizer, dme, excluded;
    };
    // In 108–112 MHz an odd tenth is expected to mark a localizer (108.10, 111.95) and an even
    // tenth not (108.20); 112.10 lies above that band. The two figures under 108 are expected as
    // NDBs, and the dme column matches each line's fifth field.
    const Case cases[] = {
        {"NDB1", 350000, true, false, false, false, false},
        {"LOC1", 108100, false, false, true, true, false},
        {"LOC2", 108200, false, false, false, false, false},
        {"LOC3", 111950, false, false, true, false, false},
        {"VOR1", 112100, false, true, false, true, false},
        {"VOR2", 113100, false, true, false, false, true},
        // Figures without an exact binary form still give their exact kHz.
        {"NDB2", 256400, true, false, false, false, false},
        {"VHF1", 128010, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::vector<Navaid> found;
        ASSERT_EQ(database->findNavaids(c.ident, found), 1) << c.ident;
        const Navaid& navaid = found[0];
        // Stored as the file's figure times 1000: 108.10 gives 108100 and 350.0 gives 350000.
        EXPECT_EQ(navaid.frequency_, c.frequency) << c.ident;
        EXPECT_EQ(navaid.ndb_flag_, c.ndb) << c.ident;
        EXPECT_EQ(navaid.vor_flag_, c.vor) << c.ident;
        EXPECT_EQ(navaid.loc_flag_, c.localizer) << c.ident;
        EXPECT_EQ(navaid.dme_flag_, c.dme) << c.ident;
        EXPECT_EQ(navaid.exclude_from_autotune_, c.excluded) << c.ident;
    }
    // A second look-up checks the text and raw fields: VOR1's region " LS \r" comes back as "LS",
    // and range and elevation keep the file's numbers, 130 and 1400.
    std::vector<Navaid> vor;
    database->findNavaids("VOR1", vor);
    EXPECT_EQ(vor[0].name(), "ONE VOR");
    EXPECT_EQ(vor[0].countryId(), "LS");
    EXPECT_DOUBLE_EQ(vor[0].range_.m_rep, 130.0);
    EXPECT_DOUBLE_EQ(vor[0].elevation_.m_rep, 1400.0);
}

// An "A" line gives ident, name, latitude, longitude, elevation, transition altitude, transition
// level as a flight level and longest runway in feet; each "R" line after it gives one of its
// runways.
TEST_F(RecordFormats, AirportsWithTheirRunways) {
    folder_.write("Airports.txt", "A,KSEA,SEATTLE TACOMA INTL,47.449,-122.309,433,18000,180,11901\n"
                                  "R,16L,163,11901,150,1,110.30,163,47.4638,-122.3079,432,3.00,56,1,0\n"
                                  "R,34R,343,11901,150,0,0,0,47.4312,-122.3080,347,2.75,50,7,-1\n"
                                  "R,16L,999,1,1,0,0,0,47.0,-122.0,1,3.00,50,0,0\n"
                                  "X,not a runway\n"
                                  "R,16C,163,9426,150,0,0,0,47.46,-122.31,430,3.00,50,0,0\n");
    auto database = open();
    std::vector<Airport> found;
    ASSERT_EQ(database->findAirports("KSEA", found), 1);
    const Airport& airport = found[0];
    EXPECT_EQ(airport.name(), "SEATTLE TACOMA INTL");
    // Expected empty; the "A" line holds no region field.
    EXPECT_EQ(airport.countryId(), "");
    EXPECT_DOUBLE_EQ(airport.elevation_ft_.m_rep, 433.0);
    EXPECT_DOUBLE_EQ(airport.transition_alt_ft_.m_rep, 18000.0);
    EXPECT_DOUBLE_EQ(airport.transition_level_ft_.m_rep, 18000.0) << "flight level 180";
    // Feet to metres as 12 inches of 2.54 cm, which is 0.3048 exactly: 11901 ft gives 3627.4248 m,
    // the same figure checked for runway 16L below.
    EXPECT_DOUBLE_EQ(airport.longest_rwy_length_m_.m_rep, 11901.0 * 12.0 * 254.0 / 100.0 / 100.0);
    // The line that is neither "A" nor "R" ends the runway list; the repeated ident keeps its first line.
    ASSERT_EQ(airport.runway_map_.size(), 2u);
    const Runway& left = airport.runway_map_.at("16L");
    EXPECT_EQ(left.hdg_, 163);
    EXPECT_NEAR(left.length_m_.m_rep, 3627.4248, 1e-9);
    // 150 ft wide is 45.72 m.
    EXPECT_NEAR(left.width_m_.m_rep, 45.72, 1e-9);
    EXPECT_TRUE(left.flag_ils_);
    EXPECT_EQ(left.ils_freq_, 110300);
    EXPECT_EQ(left.ils_hdg_, 163);
    EXPECT_DOUBLE_EQ(left.threshold_elevation_ft_.m_rep, 432.0);
    // Glide slope angles are kept in hundredths of a degree: 3.00 gives 300, and 34R's 2.75 gives
    // 275.
    EXPECT_EQ(left.gs_angle_deg_, 300);
    EXPECT_DOUBLE_EQ(left.threshold_overflying_height_ft_.m_rep, 56.0);
    EXPECT_EQ(left.surface_, 1);
    EXPECT_EQ(left.status_, 0);
    EXPECT_NEAR(left.latitude().rad(), 47.4638 * kDegree, 1e-12);
    const Runway& right = airport.runway_map_.at("34R");
    // 34R's line has ILS flag 0 and frequency 0.
    EXPECT_FALSE(right.flag_ils_);
    EXPECT_EQ(right.gs_angle_deg_, 275);
    EXPECT_EQ(right.surface_, 3) << "surface 7 is taken as 3";
    EXPECT_EQ(right.status_, 3) << "status -1 is taken as 3";
}

// An "A" line names an airway and announces its segment count; each "S" line gives a start point
// and position, an end point and position, two more fields and the distance in NM. Each GOOD
// segment spans half a degree of latitude, 30 NM, so BBB to CCC's stated 31.5 is 1.5 NM off.
TEST_F(RecordFormats, AirwaysChainTheirSegments) {
    folder_.write("ATS.txt", "A,GOOD,2\n"
                             "S,AAA,47.0,8.0,BBB,47.5,8.0,0,0,30.0\n"
                             "S,BBB,47.5,8.0,CCC,48.0,8.0,0,0,31.5\n"
                             "A,SHORT,3\n"
                             "S,AAA,47.0,8.0,BBB,47.5,8.0,0,0,30.0\n"
                             "S,BBB,47.5,8.0,CCC,48.0,8.0,0,0,30.0\n"
                             "A,BROKEN,2\n"
                             "S,AAA,47.0,8.0,BBB,47.5,8.0,0,0,30.0\n"
                             "S,XXX,47.5,8.0,CCC,48.0,8.0,0,0,30.0\n");
    auto database = open();
    // Capture starts after open, so only what the look-ups print is checked; the warning is
    // expected on standard output, not the error stream.
    testkit::CaptureStreams capture;
    std::vector<Airway> airways;
    ASSERT_EQ(database->findAirways("GOOD", airways), 1);
    EXPECT_EQ(capture.out(), "warning: distance disrepancy in airway GOOD from BBB to CCC\n")
        << "1.5 NM off warns once, and the airway is kept";
    const Airway& good = airways[0];
    EXPECT_EQ(good.name(), "GOOD");
    ASSERT_EQ(good.size(), 3u);
    // Three waypoints from two chained segments: each segment's end point is the next one's start
    // point. Airway waypoints carry no name, as the check on CCC shows.
    EXPECT_EQ(good.waypointAt(0).id(), "AAA");
    EXPECT_EQ(good.waypointAt(1).id(), "BBB");
    EXPECT_EQ(good.waypointAt(2).id(), "CCC");
    EXPECT_EQ(good.waypointAt(2).name(), "");
    // Dropped every time they are asked for.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Asked twice, to show a dropped airway is rejected again on the second request rather
        // than kept from the first.
        EXPECT_EQ(database->findAirways("SHORT", airways), 0) << "three announced, two given";
        EXPECT_EQ(database->findAirways("BROKEN", airways), 0) << "segments do not chain";
    }
    // The vector still holds GOOD: look-ups that find nothing leave the output as it was.
    EXPECT_EQ(database->findAirways("NONE", airways), 0);
    EXPECT_EQ(airways.size(), 1u);
}

TEST_F(RecordFormats, UnusableLinesAreSkippedWithOneMessageEach) {
    // Over 300 characters long, so the reader rejects it as too long.
    const std::string longLine = "LONG," + std::string(300, '1') + ",8.0";
    // The NUL line is built with an explicit length of 14, since a literal with an embedded '\0'
    // would otherwise end there.
    folder_.write("Waypoints.txt", "FIRST,47.0,8.0\n" + longLine +
                                       "\n"
                                       "NORTHPOLE,90.5,8.0\n"
                                       "NOTNUM,abc,8.0\n"
                                       "NOPOS\r\n"
                                       "\n" +
                                       std::string("NU\0L,47.1,8.1\n", 14) + "LAST,46.0,7.0\n");
    // Capture starts before open so the messages printed while the database is built are caught.
    testkit::CaptureStreams capture;
    auto database = open();
    std::vector<Waypoint> found;
    EXPECT_EQ(database->findWaypoints("FIRST", found), 1);
    EXPECT_EQ(database->findWaypoints("LAST", found), 1) << "the long line does not end the scan";
    // Each rejected ident is looked up as it stands in the file, CR and NUL included, and none is
    // found.
    for (const std::string& skipped : {std::string("LONG"), std::string("NORTHPOLE"), std::string("NOTNUM"),
                                       std::string("NOPOS\r"), std::string("NU\0L", 4)})
        EXPECT_EQ(database->findWaypoints(skipped, found), 0) << skipped;
    std::vector<Waypoint> cell;
    // NU\0L at 47.1, 8.1 falls in cell (47, 8) beside FIRST, so a count of one shows the NUL line
    // was not indexed either.
    EXPECT_EQ(database->findWaypointsInCell(47, 8, cell), 1);
    const std::string errors = capture.err();
    EXPECT_NE(errors.find("line too long"), std::string::npos) << errors;
    EXPECT_NE(errors.find("out of range"), std::string::npos) << errors;
    EXPECT_NE(errors.find("not a number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("no latitude/longitude"), std::string::npos) << errors;
    EXPECT_NE(errors.find("NUL byte"), std::string::npos) << errors;
    // The blank line gives no message, so five skipped lines plus the start's own line make six.
    int lines = 0;
    for (char c : errors)
        lines += c == '\n';
    // One line for each of the five, plus the first start's.
    EXPECT_EQ(lines, 6) << errors;
}

// A file damaged throughout reports its first few bad lines and then how many there were, however
// many there are and however often their records are asked for.
TEST_F(RecordFormats, ADamagedFileReportsAFewLinesAndACount) {
    // 2000 bad lines in each of three files, far more than the five each file is expected to
    // print.
    constexpr int kBadLines = 2000;
    std::string waypoints = "GOOD,47.0,8.0\n";
    std::string airports = "A,GOOD,GOOD AIRPORT,47.0,8.0,1000,5000,50,8000\n";
    std::string airways;
    for (int i = 0; i < kBadLines; ++i) {
        const std::string ident = "B" + std::to_string(i);
        // Latitude 95 is out of range, so every B waypoint line is skipped.
        waypoints += ident + ",95.0,8.0\n";
        // Airports in one cell, each with a runway whose threshold is out of range.
        airports += "A," + ident +
                    ",BAD,47.5,8.5,1000,5000,50,8000\n"
                    "R,09,90,8000,150,0,0,0,95.0,8.5,1000,3.00,50,0,0\n";
        // Each airway announces one segment whose BBB end lies at latitude 95, so each is dropped
        // when asked for.
        airways += "A," + ident + ",1\nS,AAA,47.0,8.0,BBB,95.0,8.0,0,0,30.0\n";
    }
    folder_.write("Waypoints.txt", waypoints);
    folder_.write("Airports.txt", airports);
    folder_.write("ATS.txt", airways);
    testkit::CaptureStreams capture;
    {
        // Scoped so the database is destroyed before the errors are read, letting it print the
        // counts it reports when it goes.
        auto database = open();
        std::vector<Waypoint> found;
        EXPECT_EQ(database->findWaypoints("GOOD", found), 1);
        std::vector<Airport> inCell;
        // All 2001 airports are found in cell (47, 8): a runway line with a bad threshold drops
        // only that runway, not its airport.
        EXPECT_EQ(database->findAirportsInCell(47, 8, inCell), kBadLines + 1);
        std::vector<Airway> noAirways;
        // Every airway is asked for twice; ATS.txt's expected total of 4000 is twice its 2000
        // airways.
        for (int attempt = 0; attempt < 2; ++attempt)
            for (int i = 0; i < kBadLines; ++i)
                EXPECT_EQ(database->findAirways("B" + std::to_string(i), noAirways), 0);
    }
    const std::string errors = capture.err();
    // Counts error lines that begin with the given file path; start jumps to the character after
    // each line feed.
    const auto linesAbout = [&errors](const std::string& file) {
        int lines = 0;
        for (std::size_t start = 0; start < errors.size(); start = errors.find('\n', start) + 1)
            lines += errors.compare(start, file.size(), file) == 0;
        return lines;
    };
    const std::string waypointsFile = folder_.navdata() + "Waypoints.txt";
    // Five lines and the count of the index pass.
    EXPECT_EQ(linesAbout(waypointsFile), 6) << errors;
    EXPECT_NE(errors.find(waypointsFile + ": 2000 lines skipped in all"), std::string::npos) << errors;
    // Five lines and, when the database goes, the count of the records read.
    EXPECT_EQ(linesAbout(folder_.navdata() + "Airports.txt"), 6) << errors;
    EXPECT_NE(errors.find(folder_.navdata() + "Airports.txt: 2000 lines skipped in all"), std::string::npos)
        << errors;
    EXPECT_EQ(linesAbout(folder_.navdata() + "ATS.txt"), 6) << errors;
    EXPECT_NE(errors.find(folder_.navdata() + "ATS.txt: 4000 lines skipped in all"), std::string::npos)
        << errors;
    // Three files at six lines each make 18, so this limit leaves room for one more line and shows
    // the output does not grow with the 2000 bad lines or the repeated look-ups.
    EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 19) << errors;
}

TEST_F(RecordFormats, ABadRunwayOrSegmentLineDoesNotThrow) {
    // "\0004" in the third runway is an octal NUL followed by '4', and the length 52 keeps the
    // bytes after it.
    folder_.write("Airports.txt",
                  "A,ABCD,TEST,47.0,8.0,1000,5000,50,8000\n"
                  "R,09,90,8000,150,0,0,0,95.0,8.0,1000,3.00,50,0,0\n"
                  "R,27,270,8000,150,0,0,0,47.0,8.02,1000,3.00,50,0,0\n" +
                      std::string("R,3\0004,340,8000,150,0,0,0,47.0,8.01,1000,3.00,50,0,0\n", 52));
    // BAD's segment ends at longitude 190, out of range; NULS's start point holds a NUL, and the
    // length 46 keeps the rest.
    folder_.write("ATS.txt", "A,BAD,1\nS,AAA,47.0,8.0,BBB,47.5,190.0,0,0,30.0\n" +
                                 std::string("A,NULS,1\nS,A\0A,47.0,8.0,BBB,47.5,8.0,0,0,30.0\n", 46));
    auto database = open();
    // Capture begins after open, so the messages checked at the end come from the look-ups below.
    testkit::CaptureStreams capture;
    std::vector<Airport> airports;
    ASSERT_EQ(database->findAirports("ABCD", airports), 1);
    // Runway 09's threshold at latitude 95 is skipped, and the list goes on: 27 after it is kept.
    EXPECT_EQ(airports[0].runway_map_.count("09"), 0u);
    EXPECT_EQ(airports[0].runway_map_.count("27"), 1u);
    EXPECT_EQ(airports[0].runway_map_.size(), 1u) << "the runway with a NUL byte is not read";
    std::vector<Airway> airways;
    EXPECT_EQ(database->findAirways("BAD", airways), 0);
    EXPECT_EQ(database->findAirways("NULS", airways), 0);
    EXPECT_NE(capture.err().find("out of range"), std::string::npos);
    EXPECT_NE(capture.err().find("NUL byte"), std::string::npos);
}

TEST_F(RecordFormats, ALineTooLongEndsARunwayOrSegmentList) {
    // The too-long line is the next airport's or airway's own first line: what follows it is not ours.
    const std::string longName(300, 'N');
    // BBBB's line, with its 300-character name, is too long, so AAAA's runway list ends there and
    // runway 18 after it is not taken.
    folder_.write("Airports.txt", "A,AAAA,FIRST,47.0,8.0,1000,5000,50,8000\n"
                                  "R,09,90,8000,150,0,0,0,47.0,7.99,1000,3.00,50,0,0\n"
                                  "A,BBBB," +
                                      longName +
                                      ",48.0,8.0,1000,5000,50,8000\n"
                                      "R,18,180,8000,150,0,0,0,48.01,8.0,1000,3.00,50,0,0\n");
    folder_.write("ATS.txt", "A,GOOD,1\n"
                             "S,AAA,47.0,8.0,BBB,47.5,8.0,0,0,30.0\n"
                             "A,L" +
                                 longName +
                                 ",1\n"
                                 "S,BBB,47.5,8.0,CCC,48.0,8.0,0,0,30.0\n");
    std::vector<Airport> airports;
    std::vector<Airway> airways;
    {
        // Quiet here: only the records are checked, not the messages.
        testkit::CaptureStreams quiet;
        auto database = open();
        database->findAirports("AAAA", airports);
        database->findAirways("GOOD", airways);
    }
    ASSERT_EQ(airports.size(), 1u);
    EXPECT_EQ(airports[0].runway_map_.size(), 1u) << "runway 18 is not AAAA's";
    EXPECT_EQ(airports[0].runway_map_.count("09"), 1u);
    ASSERT_EQ(airways.size(), 1u) << "its one announced segment was read";
    // One segment gives two waypoints, AAA and BBB.
    EXPECT_EQ(airways[0].size(), 2u);
    EXPECT_EQ(airways[0].waypointAt(1).id(), "BBB");
}
