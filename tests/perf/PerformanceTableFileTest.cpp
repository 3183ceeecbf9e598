/*
 * Tests reading and writing the performance table files as Boost text archives. A fixture copies
 * the build's generated files into the test aircraft's Resources folder. The tests then load them
 * through PerformanceTables in the order forEachTableFile gives, write and reload tables, or
 * overwrite one file with damaged text. Damage must surface as boost::archive::archive_exception,
 * checked by expectArchiveFailure. Lengths and counts read from a damaged file are tried in a
 * child process whose address space is capped. A missing key still loads and fails only in the
 * look-up that needs it.
 */
#include "SyntheticTables.h"
#include "tests/kit/FileText.h"

#include "perf/PerformanceTableFile.h"
#include "perf/PerformanceTables.h"
#include "tests/kit/LeakCheckedExit.h"
#include "tests/kit/SimTest.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VorlundQ8;

// Exact equality of the records, visible to std::map's comparison.
namespace VorlundQ8 {
// Declared in VorlundQ8 so that comparing maps of these records finds them by argument-dependent
// lookup. Floats are compared exactly, because a reload must give the very same values.
static bool operator==(const VSPEEDS& a, const VSPEEDS& b) {
    return a.v1 == b.v1 && a.vr == b.vr && a.v2 == b.v2;
}
static bool operator==(const REFSPEEDS& a, const REFSPEEDS& b) {
    return a.vref30 == b.vref30 && a.vref25 == b.vref25 && a.vref20 == b.vref20;
}
static bool operator==(const CLBDATA& a, const CLBDATA& b) {
    return a.time_min == b.time_min && a.fuel_lb == b.fuel_lb && a.distance_nm == b.distance_nm;
}
static bool operator==(const CRZDATA& a, const CRZDATA& b) {
    return a.n1_pct == b.n1_pct && a.mach == b.mach && a.speed_kt == b.speed_kt &&
           a.fuel_flow_kg_h == b.fuel_flow_kg_h;
}
} // namespace VorlundQ8

