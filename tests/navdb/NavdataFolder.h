// A temporary navigation data folder with a cache folder beside it, for the database tests.
#pragma once

#include "navdb/NavDatabase.h"
#include "tests/kit/FileText.h"
#include "tests/kit/SimTest.h"

#include <memory>
#include <string>

namespace navdbtest {

// Files that every database needs; each test overwrites those it is about.
inline const char* const kMinimalWaypoints = "ALPHA,47.5,8.5,LS\n";
inline const char* const kMinimalNavaids = "ABC,ALPHA VOR,113.10,1,1,130,47.5,8.6,1400,LS,0\n";
inline const char* const kMinimalAirports = "A,LSZH,ZURICH,47.458,8.548,1416,5000,50,12139\n";
inline const char* const kMinimalAirways = "A,UN1,1\nS,ALPHA,47.5,8.5,BRAVO,47.6,8.6,0,0,7.6\n";

// What a start without any index cache writes: the caches are made then.
inline const char* const kFirstStartMessage =
    "No index caches yet: the indexes are built from the navigation data files\n";

class NavdataFolder {
public:
    NavdataFolder() : dir_("orlavex-navdb") {
        write("Waypoints.txt", kMinimalWaypoints);
        write("Navaids.txt", kMinimalNavaids);
        write("Airports.txt", kMinimalAirports);
        write("ATS.txt", kMinimalAirways);
        dir_.write("cache/.keep", "");
    }
    std::string navdata() const { return dir_.path() + "/navdata/"; }
    std::string cache() const { return dir_.path() + "/cache/"; }
    std::string root() const { return dir_.path(); }
    // Writes navdata/<name>.
    std::string write(const std::string& name, const std::string& content) const {
        return dir_.write("navdata/" + name, content);
    }
    std::string writeCache(const std::string& name, const std::string& content) const {
        return dir_.write("cache/" + name, content);
    }
    std::string readCache(const std::string& name) const { return testkit::readFile(cache() + name); }

private:
    testkit::TempDir dir_;
};

// A database over a fresh NavdataFolder.
class DatabaseTest : public ::testing::Test {
protected:
    // Opens the database and builds every index; `quiet` swallows what it writes meanwhile.
    std::unique_ptr<Corvane::Database::NavDatabase> open(bool quiet = true) {
        std::unique_ptr<testkit::CaptureStreams> capture;
        if (quiet)
            capture = std::make_unique<testkit::CaptureStreams>();
        auto database =
            std::make_unique<Corvane::Database::NavDatabase>(folder_.navdata(), folder_.cache(), nullptr);
        database->buildAllIndexes();
        return database;
    }
    NavdataFolder folder_;
};

} // namespace navdbtest
