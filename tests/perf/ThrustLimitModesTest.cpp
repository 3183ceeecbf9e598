/*
 * Checks how ThrustLimitModes turns a requested mode number, together with the pressure altitude,
 * outside air temperature and assumed temperature read from datarefs, into the published mode,
 * armed mode and N1 limit. Each test gets fresh synthetic tables whose N1 fields are bilinear in
 * altitude and temperature, and expected N1 values come from those same tables' look-ups rather
 * than from fixed numbers. Every case first writes the conditions and known prior values into the
 * datarefs. It then calls setThrustLimitMode with the tables and reads back the three outputs and
 * the debug log. A failed look-up is expected to log one line and leave the previous N1 in place.
 */
#include "SyntheticTables.h"

#include "perf/ThrustLimitModes.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace VorlundQ8;

namespace {

const char* const oatDataRef = "sim/cockpit2/temperature/outside_air_LE_temp_degc";
const char* const pressureAltitudeDataRef = "sim/cockpit2/gauges/indicators/altitude_ft_copilot";

// The cases name modes by the numbers the datarefs hold.
ThrustLimitModes::Mode requested(int modeNumber) {
    // The cast keeps numbers outside the enum, such as 0, 13 and -4, unchanged, so the mode table
    // can check that they publish mode 0.
    return static_cast<ThrustLimitModes::Mode>(modeNumber);
}

class ThrustLimitModesTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        modes_ = std::make_unique<ThrustLimitModes>();
        // -999 means no assumed temperature, so tests that never set one get the full ratings.
        setConditions(2000, 20, -999);
    }
    void TearDown() override {
        modes_.reset();
        SimTest::TearDown();
    }
    void setConditions(float pressureAltitude, float oat, float assumed) {
        standin::setFloat(pressureAltitudeDataRef, pressureAltitude);
        standin::setFloat(oatDataRef, oat);
        standin::setFloat("Orlavex/fms/assumed_temperature_degc", assumed);
    }
    int mode() const { return standin::getInt("Orlavex/fms/thrust_limit_mode"); }
    int armed() const { return standin::getInt("Orlavex/fms/thrust_limit_mode_arm"); }
    float n1() const { return standin::getFloat("Orlavex/fms/thrust_limit_value"); }

    // Each test builds its own copy, so PublishedN1IsClampedAfterTheDerate can overwrite cells
    // without affecting the other tests.
    PerformanceTables tables_ = perftest::syntheticTables();
    std::unique_ptr<ThrustLimitModes> modes_;
};

TEST_F(ThrustLimitModesTest, PublishesItsDataRefs) {
    // 1 and 2 separate the integer datarefs from the float ones, matching the getInt and getFloat
    // reads the fixture uses.
    EXPECT_EQ(standin::dataRefTypes("Orlavex/fms/thrust_limit_mode"), 1);
    EXPECT_EQ(standin::dataRefTypes("Orlavex/fms/thrust_limit_mode_arm"), 1);
    EXPECT_EQ(standin::dataRefTypes("Orlavex/fms/thrust_limit_value"), 2);
    EXPECT_EQ(standin::dataRefTypes("Orlavex/fms/assumed_temperature_degc"), 2);
}

