// Look-ups by position agree with a search of every record, across the antimeridian and near the poles.
#include "navdb/PositionLookups.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;
namespace db = Corvane::Database;

namespace {

// One grid point: its ident and the position that the search of every record compares against.
struct GridPoint {
    std::string ident;
    LatLonPair position;
};

// Points every 0.37 degrees of latitude and 0.41 of longitude over a few bands of the earth.
std::vector<GridPoint> syntheticGrid(std::string& fileText) {
    struct Band {
        double south, north, west, east;
    };
    // Bands that straddle the antimeridian and the crossing of the equator with the prime
    // meridian, bands that reach both poles, and one mid-latitude band.
    const Band bands[] = {
        {-12.0, 12.0, 168.0, 180.0}, {-12.0, 12.0, -180.0, -168.0}, // both sides of the antimeridian
        {-3.0, 3.0, -6.0, 6.0},                                     // both sides of the equator and meridian
        {78.0, 90.0, -180.0, 180.0}, {-90.0, -84.0, -180.0, 180.0}, // the poles
        {44.0, 50.0, 4.0, 12.0},
    };
    std::vector<GridPoint> points;
    std::ostringstream text;
    // Ten significant digits keep the coordinates written to the file close to the positions
    // stored for the reference search.
    text.precision(10);
    for (const Band& band : bands) {
        // Bands reaching beyond 75 degrees of latitude step longitude by 2.9 degrees instead of
        // 0.41.
        const double lonStep = band.north > 75.0 || band.south < -75.0 ? 2.9 : 0.41;
        // The 1e-9 margin keeps the north and east edges in the grid when repeated additions land
        // a hair past them.
        for (double lat = band.south; lat <= band.north + 1e-9; lat += 0.37) {
            for (double lon = band.west; lon <= band.east + 1e-9; lon += lonStep) {
                // Each ident is the count of points so far, so every one is unique across all
                // bands; the corner points below use a C prefix.
                const std::string ident = "P" + std::to_string(points.size());
                text << ident << ',' << lat << ',' << lon << '\n';
                points.push_back({ident, LatLonPair::fromDegrees(lat, lon)});
            }
        }
        // The band's corners exactly, edges of cells and of the earth.
        for (double lat : {band.south, band.north})
            for (double lon : {band.west, band.east}) {
                const std::string ident = "C" + std::to_string(points.size());
                text << ident << ',' << lat << ',' << lon << '\n';
                points.push_back({ident, LatLonPair::fromDegrees(lat, lon)});
            }
    }
    fileText = text.str();
    return points;
}

class PositionLookups : public navdbtest::DatabaseTest {};

} // namespace

TEST_F(PositionLookups, AgreeWithASearchOfEveryRecord) {
    std::string text;
    // The grid is both the content of Waypoints.txt and the list that is searched point by point.
    const std::vector<GridPoint> grid = syntheticGrid(text);
    folder_.write("Waypoints.txt", text);
    auto database = open();
    struct Query {
        double latitude, longitude, radiusNm;
    };
    // Centres on and beside the antimeridian, on the equator and the meridian, and near and at
    // both poles, with radii from 0 to 640 NM.
    const Query queries[] = {
        {0.0, 179.8, 60.0},   {0.0, -179.9, 200.0}, {5.0, 180.0, 45.0},    {-8.0, -180.0, 640.0},
        {0.0, 0.0, 50.0},     {-0.4, 0.2, 100.0},   {0.99, -0.99, 40.0},   {47.0, 8.0, 40.0},
        {47.5, 8.5, 50.0},    {46.9, 9.9, 45.0},    {85.0, 30.0, 400.0},   {89.5, 0.0, 50.0},
        {89.99, 170.0, 10.0}, {90.0, 0.0, 200.0},   {80.0, -179.0, 300.0}, {-89.5, -179.0, 120.0},
        {-85.0, 90.0, 640.0}, {11.0, 175.0, 640.0}, {48.0, 6.0, 0.5},      {3.0, 3.0, 0.0},
    };
    for (const Query& query : queries) {
        const LatLonPair centre = LatLonPair::fromDegrees(query.latitude, query.longitude);
        std::multiset<std::string> expected;
        // Strictly greater: a point exactly at the radius counts as outside, as the lookup also
        // treats it.
        for (const GridPoint& point : grid)
            if (query.radiusNm > centre.distanceTo(point.position).m_rep)
                expected.insert(point.ident);
        // The vector starts with one default Waypoint so that results must be appended after
        // existing entries and the count must cover only those added.
        std::vector<Waypoint> found{Waypoint()};
        const int count = db::waypointsWithinRadius(*database, centre, query.radiusNm, found);
        std::multiset<std::string> actual;
        for (std::size_t i = 1; i < found.size(); ++i)
            actual.insert(found[i].id());
        EXPECT_EQ(count, static_cast<int>(found.size()) - 1);
        EXPECT_EQ(actual, expected) << query.latitude << "/" << query.longitude << " within "
                                    << query.radiusNm;
        // Flags a query with a radius over 1 NM that expects nothing. The 0.5 NM and 0 NM queries
        // may come back empty.
        EXPECT_FALSE(expected.empty() && query.radiusNm > 1.0) << "a query that tests nothing";
    }
}

