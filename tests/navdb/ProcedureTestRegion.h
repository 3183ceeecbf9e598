// A small region around one airport for the procedure tests: navaids and fixes placed to exercise the
// look-ups (nearest under 1000 NM, NDBs last), plus airports whose idents must not become file names.
#pragma once

#include "NavdataFolder.h"
#include "tests/kit/ShippedFiles.h"

#include "nav/MagneticVariation.h"
#include "navdb/NavDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace navdbtest {

// KTST stands where the sample region's KSEA does, so the magnetic model gives a large variation.
inline const char* const kRegionAirports =
    "A,KTST,TEST FIELD,47.4490,-122.3093,433,18000,180,11901\n"
    "R,16L,162,11901,150,1,110.30,162,47.46382,-122.30800,433,3.00,55,1,0\n"
    "R,34R,342,11901,150,1,110.30,342,47.43118,-122.30800,433,3.00,55,1,0\n"
    "A,KDUP,FIRST TWIN,47.0000,-122.0000,100,18000,180,5000\n"
    "A,KDUP,SECOND TWIN,46.0000,-122.0000,100,18000,180,5000\n"
    "A,..,DOTS,47.1000,-122.1000,100,18000,180,5000\n"
    "A,X/Y,SLASH,47.2000,-122.2000,100,18000,180,5000\n";

// Distances from KTST: DUP VOR 600 NM, DUP NDB 5 NM; FAR VOR 1200 NM, FAR NDB 5 NM; GONE VOR 1100 NM,
// GONE NDB 1200 NM; the two TWIN VORs 20 NM east and west.
inline const char* const kRegionNavaids = "TST,TEST,116.80,1,1,130,47.4354,-122.3097,350,K1,0\n"
                                          "KLO,KILO,113.40,1,1,130,47.9199,-122.2782,100,K1,0\n"
                                          "DUP,DUP VOR,114.00,1,1,130,37.4490,-122.3093,0,K1,0\n"
                                          "DUP,DUP NDB,338.0,0,0,50,47.5323,-122.3093,0,K1,0\n"
                                          "FAR,FAR VOR,114.10,1,1,130,27.4490,-122.3093,0,K1,0\n"
                                          "FAR,FAR NDB,339.0,0,0,50,47.3657,-122.3093,0,K1,0\n"
                                          "GONE,GONE VOR,114.20,1,1,130,29.1157,-122.3093,0,K1,0\n"
                                          "GONE,GONE NDB,340.0,0,0,50,67.4490,-122.3093,0,K1,0\n"
                                          "TWIN,TWIN EAST,114.30,1,1,130,47.4479,-121.8164,0,K1,0\n"
                                          "TWIN,TWIN WEST,114.40,1,1,130,47.4479,-122.8022,0,K1,0\n";

// The first CENTR lies 1500 NM away; the second is the one an arc means.
inline const char* const kRegionWaypoints = "CENTR,22.449000,-122.309300,K1\n"
                                            "CENTR,47.500000,-122.500000,K1\n"
                                            "NOFIX,22.449000,-122.309300,K1\n";

// A track-to-fix leg line with no restrictions, line feed included.
inline std::string tf(const std::string& ident) {
    return "TF," + ident + ",47.6,-122.3,0,,,,,,0,0,0,0,0,0,0,0\n";
}

// A database over the region; `useMagneticModel` gives it the real model (else no variation).
class ProcedureRegion {
public:
    explicit ProcedureRegion(bool useMagneticModel = false) {
        folder_.write("Airports.txt", kRegionAirports);
        folder_.write("Navaids.txt", kRegionNavaids);
        folder_.write("Waypoints.txt", kRegionWaypoints);
        if (useMagneticModel)
            model_ =
                std::make_unique<Corvane::Navigation::MagneticVariation>(testkit::shippedMagneticModel());
        testkit::CaptureStreams quiet; // no caches yet
        database_ = std::make_unique<Corvane::Database::NavDatabase>(folder_.navdata(), folder_.cache(),
                                                                     model_.get());
        database_->buildAllIndexes();
    }
    Corvane::Database::NavDatabase& database() { return *database_; }
    Corvane::Navigation::MagneticVariation* model() { return model_.get(); }
    Corvane::Navigation::Airport airport(const std::string& ident = "KTST") {
        std::vector<Corvane::Navigation::Airport> airports;
        database_->findAirports(ident, airports);
        EXPECT_EQ(airports.size(), 1u) << ident;
        return airports.empty() ? Corvane::Navigation::Airport() : airports.front();
    }
    // Writes navdata/Proc/<name> and returns its path.
    std::string writeProcedureFile(const std::string& name, const std::string& content) {
        return folder_.write("Proc/" + name, content);
    }
    const NavdataFolder& folder() const { return folder_; }

private:
    NavdataFolder folder_;
    std::unique_ptr<Corvane::Navigation::MagneticVariation> model_;
    std::unique_ptr<Corvane::Database::NavDatabase> database_;
};

} // namespace navdbtest