// At 2000 ft and 20 C, with the assumed temperature given (or -999 for none).
TEST_F(ThrustLimitModesTest, ModeTable) {
    const float p = 2000, oat = 20;
    auto takeoff = [&](float t, double factor) {
        return clampN1(static_cast<float>(tables_.takeoffN1(p, t) * factor));
    };
    // An assumed temperature: its corrected N1 carried to the outside temperature, never above TO.
    auto reduced = [&](float t, double factor) {
        // Example at 20 C with 40 C assumed: the factor is sqrt(293.15 / 313.15) ≈ 0.9675, applied
        // to N1(2000 ft, 40 C) and then capped by N1 at 20 C.
        const float carried =
            static_cast<float>(tables_.takeoffN1(p, t) * std::sqrt((oat + 273.15) / (t + 273.15)));
        return clampN1(static_cast<float>(std::min(carried, tables_.takeoffN1(p, oat)) * factor));
    };
    auto climb = [&](double factor) { return clampN1(static_cast<float>(tables_.climbN1(p, oat) * factor)); };
    struct Case {
        int request;
        float assumed;
        int mode, arm;
        float n1;
    };
    // With 9 preset before each request, the cases show whether the armed mode is kept (modes 0 to
    // 6) or cleared to 0 (modes 7 to 12).
    const int unchanged = 9; // the armed mode before each request
    // Requests 1 to 3 are full ratings with factors 1, 0.961 and 0.885. A valid assumed
    // temperature turns them into 4 to 6, and requests 4 to 6 without one fall back to 1 to 3. 0,
    // 13 and -4 publish mode 0 and an N1 of -999.
    const Case cases[] = {
        {1, -999, 1, unchanged, takeoff(oat, 1)},
        {4, -999, 1, unchanged, takeoff(oat, 1)},
        {1, 40, 4, unchanged, reduced(40, 1)},
        {4, 40, 4, unchanged, reduced(40, 1)},
        {1, -997.5f, 4, unchanged, 0 /* set, but out of the table: the N1 stays (below) */},
        {1, -998, 1, unchanged, takeoff(oat, 1)},
        {2, -999, 2, unchanged, takeoff(oat, 0.961)},
        {5, -999, 2, unchanged, takeoff(oat, 0.961)},
        {2, 35, 5, unchanged, reduced(35, 0.961)},
        {3, -999, 3, unchanged, takeoff(oat, 0.885)},
        {6, 45, 6, unchanged, reduced(45, 0.885)},
        {7, -999, 7, 0, climb(1)},
        {8, 40, 8, 0, climb(0.96)},
        {9, -999, 9, 0, climb(0.88)},
        {10, -999, 10, 0, clampN1(tables_.maxContinuousN1(p, oat))},
        {11, -999, 11, 0, climb(0.91)},
        {12, 40, 12, 0, takeoff(oat, 1)}, // go-around ignores the assumed temperature
        {0, -999, 0, unchanged, -999},
        {13, 40, 0, unchanged, -999},
        {-4, -999, 0, unchanged, -999},
    };
    for (const auto& c : cases) {
        setConditions(p, oat, c.assumed);
        standin::setInt("Orlavex/fms/thrust_limit_mode_arm", unchanged);
        // 55.5 is written before each request so a case can tell whether the N1 was written or
        // kept.
        standin::setFloat("Orlavex/fms/thrust_limit_value", 55.5f);
        standin::clearDebugOutput();
        modes_->setThrustLimitMode(requested(c.request), tables_);
        EXPECT_EQ(mode(), c.mode) << c.request << " / " << c.assumed;
        EXPECT_EQ(armed(), c.arm) << c.request << " / " << c.assumed;
        if (c.assumed == -997.5f) {
            // -997.5 truncates to -997: set, and far outside the take-off table.
            EXPECT_FLOAT_EQ(n1(), 55.5f);
            EXPECT_EQ(standin::debugOutput(), "[Vorlund Orlavex] Altitude or temperature out of range.\n");
        } else {
            EXPECT_FLOAT_EQ(n1(), c.n1) << c.request << " / " << c.assumed;
            EXPECT_EQ(standin::debugOutput(), "") << c.request;
        }
    }
}

// The synthetic take-off N1 rises with the temperature, as a flat-rated table does below its
// flat-rating point: an assumed temperature above the outside air must still give no more N1 than the
// full rating, for every rating and wherever the table reaches.
TEST_F(ThrustLimitModesTest, AnAssumedTemperatureNeverGivesMoreN1ThanTheFullRating) {
    // The altitudes run from -2000 to 10000 ft, including the odd value 433, so the check covers
    // cells inside the table and points between grid lines.
    for (float pressureAltitude : {-2000.0f, 0.0f, 433.0f, 5500.0f, 10000.0f}) {
        for (float oat : {-50.0f, -12.0f, 14.0f, 37.0f}) {
            for (int request : {1, 2, 3}) {
                setConditions(pressureAltitude, oat, -999);
                modes_->setThrustLimitMode(requested(request), tables_);
                const float full = n1();
                // Assumed temperatures start 1 C above the outside air and go up in steps of 3 to
                // 64. For example, at 37 C they are 38, 41 and so on up to 62.
                for (float assumed = oat + 1; assumed <= 64; assumed += 3) {
                    setConditions(pressureAltitude, oat, assumed);
                    modes_->setThrustLimitMode(requested(request), tables_);
                    // A valid assumed temperature moves each full rating 1 to 3 to its reduced
                    // mode 4 to 6.
                    EXPECT_EQ(mode(), request + 3);
                    EXPECT_LE(n1(), full) << pressureAltitude << " ft, " << oat << " C, " << assumed << " C";
                }
            }
        }
    }
}