TEST_F(PositionLookups, TheCellWindowWrapsAndCoversTheCircle) {
    struct Case {
        double latitude, longitude, radiusNm;
        int firstRow, lastRow;
        std::vector<int> columns;
    };
    // Columns are listed in the order the window walks them, so near the antimeridian 180 is
    // followed by -180 and -179. For example, 47.0/8.0 with 30 NM gives rows 46 and 47 and columns
    // 7 and 8.
    const Case cases[] = {
        // Column -179 holds everything from -180 (exclusive) to -179: 179.9 west is 18 NM away.
        {0.0, 179.8, 60.0, -1, 1, {178, 179, 180, -180, -179}},
        {-0.4, 0.0, 60.0, -1, 0, {-1, 0, 1}}, // rows -1 and 0; column 0 spans -1 to 1
        {47.0, 8.0, 30.0, 46, 47, {7, 8}},
    };
    for (const Case& c : cases) {
        const db::CellWindow window =
            db::cellWindow(LatLonPair::fromDegrees(c.latitude, c.longitude), c.radiusNm);
        EXPECT_EQ(window.firstRow, c.firstRow) << c.latitude << "/" << c.longitude;
        EXPECT_EQ(window.lastRow, c.lastRow) << c.latitude << "/" << c.longitude;
        EXPECT_EQ(window.columns, c.columns) << c.latitude << "/" << c.longitude;
    }
    // At 89.5 north a 60 NM circle reaches the pole, so the window runs to row 90 and takes every
    // column from -180 to 180, 361 in all.
    const db::CellWindow polar = db::cellWindow(LatLonPair::fromDegrees(89.5, 10.0), 60.0);
    EXPECT_EQ(polar.lastRow, 90);
    EXPECT_EQ(polar.columns.size(), 361u) << "every column, once each";
}

TEST_F(PositionLookups, TheRadiusIsAStrictBound) {
    // The centre is 0.4 degrees south. SOUT lies 0.5 degrees south of it, about 30 NM; NORT 1.3
    // degrees north, about 78 NM; FARR 2.6 degrees south, about 156 NM.
    const LatLonPair centre = LatLonPair::fromDegrees(-0.4, 10.0);
    folder_.write("Airports.txt", "A,SOUT,SOUTH,-0.9,10.0,10,5000,50,8000\n"
                                  "A,NORT,NORTH,0.9,10.0,10,5000,50,8000\n"
                                  "A,FARR,FAR,-3.0,10.0,10,5000,50,8000\n");
    auto database = open();
    std::vector<Airport> airports;
    database->findAirports("NORT", airports);
    // The exact distance to NORT becomes the radius, so the boundary case is hit with no rounding
    // slack.
    const double toNorth = centre.distanceTo(airports[0].position()).m_rep;
    std::vector<Airport> found;
    EXPECT_EQ(db::airportsWithinRadius(*database, centre, toNorth, found), 1) << "exactly at the radius: out";
    EXPECT_EQ(found[0].id(), "SOUT");
    // Cleared so that the next results start at index 0.
    found.clear();
    // Results come in cell order with the southern row first, so SOUT precedes NORT.
    EXPECT_EQ(db::airportsWithinRadius(*database, centre, toNorth + 0.01, found), 2);
    EXPECT_EQ(found[0].id(), "SOUT");
    EXPECT_EQ(found[1].id(), "NORT");
    // A zero or negative radius finds nothing. found still holds the earlier two entries here, and
    // the returned count covers only new ones.
    EXPECT_EQ(db::airportsWithinRadius(*database, centre, 0.0, found), 0);
    EXPECT_EQ(db::airportsWithinRadius(*database, centre, -5.0, found), 0);
}