namespace {

using testkit::readFile;

// Listed in the order forEachTableFile visits them; the first test checks that the two agree.
const std::vector<std::string> tableFiles = {
    "toga.dat",  "clb.dat",  "maxcont.dat", "vspeeds.dat", "vspeed_adjust.dat",
    "v1mcg.dat", "vref.dat", "clbISA.dat",  "lrc.dat",     "optmaxalt.dat"};

// The aircraft's Resources folder holds the build's generated tables.
class PerformanceTableFileTest : public testkit::SimTest {
protected:
    // Each test copies every file afresh, so a test that overwrites or removes one leaves the next
    // test untouched.
    void SetUp() override {
        SimTest::SetUp();
        for (const auto& file : tableFiles)
            aircraft_.copyIn(std::string(ORLAVEX_RESOURCES_DIR) + "/" + file, "Resources/" + file);
    }
    std::string resource(const std::string& file) const { return aircraft_.pluginPath("Resources/" + file); }
};

// What the plugin's enable step shows depends on the kind: its own text for a runtime_error,
// the generic "performance file missing or altered" message for anything else.
template <class Body> void expectArchiveFailure(Body body, const std::string& what) {
    // Passes only on archive_exception. A normal return or any other std::exception counts as a
    // failure, and an exception not derived from std::exception escapes to the test.
    try {
        body();
        ADD_FAILURE() << what << ": no error";
    } catch (const boost::archive::archive_exception&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << ": unexpected " << error.what();
    }
}

TEST_F(PerformanceTableFileTest, GeneratedFilesLoadInTheirOrderAndAnswerTheLookUps) {
    PerformanceTables tables;
    std::vector<std::string> order;
    forEachTableFile(tables, [&](const char* file, auto&) { order.push_back(file); });
    EXPECT_EQ(order, tableFiles);

    // The sizes pin the key counts of the generated files; the cruise table gets only a lower
    // bound.
    ASSERT_NO_THROW(tables.loadTables());
    EXPECT_EQ(tables.takeoff_n1_.size(), 18u);
    EXPECT_EQ(tables.climb_n1_.size(), 17u);
    EXPECT_EQ(tables.max_continuous_n1_.size(), 13u);
    EXPECT_EQ(tables.takeoff_speeds_.size(), 12u);
    EXPECT_EQ(tables.takeoff_speed_adjustments_.size(), 5u);
    EXPECT_EQ(tables.v1_mcg_table_.size(), 5u);
    EXPECT_EQ(tables.flap_speed_corrections_.size(), 3u);
    EXPECT_EQ(tables.reference_speeds_.size(), 11u);
    EXPECT_EQ(tables.climb_table_.size(), 14u);
    EXPECT_EQ(tables.descent_profile_.size(), 10u);
    EXPECT_GT(tables.cruise_table_.size(), 11u);
    EXPECT_EQ(tables.altitude_limits_.size(), 17u);

    EXPECT_NO_THROW(tables.takeoffN1(0, 15));
    EXPECT_NO_THROW(tables.climbN1(35000, -40));
    EXPECT_NO_THROW(tables.maxContinuousN1(31000, -30));
    EXPECT_NO_THROW(tables.takeoffSpeeds(250000));
    EXPECT_NO_THROW(tables.v1Mcg(500, 25));
    EXPECT_NO_THROW(tables.climbData(35000, 230000));
    EXPECT_NO_THROW(tables.cruiseData(33000, 220000));
    EXPECT_LT(tables.optimumAltitude(220000), tables.maximumAltitude(220000));
}

TEST_F(PerformanceTableFileTest, WrittenTablesLoadBackEqual) {
    const PerformanceTables source = perftest::syntheticTables();
    forEachTableFile(source,
                     [&](const char* file, const auto& table) { writeTableFile(resource(file), table); });
    PerformanceTables loaded;
    loaded.loadTables();
    EXPECT_TRUE(loaded.takeoff_n1_ == source.takeoff_n1_);
    EXPECT_TRUE(loaded.climb_n1_ == source.climb_n1_);
    EXPECT_TRUE(loaded.max_continuous_n1_ == source.max_continuous_n1_);
    EXPECT_TRUE(loaded.takeoff_speeds_ == source.takeoff_speeds_);
    EXPECT_TRUE(loaded.takeoff_speed_adjustments_ == source.takeoff_speed_adjustments_);
    EXPECT_TRUE(loaded.v1_mcg_table_ == source.v1_mcg_table_);
    EXPECT_TRUE(loaded.reference_speeds_ == source.reference_speeds_);
    EXPECT_TRUE(loaded.climb_table_ == source.climb_table_);
    // The cruise table is compared through its entries map.
    EXPECT_TRUE(loaded.cruise_table_.entries() == source.cruise_table_.entries());
    EXPECT_TRUE(loaded.altitude_limits_ == source.altitude_limits_);
    // Text after the object is ignored.
    std::ofstream(resource("vref.dat"), std::ios::app) << "trailing text 1 2 3\n";
    PerformanceTables::ReferenceSpeedTable reference;
    loaded.loadTable("vref.dat", reference);
    EXPECT_TRUE(reference == source.reference_speeds_);
}

TEST_F(PerformanceTableFileTest, AMissingFileFailsAfterTheFilesBeforeIt) {
    // clb.dat is second in load order. toga.dat is read before the failure, and tables filled
    // after it stay empty.
    std::remove(resource("clb.dat").c_str());
    PerformanceTables tables;
    expectArchiveFailure([&] { tables.loadTables(); }, "missing clb.dat");
    EXPECT_FALSE(tables.takeoff_n1_.empty());
    EXPECT_TRUE(tables.climb_n1_.empty());
    EXPECT_TRUE(tables.flap_speed_corrections_.empty());
}

TEST_F(PerformanceTableFileTest, BadHeadersAndDamagedContentFail) {
    const std::string original = readFile(resource("vspeeds.dat"));
    // body starts at the space before the archive version, so the cases can put a different
    // signature or version in front of it.
    const std::string body = original.substr(original.find(' ', original.find("archive")));
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"a foreign header", "22 serialization::bogusarc" + body},
        {"a newer archive version", "22 serialization::archive 99" + body.substr(body.find(' ', 1))},
        {"no header at all", body},
        {"an empty file", ""},
        {"a file that ends early", original.substr(0, original.size() / 2)},
        {"text where a number belongs", original.substr(0, original.size() / 2) + " x1.5e+02 y"},
    };
    for (const auto& c : cases) {
        // trunc replaces the file each time. Each case is read both alone with loadTable and
        // within the full loadTables.
        std::ofstream(resource("vspeeds.dat"), std::ios::trunc) << c.content;
        PerformanceTables tables;
        PerformanceTables::TakeoffSpeedTable speeds;
        expectArchiveFailure([&] { tables.loadTable("vspeeds.dat", speeds); }, c.name);
        expectArchiveFailure([&] { tables.loadTables(); }, c.name);
    }
}