TEST_F(ThrustLimitModesTest, AssumedTemperatureCountsFromMinus997) {
    struct Case {
        float assumed;
        bool set;
    };
    // The boundary falls between -998, which counts as unset, and -997.9, which counts as set. NaN
    // also counts as unset.
    for (const auto& c : {Case{-999, false}, Case{-998, false}, Case{-997.9f, true}, Case{-997.5f, true},
                          Case{-997, true}, Case{0, true}, Case{55, true}, Case{std::nanf(""), false}}) {
        standin::setFloat("Orlavex/fms/assumed_temperature_degc", c.assumed);
        EXPECT_EQ(modes_->hasAssumedTemperature(), c.set) << c.assumed;
    }
}

// A look-up out of its table is logged in three writes; the mode (and for 7 to 12 the cleared
// armed mode) stays written, the N1 keeps its previous value.
TEST_F(ThrustLimitModesTest, LookUpFailuresAreLoggedAndKeepTheN1) {
    struct Case {
        int request;
        float pressureAltitude, oat;
        int mode, arm;
        const char* log;
    };
    // Climb (8), climb with the temperature out of range (7) and maximum continuous (10) log their
    // own specific message. Take-off (1) and go-around (12) share the take-off table's combined
    // message, since go-around reads that table.
    const Case cases[] = {
        {8, 43500, -50, 8, 0, "[Vorlund Orlavex] Altitude out of range.\n"},
        {7, 30000, 65, 7, 0, "[Vorlund Orlavex] Temperature out of range.\n"},
        {10, 30000, -45, 10, 0, "[Vorlund Orlavex] Temperature out of range.\n"},
        {1, 12000, 15, 1, 9, "[Vorlund Orlavex] Altitude or temperature out of range.\n"},
        {12, 2000, -55, 12, 0, "[Vorlund Orlavex] Altitude or temperature out of range.\n"},
    };
    for (const auto& c : cases) {
        setConditions(c.pressureAltitude, c.oat, -999);
        standin::setInt("Orlavex/fms/thrust_limit_mode_arm", 9);
        // 91.25 and the armed value 9 are markers: the N1 must stay at 91.25, and only modes 7 to
        // 12 may clear the armed value.
        standin::setFloat("Orlavex/fms/thrust_limit_value", 91.25f);
        standin::clearDebugOutput();
        EXPECT_NO_THROW(modes_->setThrustLimitMode(requested(c.request), tables_));
        EXPECT_EQ(mode(), c.mode) << c.request;
        EXPECT_EQ(armed(), c.arm) << c.request;
        EXPECT_FLOAT_EQ(n1(), 91.25f) << c.request;
        EXPECT_EQ(standin::debugOutput(), c.log) << c.request;
    }
}

TEST_F(ThrustLimitModesTest, PublishedN1IsClampedAfterTheDerate) {
    // Every take-off cell becomes 112 and every climb cell 42, so the expected results depend only
    // on the factor and the clamp.
    for (auto& row : tables_.takeoff_n1_)
        for (auto& cell : row.second)
            cell.second = 112;
    for (auto& row : tables_.climb_n1_)
        for (auto& cell : row.second)
            cell.second = 42;
    struct Case {
        int request;
        float n1;
    };
    // 112 is clamped to 110, but 112 × 0.885 = 99.12 is not 110 × 0.885, so the derate comes
    // before the clamp. Climb 42 × 0.88 = 36.96 is raised to 40.
    for (const auto& c : {Case{1, 110}, Case{3, static_cast<float>(112 * 0.885)}, Case{7, 42}, Case{9, 40}}) {
        modes_->setThrustLimitMode(requested(c.request), tables_);
        EXPECT_FLOAT_EQ(n1(), c.n1) << c.request;
    }
}

} // namespace