TEST_F(PositionLookups, NavaidsOnAFrequency) {
    // Three navaids share 113.10. AAA and BBB lie within 100 NM of the centre and DDD about 270 NM
    // north; CCC is near but on 113.20.
    folder_.write("Navaids.txt", "AAA,A VOR,113.10,1,1,130,47.9,8.1,1000,LS,0\n"
                                 "BBB,B VOR,113.10,1,1,130,46.9,8.1,1000,LS,0\n"
                                 "CCC,C VOR,113.20,1,1,130,47.5,8.1,1000,LS,0\n"
                                 "DDD,D VOR,113.10,1,1,130,52.0,8.1,1000,LS,0\n");
    auto database = open();
    std::vector<Navaid> found;
    // The frequency is passed as 113100, the integer form of 113.10.
    ASSERT_EQ(database->findNavaidsOnFrequency(LatLonPair::fromDegrees(47.5, 8.0), 100.0, 113100, found), 2);
    EXPECT_EQ(found[0].id(), "BBB") << "cell order: the southern row first";
    EXPECT_EQ(found[1].id(), "AAA");
    std::vector<Navaid> nearby;
    // Without the frequency filter CCC counts as well, giving 3.
    EXPECT_EQ(db::navaidsWithinRadius(*database, LatLonPair::fromDegrees(47.5, 8.0), 100.0, nearby), 3);
}

TEST(RemoveShortRunwayAirports, KeepsLongEnoughOnesInOrder) {
    std::vector<Airport> airports;
    for (double length : {2500.0, 2499.9, 3000.0, 100.0, 2600.0}) {
        Airport airport;
        airport.longest_rwy_length_m_ = units::Metres(length);
        airport.setId(std::to_string(length));
        airports.push_back(airport);
    }
    // As with std::remove_if, the airports that are kept move to the front in their original order
    // and the returned iterator ends them. A length equal to the limit, 2500, is kept.
    const auto end = db::removeShortRunwayAirports(airports.begin(), airports.end(), 2500.0);
    ASSERT_EQ(end - airports.begin(), 3);
    EXPECT_DOUBLE_EQ(airports[0].longest_rwy_length_m_.m_rep, 2500.0);
    EXPECT_DOUBLE_EQ(airports[1].longest_rwy_length_m_.m_rep, 3000.0);
    EXPECT_DOUBLE_EQ(airports[2].longest_rwy_length_m_.m_rep, 2600.0);
    // The tail holds the removed airports in an order that is not checked, so they are compared as
    // a multiset.
    std::multiset<double> removed;
    for (auto airport = end; airport != airports.end(); ++airport)
        removed.insert(airport->longest_rwy_length_m_.m_rep);
    EXPECT_EQ(removed, (std::multiset<double>{2499.9, 100.0}));
}

namespace {

// Airports with runways and navaids over a few cells on both sides of the antimeridian and of a meridian.
void writeReadAheadRegion(const navdbtest::NavdataFolder& folder) {
    std::ostringstream airports, navaids;
    // Four latitudes by eight longitudes give 32 airports, A1 to A32, in cells on both sides of
    // the antimeridian, of the prime meridian, and between 7 and 8 east.
    int number = 0;
    for (double latitude : {46.2, 46.7, 47.3, 48.1})
        for (double longitude : {-179.7, -179.2, 179.4, 179.9, -0.6, 0.4, 7.6, 8.3}) {
            const std::string ident = "A" + std::to_string(++number);
            airports << "A," << ident << ",FIELD " << number << ',' << latitude << ',' << longitude
                     << ",400,5000,50," << 5000 + 400 * number << '\n';
            // number % 4 gives zero to three runways, so some airports have none. A9 gets one
            // runway, "9", of length 4000 at the airport's position; A11 gets "9", "10" and "11",
            // each 0.01 degrees further east.
            for (int runway = 0; runway < number % 4; ++runway)
                airports << "R," << 9 + runway << ",90," << 4000 + 100 * runway << ",150,1,110.30,90,"
                         << latitude << ',' << longitude + 0.01 * runway << ",400,3.00,50,1,0\n";
            // One navaid per airport, 0.05 degrees north and east of it, on 11x.30 where x is
            // number % 8: N9 is on 111.30.
            navaids << 'N' << number << ",VOR " << number << ",11" << number % 8 << ".30,1,1,130,"
                    << latitude + 0.05 << ',' << longitude + 0.05 << ",1000,XX,0\n";
        }
    folder.write("Airports.txt", airports.str());
    folder.write("Navaids.txt", navaids.str());
}

std::string describeAirports(const std::vector<Airport>& airports) {
    std::ostringstream text;
    // Seventeen significant digits print each double so that equal text means equal values. The
    // comparison then covers positions, lengths and every runway exactly.
    text.precision(17);
    for (const Airport& airport : airports) {
        text << airport.id() << ' ' << airport.position().lat_.rad() << ' ' << airport.position().lon_.rad()
             << ' ' << airport.longest_rwy_length_m_.m_rep;
        for (const auto& [ident, runway] : airport.runway_map_)
            text << ' ' << ident << '/' << runway.length_m_.m_rep << '/' << runway.position().lon_.rad();
        text << '\n';
    }
    return text.str();
}

std::string describeNavaids(const std::vector<Navaid>& navaids) {
    std::ostringstream text;
    text.precision(17);
    for (const Navaid& navaid : navaids)
        text << navaid.id() << ' ' << navaid.frequency_ << ' ' << navaid.position().lat_.rad() << ' '
             << navaid.position().lon_.rad() << '\n';
    return text.str();
}

} // namespace

