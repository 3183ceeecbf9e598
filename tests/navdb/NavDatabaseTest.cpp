// The database object: cycle information, runways, every fix of an ident, airway intersections.
#include "navdb/NavDatabase.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <memory>

using Corvane::Database::CycleDate;
using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;

namespace {

// Fixture with nothing of its own: each test gets DatabaseTest's fresh folder with the four
// minimal data files, and open() builds every index while the console output is captured.
class Database : public navdbtest::DatabaseTest {};

// Checks day, month and year separately and tags each failure with the case label, so the output
// names the failing row of a table.
void expectDate(const CycleDate& date, int day, const std::string& month, int year, const std::string& what) {
    EXPECT_EQ(date.day, day) << what;
    EXPECT_EQ(date.month, month) << what;
    EXPECT_EQ(date.year, year) << what;
}

} // namespace

TEST_F(Database, ReadsTheCycleInformation) {
    struct Case {
        const char* what;
        std::string text;
        std::string cycle;
        CycleDate from, to;
    };
    // Each row is a whole cycle_info.txt. Keys and values may be padded with blanks, and a
    // carriage return before the line feed is dropped. Reading stops at the validity line, so a
    // cycle line after it is ignored. A hyphen splits from and to, and a date without slashes
    // fills only the day: "13-9" gives days 13 and 9 with empty months and zero years.
    const Case cases[] = {
        {"usual",
         "AIRAC cycle    : 1213\nVersion : 1\nValid (from/to): 13/DEC/2012-09/JAN/2013\n",
         "1213",
         {13, "DEC", 2012},
         {9, "JAN", 2013}},
        {"carriage returns",
         "AIRAC cycle: 1213\r\nValid (from/to): 13/DEC/2012-09/JAN/2013\r\n",
         "1213",
         {13, "DEC", 2012},
         {9, "JAN", 2013}},
        {"validity first: nothing after it is read",
         "Valid (from/to): 13/DEC/2012-09/JAN/2013\nAIRAC cycle: 1213\n",
         "",
         {13, "DEC", 2012},
         {9, "JAN", 2013}},
        {"colons only and other keys", ":::\nForward: x\n AIRAC cycle :  1301  \n", "1301", {}, {}},
        {"no hyphen", "AIRAC cycle: 1213\nValid (from/to): 13/DEC/2012\n", "1213", {13, "DEC", 2012}, {}},
        {"no slashes", "Valid (from/to): 13-9\n", "", {13, "", 0}, {9, "", 0}},
        {"empty", "", "", {}, {}},
    };
    // The file is rewritten and a new database opened for every row, so no row sees what an
    // earlier one read.
    for (const Case& c : cases) {
        folder_.write("cycle_info.txt", c.text);
        auto database = open();
        EXPECT_EQ(database->getCycle(), c.cycle) << c.what;
        expectDate(database->getValidFrom(), c.from.day, c.from.month, c.from.year, c.what);
        expectDate(database->getValidTo(), c.to.day, c.to.month, c.to.year, c.what);
    }
}

// NavdataFolder writes no cycle_info.txt, so this is the missing-file case: an empty cycle and
// both dates left at zero with empty months.
TEST_F(Database, WithoutCycleInformationTheDatesStayZero) {
    auto database = open();
    EXPECT_EQ(database->getCycle(), "");
    expectDate(database->getValidFrom(), 0, "", 0, "missing file");
    expectDate(database->getValidTo(), 0, "", 0, "missing file");
}

TEST_F(Database, FindsARunwayByAirportAndRunwayIdent) {
    // KSEA has two runways with headings 163 and 343. EGLL appears twice with different names and
    // positions, so its ident names more than one airport.
    folder_.write("Airports.txt", "A,KSEA,SEATTLE,47.449,-122.309,433,18000,180,11901\n"
                                  "R,16L,163,11901,150,1,110.30,163,47.4638,-122.3079,432,3.00,56,1,0\n"
                                  "R,34R,343,11901,150,0,0,0,47.4312,-122.3080,347,3.00,50,1,0\n"
                                  "A,EGLL,LONDON,51.4775,-0.4614,83,6000,70,12802\n"
                                  "R,27L,270,12802,164,1,109.70,270,51.4648,-0.4341,77,3.00,50,1,0\n"
                                  "A,EGLL,SECOND LONDON,51.0,-0.4,83,6000,70,12802\n"
                                  "R,27L,270,12802,164,1,109.70,270,51.0,-0.38,77,3.00,50,1,0\n");
    auto database = open();
    struct Case {
        const char* text;
        bool found;
        const char* runway;
    };
    // The text is a four-character airport ident followed by a runway ident of at most three
    // characters, so characters after "16L" are ignored. A bare or shorter ident, an unknown
    // runway, or an airport ident held by two airports finds nothing.
    const Case cases[] = {
        {"KSEA16L", true, "16L"},   {"KSEA34R", true, "34R"},
        {"KSEA16LXX", true, "16L"}, // at most three characters
        {"KSEA", false, ""},        {"KSEA16C", false, ""},
        {"KSE", false, ""},         {"EGLL27L", false, ""}, // two airports share the ident
    };
    for (const Case& c : cases) {
        std::vector<Runway> runways;
        EXPECT_EQ(database->findRunway(c.text, runways), c.found) << c.text;
        if (c.found) {
            ASSERT_EQ(runways.size(), 1u);
            EXPECT_EQ(runways[0].id(), c.runway);
            // Only KSEA rows succeed, so the heading from the file tells the two runways apart:
            // 163 for 16L and 343 for 34R.
            EXPECT_EQ(runways[0].hdg_, c.runway[0] == '1' ? 163 : 343);
        }
    }
}

