// The sample region that the runner and the other subsystems' tests fly in reads without a complaint.
#include "navdb/PositionLookups.h"

#include "NavdataFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;
namespace db = Corvane::Database;

namespace {
// Directory of the sample navdata files under the source tree; it ends in a slash because file
// names are appended to it directly.
const std::string kSampleNavdata = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/";

// Reads the sample file line by line and parses each line into fields. It returns field 1 of every
// line, or, when keyLinesOnly is set, field 2 of only the lines whose field 1 is "A". A file that
// cannot be opened gives an empty list, and the loops that use it then check nothing.
std::vector<std::string> keysOf(const std::string& file, bool keyLinesOnly) {
    std::ifstream in(kSampleNavdata + file);
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        const db::NavTextLine fields(line);
        if (!keyLinesOnly)
            keys.push_back(fields.text(1));
        else if (fields.text(1) == "A")
            keys.push_back(fields.text(2));
    }
    return keys;
}
} // namespace

TEST(SampleNavdata, EveryRecordReadsCleanly) {
    testkit::TempDir cache;
    testkit::CaptureStreams capture;
    {
        // The database lives in its own block so that anything it prints, up to and including its
        // destruction, is captured before the stream checks at the end.
        NavDatabase database(kSampleNavdata, cache.path(), nullptr);
        database.buildAllIndexes();
        EXPECT_EQ(database.getCycle(), "2612");
        for (const std::string& ident : keysOf("Waypoints.txt", false)) {
            std::vector<Waypoint> found;
            EXPECT_GE(database.findWaypoints(ident, found), 1) << ident;
        }
        for (const std::string& name : keysOf("ATS.txt", true)) {
            std::vector<Airway> airways;
            // Each airway name must match exactly one airway; the ASSERT also guarantees that
            // airways[0] exists before it is read.
            ASSERT_EQ(database.findAirways(name, airways), 1) << name;
            EXPECT_GE(airways[0].size(), 3u) << name;
        }
        std::vector<Navaid> localizers;
        for (const std::string& ident : keysOf("Navaids.txt", false))
            EXPECT_GE(database.findNavaids(ident, localizers), 1) << ident;
        for (const std::string& ident : keysOf("Airports.txt", true)) {
            std::vector<Airport> airports;
            ASSERT_EQ(database.findAirports(ident, airports), 1) << ident;
            const Airport& airport = airports[0];
            EXPECT_GE(airport.runway_map_.size(), 2u) << ident << ": both ends of a runway";
            for (const auto& entry : airport.runway_map_) {
                const Runway& runway = entry.second;
                // Every runway end must lie within 3.0 of its airport's reference position.
                EXPECT_LT(airport.distanceTo(runway).m_rep, 3.0) << ident << entry.first;
                if (!runway.flag_ils_)
                    continue;
                // Each ILS has its localizer, on the runway's frequency, near the runway.
                std::vector<Navaid> nearby;
                EXPECT_GE(database.findNavaidsOnFrequency(runway.position(), 3.0, runway.ils_freq_, nearby),
                          1)
                    << ident << entry.first;
                for (const Navaid& localizer : nearby)
                    EXPECT_TRUE(localizer.loc_flag_) << localizer.id();
            }
        }
        std::vector<Airway> v23;
        std::vector<Airway> v2;
        database.findAirways("V23", v23);
        database.findAirways("V2", v2);
        // Indexing [0] relies on both airways being found; the two airways are expected to cross
        // at SEA.
        EXPECT_EQ(database.findAirwayIntersection(v23[0], v2[0]).id(), "SEA");
        std::vector<Navaid> aroundSeattle;
        EXPECT_GE(
            db::navaidsWithinRadius(database, LatLonPair::fromDegrees(47.45, -122.31), 50.0, aroundSeattle),
            8);
    }
    EXPECT_EQ(capture.out(), "") << "no distance warnings";
    // The cache is a fresh temporary directory, so the error stream carries exactly the
    // first-start message and nothing else.
    EXPECT_EQ(capture.err(), navdbtest::kFirstStartMessage);
}