// Reads vspeeds.dat in a child whose address space may grow by 256 MB at most: exit 0 for the
// archive's error, 2 when an allocation failed, 3 for anything else; a leak fails it too.
void readUnderMemoryCap(const std::string& path) {
    // The first field of /proc/self/statm is the current virtual size in pages. The cap is that
    // size in bytes plus 256 MiB, and RLIMIT_AS makes any allocation beyond it fail, which
    // surfaces as std::bad_alloc.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    // Stays 3 when the read succeeds or throws something other than the two caught types.
    int status = 3;
    try {
        PerformanceTables::TakeoffSpeedTable speeds;
        readTableFile(path, speeds);
    } catch (const boost::archive::archive_exception&) {
        status = 0;
    } catch (const std::bad_alloc&) {
        status = 2;
    } catch (...) {
    }
    testkit::exitLeakChecked(status);
}

// The signature's length and the element counts come from the file: a damaged one is refused
// as an archive error, within the file's own size, before anything as large is allocated.
TEST_F(PerformanceTableFileTest, DamagedLengthsAndCountsFailWithinTheFilesSize) {
    // These are the pieces around the two numbers the cases replace. afterLength is everything
    // after the signature's length. afterHeader is everything up to and including the first " 0 0
    // ". elements is the text after the number that follows it.
    const std::string original = readFile(resource("vspeeds.dat"));
    const std::string afterLength = original.substr(original.find(' '));
    const std::string afterHeader = original.substr(0, original.find(" 0 0 ") + 5);
    const std::string elements =
        original.substr(afterHeader.size() + original.substr(afterHeader.size()).find(' '));
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"a signature length of 2.5e9", "2500000000" + afterLength},
        {"a signature length of 2^64-1", "18446744073709551615" + afterLength},
        {"a signature length of twenty digits", "99999999999999999999" + afterLength},
        {"a signature length longer than the file", std::to_string(original.size()) + afterLength},
        {"a length glued to its text",
         "22serialization::archive" + original.substr(original.find("archive") + 7)},
        {"an element count of 2^64-1", afterHeader + "18446744073709551615" + elements},
        {"an element count of 2.5e9", afterHeader + "2500000000" + elements},
    };
    for (const auto& c : cases) {
        std::ofstream(resource("vspeeds.dat"), std::ios::trunc) << c.content;
        // EXPECT_EXIT runs the read in a child, so the address-space limit never reaches the test
        // process. Exit 0 means the archive error came first.
        EXPECT_EXIT(readUnderMemoryCap(resource("vspeeds.dat")), ::testing::ExitedWithCode(0), "") << c.name;
        PerformanceTables tables;
        expectArchiveFailure([&] { tables.loadTables(); }, c.name);
    }
}

// A file may lack a key the look-ups reach: it loads (nothing is range-checked then) and the
// look-up that needs the key raises its table's message.
TEST_F(PerformanceTableFileTest, AFileMissingAKeyLoadsAndItsLookUpFails) {
    // The edited tables are written back through writeTableFile, so the files stay well-formed and
    // only lack the erased key.
    PerformanceTables::N1Table takeoff;
    readTableFile(resource("toga.dat"), takeoff);
    takeoff.erase(35);
    writeTableFile(resource("toga.dat"), takeoff);
    PerformanceTables::CruiseTable cruise;
    readTableFile(resource("lrc.dat"), cruise);
    cruise.erase({220, 33000});
    writeTableFile(resource("lrc.dat"), cruise);

    PerformanceTables tables;
    ASSERT_NO_THROW(tables.loadTables());
    try {
        // A look-up at 33 reaches the erased key 35 and fails with the table's message, while one
        // at 40 still succeeds.
        tables.takeoffN1(0, 33);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Altitude or temperature out of range.");
    }
    EXPECT_NO_THROW(tables.takeoffN1(0, 40));
    try {
        // A look-up at 32000 ft and 225000 reaches the erased cruise key {220, 33000} and fails
        // with the cruise table's message.
        tables.cruiseData(32000, 225000);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Too heavy to fly that high");
    }
}

} // namespace
