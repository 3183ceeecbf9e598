/*
 * Tests the tool that generates the ten performance table files. writeCheckedTables either writes
 * every file after all checks pass, or writes none and reports the failed check to its error
 * stream. checkTables returns one text per failure. Each case changes one model constant, or
 * damages one table of a sound generated set, and looks for a fragment of the expected text.
 */
#include "tests/kit/SimTest.h"
#include "tools/perfgen/PerfGenerator.h"
#include "tools/perfgen/TableChecks.h"
#include "tools/perfgen/TableGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

using namespace VorlundQ8;

namespace {

namespace fs = std::filesystem;

// Names come back sorted, so comparisons do not depend on directory order.
// std::filesystem::directory_iterator throws if the folder does not exist.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Substring search, so a case needs to name only a fragment of its failure text.
bool mentions(const std::vector<std::string>& failures, const std::string& text) {
    for (const auto& failure : failures)
        if (failure.find(text) != std::string::npos)
            return true;
    return false;
}

// The expected names are in sorted order to match what filesIn returns.
TEST(Perfgen, WritesTheTenFilesWhenEveryCheckPasses) {
    testkit::TempDir folder;
    std::ostringstream errors;
    ASSERT_TRUE(perfgen::writeCheckedTables(folder.path() + "/Resources", perfgen::ModelConstants(), errors))
        << errors.str();
    EXPECT_EQ(errors.str(), "");
    const std::vector<std::string> expected = {"clb.dat",           "clbISA.dat", "lrc.dat",   "maxcont.dat",
                                               "optmaxalt.dat",     "toga.dat",   "v1mcg.dat", "vref.dat",
                                               "vspeed_adjust.dat", "vspeeds.dat"};
    EXPECT_EQ(filesIn(folder.path() + "/Resources"), expected);
}

// A model whose tables break a check leaves no file behind (the build then fails on the
// generator's exit status and does not take stale tables for fresh).
TEST(Perfgen, AFailedCheckWritesNothingAndReportsIt) {
    // Each case starts from default constants and changes one of them, so the reported text
    // belongs to that change alone.
    struct Case {
        const char* name;
        std::function<void(perfgen::ModelConstants&)> breakModel;
        const char* reported;
    };
    const Case cases[] = {
        {"rotation after V2", [](auto& c) { c.rotation_increment_kt = -3; }, "V1 <= VR < V2"},
        {"flap 20 reference slower than flap 25", [](auto& c) { c.landing_lift_maximum_flap20 = 2.6; },
         "VREF30 < VREF25 < VREF20"},
        {"a cruise ceiling far below the maximum altitude",
         [](auto& c) { c.cruise_ceiling_load_factor = 1.5; }, "below the maximum altitude"},
        {"no margin between optimum and maximum", [](auto& c) { c.optimum_below_maximum_ft = -500; },
         "optimum not below maximum"},
        {"an optimistic take-off lift", [](auto& c) { c.takeoff_lift_maximum = 2.25; }, "vspeeds.dat: V2"},
        {"an optimistic landing lift", [](auto& c) { c.landing_lift_maximum_flap30 = 2.70; },
         "vref.dat: VREF30"},
    };
    for (const auto& c : cases) {
        // A fresh folder per case, so a file left by one case cannot be mistaken for another's.
        testkit::TempDir folder;
        perfgen::ModelConstants constants;
        c.breakModel(constants);
        std::ostringstream errors;
        EXPECT_FALSE(perfgen::writeCheckedTables(folder.path(), constants, errors)) << c.name;
        EXPECT_NE(errors.str().find(c.reported), std::string::npos) << c.name << ":\n" << errors.str();
        EXPECT_TRUE(filesIn(folder.path()).empty()) << c.name;
    }
}

// Each check catches its own kind of damage in otherwise sound tables.
TEST(Perfgen, ChecksCatchDamagedTables) {
    // The generated set must pass every check first, so a failure in a damaged copy comes only
    // from its damage.
    PerformanceTables sound;
    perfgen::generateTables(perfgen::AircraftModel(), sound);
    sound.fillCodeTables();
    ASSERT_EQ(perfgen::checkTables(sound), std::vector<std::string>());

    struct Case {
        const char* name;
        std::function<void(PerformanceTables&)> damage;
        const char* reported;
    };
    const Case cases[] = {
        {"a missing N1 key", [](auto& t) { t.climb_n1_[-15].erase(35000); },
         "clb.dat: no entry at key 35000"},
        {"take-off N1 falling with altitude", [](auto& t) { t.takeoff_n1_[20][4000] -= 5; },
         "N1 falls with altitude"},
        {"an N1 out of range", [](auto& t) { t.max_continuous_n1_[0][31000] = 111; }, "outside 40..110"},
        {"climb N1 above maximum continuous", [](auto& t) { t.climb_n1_[0][30000] += 10; },
         "below the climb N1"},
        {"V1 above VR", [](auto& t) { t.takeoff_speeds_[260].v1 = t.takeoff_speeds_[260].vr + 1; },
         "V1 <= VR < V2"},
        {"V1(MCG) rising with temperature", [](auto& t) { t.v1_mcg_table_[1000][40] += 20; },
         "v1mcg.dat: rises"},
        {"climb fuel not growing with weight", [](auto& t) { t.climb_table_[290][500].fuel_lb = 1; },
         "not growing with the weight"},
        {"a gap in the cruise entries",
         [](auto& t) {
             // Opens a hole inside the cruise grid at 200 and 31000.
             t.cruise_table_.erase({200, 31000});
         },
         "outside the altitudes"},
        {"the alternate fallback missing",
         [](auto& t) {
             t.cruise_table_.erase({240, 35000});
         },
         "alternate fallback"},
        {"cruise entries above the maximum altitude",
         [](auto& t) {
             // Gives weight 220 a record at every altitude from 25000 to 43000 ft, each copied
             // from weight 200 at 25000 ft.
             for (int altitude = 25000; altitude <= 43000; altitude += 2000)
                 t.cruise_table_.set({220, altitude}, t.cruise_table_.at({200, 25000}));
         },
         "above the maximum altitude"},
        {"optimum above maximum", [](auto& t) { t.altitude_limits_[200000].first = 41000; },
         "optimum not below"},
        {"a missing descent row", [](auto& t) { t.descent_profile_.erase(31); },
         "descent profile: no entry at key 31"},
        {"a NaN speed correction", [](auto& t) { t.takeoff_speed_adjustments_[2000][30].vr = std::nanf(""); },
         "not a number"},
    };
    for (const auto& c : cases) {
        // A copy per case, so one case's damage does not carry into the next.
        PerformanceTables damaged = sound;
        c.damage(damaged);
        const auto failures = perfgen::checkTables(damaged);
        // PrintToString shows every failure text when the expected fragment is absent.
        EXPECT_TRUE(mentions(failures, c.reported)) << c.name << ": " << ::testing::PrintToString(failures);
    }
}

} // namespace