// What is read ahead, a few entries a call, is what the look-ups find, in the same order, whether the
// read-ahead has finished or stopped half-way through a cell.
TEST_F(PositionLookups, ReadingAheadGivesTheLookUpsTheirOwnAnswers) {
    writeReadAheadRegion(folder_);
    struct Query {
        double latitude, longitude, radiusNm;
    };
    // Centres on the antimeridian, just west of the prime meridian, and between 7 and 8 east.
    const Query queries[] = {{47.0, 179.9, 90.0}, {47.0, -0.2, 120.0}, {47.5, 8.0, 60.0}};
    for (const Query& query : queries) {
        const LatLonPair centre = LatLonPair::fromDegrees(query.latitude, query.longitude);
        // A database that never read ahead gives the reference answers for this query.
        auto fresh = open();
        std::vector<Airport> expectedAirports;
        std::vector<Navaid> expectedNavaids;
        db::airportsWithinRadius(*fresh, centre, query.radiusNm, expectedAirports);
        db::navaidsWithinRadius(*fresh, centre, query.radiusNm, expectedNavaids);
        // At least four airports, so a read-ahead stopped part of the way leaves some read and
        // some not.
        ASSERT_GE(expectedAirports.size(), 4u) << "a query that tests little";
        for (int budget : {1, 2, 5}) {
            // Stopped after this many calls; -1: until there is nothing left.
            for (int calls : {1, 3, 7, -1}) {
                SCOPED_TRACE(testing::Message() << query.latitude << "/" << query.longitude << " budget "
                                                << budget << " calls " << calls);
                // A new database for every combination, so read-ahead state never carries over
                // from one to the next.
                auto database = open();
                // readAhead returns false once nothing is left to read. The loop stops then or
                // after the given number of calls; -1 means no limit.
                for (int call = 0; calls < 0 || call < calls; ++call)
                    if (!database->readAhead(centre, query.radiusNm, budget))
                        break;
                if (calls < 0) {
                    // Once exhausted, readAhead keeps returning false.
                    EXPECT_FALSE(database->readAhead(centre, query.radiusNm, budget)) << "all read";
                }
                std::vector<Airport> airports;
                std::vector<Navaid> navaids;
                db::airportsWithinRadius(*database, centre, query.radiusNm, airports);
                db::navaidsWithinRadius(*database, centre, query.radiusNm, navaids);
                // Comparing the whole records as text checks the same airports, the same order,
                // the same runways and the same values as without read-ahead.
                EXPECT_EQ(describeAirports(airports), describeAirports(expectedAirports));
                EXPECT_EQ(describeNavaids(navaids), describeNavaids(expectedNavaids));
            }
        }
    }
}

// The records read ahead are the ones the look-up gives: an edit made after they were read is not seen,
// one made before they were is.
TEST_F(PositionLookups, RecordsReadAheadAreTheOnesKept) {
    // NEAR lies about 7 NM from the centre, inside the 30 NM window; AWAY, at 12 north, is far
    // outside. The two versions differ only in the letter of each name.
    const std::string before =
        "A,NEAR,FIELD A,47.4,8.4,400,5000,50,9000\nA,AWAY,FIELD B,12.0,8.4,400,5000,50,9000\n";
    const std::string after =
        "A,NEAR,FIELD Z,47.4,8.4,400,5000,50,9000\nA,AWAY,FIELD Y,12.0,8.4,400,5000,50,9000\n";
    folder_.write("Airports.txt", before);
    auto database = open();
    const LatLonPair centre = LatLonPair::fromDegrees(47.5, 8.5);
    // Reads ahead one entry per call until readAhead reports nothing left.
    while (database->readAhead(centre, 30.0, 1)) {
    }
    // Same length, so the indexed positions still fit.
    folder_.write("Airports.txt", after);
    std::vector<Airport> near;
    // NEAR comes from what was read ahead, so it keeps its old name.
    ASSERT_EQ(db::airportsWithinRadius(*database, centre, 30.0, near), 1);
    EXPECT_EQ(near[0].name(), "FIELD A") << "read ahead before the edit";
    std::vector<Airport> away;
    ASSERT_EQ(db::airportsWithinRadius(*database, LatLonPair::fromDegrees(12.0, 8.4), 30.0, away), 1);
    // AWAY was never read ahead, so its look-up reads the file as it is now.
    EXPECT_EQ(away[0].name(), "FIELD Y") << "outside the window: read by its look-up";
}