TEST_F(Database, FindAllClonesWaypointsThenNavaidsThenAirportsThenTheRunway) {
    folder_.write("Waypoints.txt", "SEA,47.0,-122.0,K1\nSEA,40.0,-100.0,K2\nKSEA16L,10.0,10.0\n");
    folder_.write("Navaids.txt", "SEA,SEATTLE VORTAC,116.80,1,1,130,47.435,-122.309,350,K1,0\n");
    folder_.write("Airports.txt", "A,KSEA,SEATTLE,47.449,-122.309,433,18000,180,11901\n"
                                  "R,16L,163,11901,150,1,110.30,163,47.4638,-122.3079,432,3.00,56,1,0\n");
    auto database = open();
    boost::ptr_vector<Waypoint> all;
    // "SEA" matches two waypoints, kept in file order as their country codes show, and then one
    // navaid; the waypoint "KSEA16L" is not among them.
    ASSERT_EQ(database->findAll("SEA", all), 3);
    EXPECT_EQ(all[0].countryId(), "K1");
    EXPECT_EQ(all[1].countryId(), "K2");
    ASSERT_NE(dynamic_cast<Navaid*>(&all[2]), nullptr) << "the VOR comes last, as a navaid";
    // The frequency field 116.80 is kept as the integer 116800.
    EXPECT_EQ(dynamic_cast<Navaid&>(all[2]).frequency_, 116800);

    boost::ptr_vector<Waypoint> airportAndRunway;
    // An airport ident yields the airport alone, not its runways.
    EXPECT_EQ(database->findAll("KSEA", airportAndRunway), 1);
    EXPECT_NE(dynamic_cast<Airport*>(&airportAndRunway[0]), nullptr);
    // A waypoint named like a runway comes before the runway itself.
    boost::ptr_vector<Waypoint> runway;
    // Two matches: the waypoint named KSEA16L, then the runway that the airport-plus-runway
    // reading of the text finds.
    ASSERT_EQ(database->findAll("KSEA16L", runway), 2);
    EXPECT_EQ(dynamic_cast<Runway*>(&runway[0]), nullptr);
    ASSERT_NE(dynamic_cast<Runway*>(&runway[1]), nullptr);
    EXPECT_EQ(runway[1].id(), "16L");
    boost::ptr_vector<Waypoint> none;
    // No match returns zero and adds nothing to the vector.
    EXPECT_EQ(database->findAll("NOWHERE", none), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(Database, AirwayIntersections) {
    // EAST runs AAA, BBB, CCC, DDD and CROSS runs XXX, CCC, BBB, YYY, so BBB and CCC are both
    // shared, in opposite orders. APART shares no fix, and NAMESAKE's BBB lies at 30 degrees
    // north, far from EAST's BBB.
    folder_.write("ATS.txt", "A,EAST,3\n"
                             "S,AAA,47.0,8.0,BBB,47.0,9.0,0,0,40.9\n"
                             "S,BBB,47.0,9.0,CCC,47.0,10.0,0,0,40.9\n"
                             "S,CCC,47.0,10.0,DDD,47.0,11.0,0,0,40.9\n"
                             "A,CROSS,3\n"
                             "S,XXX,46.0,10.0,CCC,47.0,10.0,0,0,60.0\n"
                             "S,CCC,47.0,10.0,BBB,47.0,9.0,0,0,40.9\n"
                             "S,BBB,47.0,9.0,YYY,48.0,9.0,0,0,60.0\n"
                             "A,APART,1\n"
                             "S,PPP,40.0,0.0,QQQ,41.0,0.0,0,0,60.0\n"
                             "A,NAMESAKE,1\n"
                             "S,BBB,30.0,9.0,ZZZ,31.0,9.0,0,0,60.0\n");
    auto database = open();
    std::vector<Airway> airways;
    // Each name is found once and appended, so the vector's indexes follow this list of names.
    for (const char* name : {"EAST", "CROSS", "APART", "NAMESAKE"})
        ASSERT_EQ(database->findAirways(name, airways), 1) << name;
    const Airway& east = airways[0];
    const Airway& cross = airways[1];
    EXPECT_TRUE(database->airwaysIntersect(east, cross));
    // Two shared fixes: the first along the first airway.
    EXPECT_EQ(database->findAirwayIntersection(east, cross).id(), "BBB");
    // With the arguments swapped, CROSS is walked first, and there CCC comes before BBB.
    EXPECT_EQ(database->findAirwayIntersection(cross, east).id(), "CCC");
    EXPECT_FALSE(database->airwaysIntersect(east, airways[2]));
    // A fix counts as shared only where the position matches too, so the two BBBs far apart make
    // no intersection.
    EXPECT_FALSE(database->airwaysIntersect(east, airways[3])) << "same ident, far apart";
    // With no shared fix, findAirwayIntersection throws std::runtime_error instead of returning a
    // fix; reaching FAIL means nothing was thrown.
    try {
        database->findAirwayIntersection(east, airways[3]);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No intersection found");
    }
}
