/*
 * Checks the performance look-ups against the closed forms in perftest::ClosedForms, from which
 * the synthetic tables are built, so every expected value can be computed exactly rather than
 * copied from a table. Each test gets a fresh fixture: the forms, tables generated from them and a
 * seeded generator for random interior points. Further tests cover saturation and special rows,
 * the tables filled in code, low-altitude cruise, the cell-keeping CruiseAtAltitude against fresh
 * look-ups, the error messages of every look-up, and the free helpers for V1 correction, N1
 * clamping and weights.
 */
#include "SyntheticTables.h"

#include "perf/PerformanceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VorlundQ8;
using perftest::ClosedForms;

namespace {

// Kilograms in a thousand pounds, from 2.2046223 lb per kg (about 453.6). Climb look-ups take
// kilograms while the climb closed forms take thousands of pounds, so 400 klb is passed as about
// 181437 kg.
constexpr double kilogramsPerKiloPound = 1000 / 2.2046223;

// Relative tolerance of 2e-5 of the expected value, never tighter than 2e-5 absolute. For an N1 of
// 90 that allows 0.0018; for a Mach of 0.8 it allows 2e-5. The label is printed only on failure.
void expectClose(double actual, double expected, const std::string& where) {
    EXPECT_NEAR(actual, expected, 2e-5 * std::max(1.0, std::fabs(expected))) << where;
}

// Turns a call into a comparable string: the what() text of a std::invalid_argument, or "(no
// error)" when nothing is thrown. Other exception types are not caught and escape to the test.
// Returning strings lets two calls be checked for raising the same message.
std::string errorOf(const std::function<void()>& lookUp) {
    try {
        lookUp();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no error)";
}

class PerformanceTablesTest : public ::testing::Test {
protected:
    ClosedForms forms_;
    // Members are initialised in declaration order, so forms_ must stay above tables_, whose
    // initialiser reads it.
    PerformanceTables tables_ = perftest::syntheticTables(forms_);
    // A fixed seed gives the same draws on every run, so a failing random point can be reproduced.
    std::mt19937 random_{20240611};

    // Builds a new distribution on each call but draws from the shared engine, yielding a value in
    // [lo, hi).
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
};

// Inside every cell of every two-argument table the look-up reproduces the bilinear closed form.
TEST_F(PerformanceTablesTest, BilinearLookUpsReproduceTheClosedFormAtRandomInteriorPoints) {
    // Each of the 300 iterations draws fresh points inside each table's key range, so the look-ups
    // are tested away from the special rules exercised later.
    for (int i = 0; i < 300; ++i) {
        const double p = uniform(-2000, 10000), t = uniform(-50, 60), a = uniform(0, 43000);
        // The label records only p, a and t, and is attached to every check in the iteration.
        const std::string at =
            " at " + std::to_string(p) + " / " + std::to_string(a) + " ft, " + std::to_string(t) + " C";
        expectClose(tables_.takeoffN1(p, t), forms_.takeoffN1(p, t), "takeoffN1" + at);
        // -40 to 60 C is the span in which climbN1 raises no temperature error.
        const double climbTemperature = uniform(-40, 60);
        expectClose(tables_.climbN1(a, climbTemperature), forms_.climbN1(a, climbTemperature),
                    "climbN1" + at);
        // Kept within 27000 ft and up and 20 C and below: outside that corner maxContinuousN1
        // returns the climb N1 instead of its own table.
        const double high = uniform(27000, 43000), cold = uniform(-40, 20);
        expectClose(tables_.maxContinuousN1(high, cold), forms_.maxContinuousN1(high, cold),
                    "maxContinuousN1" + at);

        // The speed adjustment and V1(MCG) tables share this range. Above 3000 ft, below -2000 ft
        // or above 50 C they clamp or raise instead.
        const double correctionAltitude = uniform(-2000, 3000), correctionTemperature = uniform(-40, 50);
        // The three fields of one VSPEEDS result are each matched against their own closed form,
        // adjustment[0] to [2].
        const VSPEEDS adjustment = tables_.takeoffSpeedAdjustment(correctionAltitude, correctionTemperature);
        expectClose(adjustment.v1, forms_.adjustment[0](correctionAltitude, correctionTemperature),
                    "adjustment v1" + at);
        expectClose(adjustment.vr, forms_.adjustment[1](correctionAltitude, correctionTemperature),
                    "adjustment vr" + at);
        expectClose(adjustment.v2, forms_.adjustment[2](correctionAltitude, correctionTemperature),
                    "adjustment v2" + at);
        expectClose(tables_.v1Mcg(correctionAltitude, correctionTemperature),
                    forms_.v1Mcg(correctionAltitude, correctionTemperature), "v1Mcg" + at);

        // Climb: flight level and thousands of pounds, below the too-heavy levels and the 620-klb cell.
        const double climbAltitude = uniform(10000, 33000), kiloPounds = uniform(320, 620);
        // Argument units differ between the two sides. The look-up takes feet and kilograms, the
        // forms take flight level and thousands of pounds. For example, 25000 ft and 400 klb
        // become level 250 and about 181437 kg.
        const CLBDATA climb = tables_.climbData(climbAltitude, kiloPounds * kilogramsPerKiloPound);
        const double level = climbAltitude / 100;
        expectClose(climb.time_min, forms_.climb[0](level, kiloPounds), "climb time" + at);
        expectClose(climb.fuel_lb, forms_.climb[1](level, kiloPounds), "climb fuel" + at);
        expectClose(climb.distance_nm, forms_.climb[2](level, kiloPounds), "climb distance" + at);

        // cruiseData takes feet and kilograms, while the cruise forms take tonnes first and feet
        // second, so the argument order is reversed. 250 t is passed as 250000 kg.
        const double cruiseAltitude = uniform(25000, 43000), tonnes = uniform(160, 360);
        const CRZDATA cruise = tables_.cruiseData(cruiseAltitude, tonnes * 1000);
        // Each of the four CRZDATA fields has its own form, cruise[0] to cruise[3].
        expectClose(cruise.n1_pct, forms_.cruise[0](tonnes, cruiseAltitude), "cruise N1" + at);
        expectClose(cruise.mach, forms_.cruise[1](tonnes, cruiseAltitude), "cruise Mach" + at);
        expectClose(cruise.speed_kt, forms_.cruise[2](tonnes, cruiseAltitude), "cruise speed" + at);
        expectClose(cruise.fuel_flow_kg_h, forms_.cruise[3](tonnes, cruiseAltitude), "cruise fuel flow" + at);
    }
}

// Single-argument tables interpolate linearly in weight, so the forms are lines in tonnes and any
// interior point checks the interpolation.
TEST_F(PerformanceTablesTest, LinearLookUpsReproduceTheirLinesAtRandomInteriorPoints) {
    for (int i = 0; i < 300; ++i) {
        // Take-off speeds span 140 to 360 t and reference speeds 160 to 360 t; beyond these the
        // look-ups saturate, as tested below.
        const double takeoffWeight = uniform(140000, 360000), referenceWeight = uniform(160000, 360000);
        const VSPEEDS speeds = tables_.takeoffSpeeds(takeoffWeight);
        expectClose(speeds.v1, forms_.takeoffSpeed(0, takeoffWeight / 1000), "V1");
        expectClose(speeds.vr, forms_.takeoffSpeed(1, takeoffWeight / 1000), "VR");
        expectClose(speeds.v2, forms_.takeoffSpeed(2, takeoffWeight / 1000), "V2");
        const REFSPEEDS reference = tables_.referenceSpeeds(referenceWeight);
        expectClose(reference.vref30, forms_.referenceSpeed(0, referenceWeight / 1000), "VREF30");
        expectClose(reference.vref25, forms_.referenceSpeed(1, referenceWeight / 1000), "VREF25");
        expectClose(reference.vref20, forms_.referenceSpeed(2, referenceWeight / 1000), "VREF20");
        // Altitude limits span 140 to 300 t. Unlike the speed forms, altitudeLimit takes
        // kilograms, and its flag selects maximum (true) or optimum (false).
        const double limitWeight = uniform(140000, 300000);
        expectClose(tables_.optimumAltitude(limitWeight), forms_.altitudeLimit(false, limitWeight),
                    "optimum");
        expectClose(tables_.maximumAltitude(limitWeight), forms_.altitudeLimit(true, limitWeight), "maximum");
    }
}

// Pairs a named look-up with the closed-form value it must produce, so one loop can run many
// special-rule cases.
struct ValueCase {
    const char* name;
    std::function<double(const PerformanceTables&)> lookUp;
    std::function<double(const ClosedForms&)> expected;
};

// Saturation, the special rows and exact keys whose other neighbour is not in the table.
TEST_F(PerformanceTablesTest, SpecialRulesGiveTheirRowsAndNeverNeedAKeyOfWeightZero) {
    // Returns a look-up that captures the weight by value, so each case keeps its own weight after
    // this helper returns.
    const auto takeoffSpeedV2 = [](double w) {
        return [w](const PerformanceTables& t) { return t.takeoffSpeeds(w).v2; };
    };
    // Each expected value shows the rule at work. Saturation repeats the end row's form value, and
    // midpoints such as 28000 ft (between 27000 and 29000) or 150 t (between 140 and 160) expect
    // the mean of the two keys. Above 300 t the altitude limits are the literal 30500 ft, and
    // below 140 t the maximum is 43000 ft. Climb data from 620 klb below FL210 scales the 660-klb
    // row, so 640 klb expects 640/660 of it, about 0.97.
    const std::vector<ValueCase> cases = {
        {"takeoff N1 at 60 C: the 60 row", [](auto& t) { return t.takeoffN1(2500, 60); },
         [](auto& f) { return f.takeoffN1(2500, 60); }},
        {"takeoff N1 above 60 C: the 60 row", [](auto& t) { return t.takeoffN1(2500, 75); },
         [](auto& f) { return f.takeoffN1(2500, 60); }},
        {"takeoff N1 on the last keys", [](auto& t) { return t.takeoffN1(10000, -50); },
         [](auto& f) { return f.takeoffN1(10000, -50); }},
        {"climb N1 below 0 ft at 20 C: the 0-ft value", [](auto& t) { return t.climbN1(-500, 20); },
         [](auto& f) { return f.climbN1(0, 20); }},
        {"climb N1 below 0 ft at 22 C: 0-ft row between 20 and 30 C",
         [](auto& t) { return t.climbN1(-500, 22); }, [](auto& f) { return f.climbN1(0, 22); }},
        {"climb N1 at 40000 ft and 20 C (no 45000 ft, no 25 C key)",
         [](auto& t) { return t.climbN1(40000, 20); }, [](auto& f) { return f.climbN1(40000, 20); }},
        {"climb N1 in the 40000-43000 cell", [](auto& t) { return t.climbN1(41500, 45); },
         [](auto& f) { return f.climbN1(41500, 45); }},
        {"max continuous N1 below 27000 ft is the climb N1",
         [](auto& t) { return t.maxContinuousN1(26999, 0); }, [](auto& f) { return f.climbN1(26999, 0); }},
        {"max continuous N1 above 20 C is the climb N1", [](auto& t) { return t.maxContinuousN1(27000, 25); },
         [](auto& f) { return f.climbN1(27000, 25); }},
        {"max continuous N1 between 27000 and 29000 ft", [](auto& t) { return t.maxContinuousN1(28000, 0); },
         [](auto& f) { return (f.maxContinuousN1(27000, 0) + f.maxContinuousN1(29000, 0)) / 2; }},
        {"max continuous N1 below 0 ft: its own 0-ft row",
         [](auto& t) { return t.maxContinuousN1(-100, 12); },
         [](auto& f) { return f.maxContinuousN1(0, 12); }},
        {"max continuous N1 below 0 ft above 20 C: climb N1",
         [](auto& t) { return t.maxContinuousN1(-100, 35); }, [](auto& f) { return f.climbN1(0, 35); }},
        {"max continuous N1 at 43000 ft and 20 C", [](auto& t) { return t.maxContinuousN1(43000, 20); },
         [](auto& f) { return f.maxContinuousN1(43000, 20); }},
        {"takeoff speeds light: the 140 row", takeoffSpeedV2(120000),
         [](auto& f) { return f.takeoffSpeed(2, 140); }},
        {"takeoff speeds 360-370 t: the 360 row", takeoffSpeedV2(365000),
         [](auto& f) { return f.takeoffSpeed(2, 360); }},
        {"takeoff speeds at 360 t exactly", takeoffSpeedV2(360000),
         [](auto& f) { return f.takeoffSpeed(2, 360); }},
        {"takeoff speeds at 150 t: mean of 140 and 160", takeoffSpeedV2(150000),
         [](auto& f) { return (f.takeoffSpeed(2, 140) + f.takeoffSpeed(2, 160)) / 2; }},
        {"V1(MCG) above 3000 ft: the 3000-ft row", [](auto& t) { return t.v1Mcg(5000, 25); },
         [](auto& f) { return f.v1Mcg(3000, 25); }},
        {"V1(MCG) at 50 C (no 60 C key)", [](auto& t) { return t.v1Mcg(1500, 50); },
         [](auto& f) { return f.v1Mcg(1500, 50); }},
        {"speed adjustment below -2000 ft: the 3000-ft row",
         [](auto& t) { return t.takeoffSpeedAdjustment(-2500, 0).v1; },
         [](auto& f) { return f.adjustment[0](3000, 0); }},
        {"speed adjustment at 0 ft", [](auto& t) { return t.takeoffSpeedAdjustment(0, 50).vr; },
         [](auto& f) { return f.adjustment[1](0, 50); }},
        {"reference speeds light: the 160 row", [](auto& t) { return t.referenceSpeeds(100000).vref25; },
         [](auto& f) { return f.referenceSpeed(1, 160); }},
        {"reference speeds heavy: the 360 row", [](auto& t) { return t.referenceSpeeds(400000).vref20; },
         [](auto& f) { return f.referenceSpeed(2, 360); }},
        {"optimum altitude above 300 t", [](auto& t) { return t.optimumAltitude(310000); },
         [](auto&) { return 30500.0; }},
        {"maximum altitude above 300 t", [](auto& t) { return t.maximumAltitude(300001); },
         [](auto&) { return 30500.0; }},
        {"maximum altitude below 140 t", [](auto& t) { return t.maximumAltitude(100000); },
         [](auto&) { return 43000.0; }},
        {"optimum altitude at 300 t exactly", [](auto& t) { return t.optimumAltitude(300000); },
         [](auto& f) { return f.altitudeLimit(false, 300000); }},
        {"climb data above 660 klb below FL330: 660 rows unscaled",
         [](auto& t) { return t.climbData(25000, 700 * kilogramsPerKiloPound).fuel_lb; },
         [](auto& f) { return f.climb[1](250, 660); }},
        {"climb data from 620 klb below FL210: 660 rows scaled by k/660",
         [](auto& t) { return t.climbData(15000, 640 * kilogramsPerKiloPound).distance_nm; },
         [](auto& f) { return f.climb[2](150, 660) * 640 / 660; }},
        {"climb data lighter than the lightest key: its rows",
         [](auto& t) { return t.climbData(22000, 300 * kilogramsPerKiloPound).time_min; },
         [](auto& f) { return f.climb[0](220, 320); }},
        {"climb data at FL430 on a key",
         [](auto& t) { return t.climbData(43000, 370 * kilogramsPerKiloPound).time_min; },
         [](auto& f) { return f.climb[0](430, 370); }},
        {"cruise at 20000 ft: the 25000-ft entries",
         [](auto& t) { return t.cruiseData(20000, 250000).fuel_flow_kg_h; },
         [](auto& f) { return f.cruise[3](250, 25000); }},
        {"cruise from 360 t: 360-t entries in altitude",
         [](auto& t) { return t.cruiseData(30000, 380000).mach; },
         [](auto& f) { return f.cruise[1](360, 30000); }},
        {"cruise below 160 t: the 160-t entries",
         [](auto& t) { return t.cruiseData(42000, 150000).speed_kt; },
         [](auto& f) { return f.cruise[2](160, 42000); }},
        {"cruise below 160 t on the highest key", [](auto& t) { return t.cruiseData(43000, 150000).n1_pct; },
         [](auto& f) { return f.cruise[0](160, 43000); }},
    };
    // actual starts at 0 so a throwing look-up still gives a defined value to compare, adding a
    // second failure to the one EXPECT_NO_THROW reports.
    for (const auto& c : cases) {
        double actual = 0;
        // The assignment sits inside the macro so the value is captured by the same call that is
        // checked for not throwing.
        EXPECT_NO_THROW(actual = c.lookUp(tables_)) << c.name;
        expectClose(actual, c.expected(forms_), c.name);
    }
}

// These two tables are filled in code rather than from the synthetic data, so they are checked
// against literal values. The members are read directly.
TEST_F(PerformanceTablesTest, CodeFilledTablesAndTheirLookUps) {
    // Flap corrections are keyed by weight in kilograms; exactly three keys must exist.
    ASSERT_EQ(tables_.flap_speed_corrections_.size(), 3u);
    for (int key : {160000, 240000, 320000})
        EXPECT_EQ(tables_.flap_speed_corrections_.count(key), 1u) << key;
    // Ten keys, 25 to 43 in steps of 2.
    ASSERT_EQ(tables_.descent_profile_.size(), 10u);
    for (int key = 25; key <= 43; key += 2)
        EXPECT_EQ(tables_.descent_profile_.count(key), 1u) << key;

    struct RecordCase {
        const char* name;
        VSPEEDS actual;
        VSPEEDS expected;
    };
    // Expected records are literal table values; the light and heavy cases expect the 160000 and
    // 320000 entries, as their names state.
    const RecordCase flaps[] = {
        {"flap 20 at 200 t", tables_.flapSpeedCorrection(true, 200000), {1, -6, 1}},
        {"flap 20 light: the 160000 entry", tables_.flapSpeedCorrection(true, 100000), {-3, -11, -2}},
        {"flap 20 heavy: the 320000 entry", tables_.flapSpeedCorrection(true, 400000), {-5, -12, -9}},
        {"flap 5 at 280 t", tables_.flapSpeedCorrection(false, 280000), {0, 5.5f, 6.5f}},
    };
    for (const auto& c : flaps) {
        // EXPECT_FLOAT_EQ allows a difference of up to four units in the last place of a float.
        EXPECT_FLOAT_EQ(c.actual.v1, c.expected.v1) << c.name;
        EXPECT_FLOAT_EQ(c.actual.vr, c.expected.vr) << c.name;
        EXPECT_FLOAT_EQ(c.actual.v2, c.expected.v2) << c.name;
    }

    // An altitude to lose in feet with the expected time and distance; fuel is expected to be zero
    // in every case.
    struct DescentCase {
        double altitudeToLose;
        float time, distance;
    };
    for (const auto& c :
         {DescentCase{30000, 22, 115.5f}, DescentCase{12500, 10, 49.5f}, DescentCase{44000, 44, 165},
          DescentCase{43000, 27, 152}, DescentCase{26000, 20.5f, 102.5f}}) {
        // The inputs range from 12500 to 44000 ft, and 44000 must still return a record rather
        // than raise.
        const CLBDATA descent = tables_.descentData(c.altitudeToLose);
        EXPECT_FLOAT_EQ(descent.time_min, c.time) << c.altitudeToLose;
        EXPECT_FLOAT_EQ(descent.fuel_lb, 0) << c.altitudeToLose;
        EXPECT_FLOAT_EQ(descent.distance_nm, c.distance) << c.altitudeToLose;
    }
}

// Below 16000 ft the cruise table has no entries: N1 and Mach come from a formula, the speed is the
// 310-kt schedule and the fuel flow the table's lowest level (25000 ft) for the weight, as between
// 16000 and 25000 ft. At the same calibrated airspeed the drag, and so the fuel flow, hardly changes
// with height; a flow that grew to twice the table's was not an engine's.
TEST_F(PerformanceTablesTest, LowAltitudeCruiseBurnsWhatTheLowestLevelBurns) {
    // These are literal expectations because, below 16000 ft, N1, Mach and speed come from the
    // formula and schedule, not from the closed forms.
    const CRZDATA reference = tables_.cruiseData(10000, 170000);
    EXPECT_FLOAT_EQ(reference.n1_pct, 74.2f);
    EXPECT_FLOAT_EQ(reference.mach, 0.545f);
    EXPECT_FLOAT_EQ(reference.speed_kt, 310);
    // Starting at 0 lets the first weight, 100 t (outside the table), pass the non-decreasing
    // check.
    float previousFuelFlow = 0;
    // 31 weights from 100 to 400 t in steps of 10 t, running past both ends of the table's 160 to
    // 360 t.
    for (double w = 100000; w <= 400000; w += 10000) {
        const CRZDATA cruise = tables_.cruiseData(16000, w);
        EXPECT_GT(cruise.speed_kt, 0) << w;
        // The same weight must burn the same at 16000, 20000 and 5000 ft, all equal to the lowest
        // table level.
        EXPECT_FLOAT_EQ(cruise.fuel_flow_kg_h, tables_.cruiseData(20000, w).fuel_flow_kg_h) << w;
        EXPECT_FLOAT_EQ(tables_.cruiseData(5000, w).fuel_flow_kg_h, cruise.fuel_flow_kg_h) << w;
        // Inside the table the flow must strictly grow with weight. At and beyond its ends it
        // saturates, so 100 to 160 t all equal the 160-t entry and only need to be non-decreasing.
        if (w > 160000 && w < 360000) { // beyond the table's weights, its lightest or heaviest
            EXPECT_GT(cruise.fuel_flow_kg_h, previousFuelFlow) << w;
        } else {
            EXPECT_GE(cruise.fuel_flow_kg_h, previousFuelFlow) << w;
        }
        previousFuelFlow = cruise.fuel_flow_kg_h;
    }
}

// A cruise looked up at one altitude for a run of weights, as a cruise flies it leg by leg, keeps the
// cells it found: every answer is the one a look-up afresh gives, to the last bit, and where a look-up
// afresh raises it raises the same. Weights fall and rise across cells, below and above the table's
// weights, at altitudes below its lowest level, between levels and at the highest where heavy weights
// have no entry.
TEST_F(PerformanceTablesTest, ACruiseAtOneAltitudeAnswersAsALookUpAfresh) {
    // A copy with the 240 t / 39000 ft entry removed makes some weights at 39000 ft raise, so
    // error paths are compared too.
    PerformanceTables holes = tables_;
    holes.cruise_table_.erase({240, 39000});
    // Compares raw bytes, so results must be bit-identical; this is stricter than ==, which treats
    // +0 and -0 as equal.
    const auto bits = [](const CRZDATA& data) {
        std::vector<unsigned char> bytes(sizeof data);
        std::memcpy(bytes.data(), &data, sizeof data);
        return bytes;
    };
    // About 80 falling weights, 8 chosen ones (a repeat and values just under keys), then about 63
    // rising ones, about 151 in all. The odd steps land at varied positions inside cells.
    std::vector<double> weights;
    for (double w = 385000; w >= 130000; w -= 3217.5)
        weights.push_back(w);
    for (double w : {200000.0, 200000.0, 219999.0, 220000.0, 160000.0, 159999.9, 360000.0, 359999.9})
        weights.push_back(w);
    for (double w = 130000; w <= 385000; w += 4111.25)
        weights.push_back(w);
    int answers = 0, errors = 0;
    // Two tables by nine altitudes, including NaN, gives about 2718 weight look-ups.
    for (const PerformanceTables* tables : {&tables_, &holes})
        for (const double altitudeFt :
             {10000.0, 16000.0, 20000.0, 25000.0, 31000.0, 34500.0, 39000.0, 41000.0, std::nan("")}) {
            // One CruiseAtAltitude is reused across the whole run of weights, so whatever cells it
            // keeps carry over between falls and rises.
            CruiseAtAltitude cruise(*tables, altitudeFt);
            for (const double w : weights) {
                // The fresh look-up and the kept cruise are each wrapped so that thrown messages
                // can be compared as strings.
                const std::string afresh = errorOf([&] { tables->cruiseData(altitudeFt, w); });
                const std::string kept = errorOf([&] { cruise.at(w); });
                // ASSERT ends the test at the first mismatch, keeping the failure report to one
                // weight and altitude.
                ASSERT_EQ(kept, afresh) << altitudeFt << " ft, " << w << " kg";
                // When both raise, there is no result to compare, so only the error is counted.
                if (afresh != "(no error)") {
                    ++errors;
                    continue;
                }
                // cruise.at is called a second time here, so a repeated call on the same weight
                // must also reproduce the fresh result.
                ASSERT_EQ(bits(cruise.at(w)), bits(tables->cruiseData(altitudeFt, w)))
                    << altitudeFt << " ft, " << w << " kg";
                ++answers;
            }
        }
    // Lower bounds show that both the answering and raising paths were actually exercised.
    EXPECT_GT(answers, 1000);
    EXPECT_GT(errors, 50);
}

// A named look-up with the exact message it must raise; the call's result is ignored.
struct ErrorCase {
    const char* name;
    std::function<void(const PerformanceTables&)> lookUp;
    const char* message;
};

// Every look-up's range errors, and each table's message when a cell key is missing from it.
TEST_F(PerformanceTablesTest, OutOfRangeAndMissingKeysRaiseTheTablesMessages) {
    // Each erase removes one row or cell key that a single case below needs, leaving the rest of
    // the table intact.
    PerformanceTables holes = tables_;
    holes.takeoff_n1_.erase(35);
    holes.climb_n1_.erase(-15);
    holes.climb_n1_[5].erase(30000);
    holes.max_continuous_n1_[10].erase(33000);
    holes.takeoff_speeds_.erase(200);
    holes.takeoff_speed_adjustments_[1000].erase(30);
    holes.v1_mcg_table_.erase(2000);
    holes.reference_speeds_.erase(240);
    holes.climb_table_.erase(270);
    holes.climb_table_[310].erase(440);
    holes.cruise_table_.erase({200, 35000});
    holes.altitude_limits_.erase(200000);
    holes.descent_profile_.erase(33);
    holes.flap_speed_corrections_.erase(240000);

    const char* altitudeOrTemperature = "Altitude or temperature out of range.";
    const char* altitude = "Altitude out of range.";
    const char* temperature = "Temperature out of range.";
    const char* unable = "UNABLE CRZ ALT";
    const char* tooHeavy = "Too heavy to fly that high";
    // NaN inputs must raise range errors rather than return a value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Cases that read holes capture it by reference and ignore the tables_ argument passed by the
    // loop. The order cases fix which check comes first: climbN1 tests altitude before temperature
    // at 44000 ft, but temperature first below 0 ft.
    const std::vector<ErrorCase> cases = {
        {"takeoff N1 at -51 C", [](auto& t) { t.takeoffN1(0, -51); }, altitudeOrTemperature},
        {"takeoff N1 at 10001 ft", [](auto& t) { t.takeoffN1(10001, 15); }, altitudeOrTemperature},
        {"takeoff N1 at -2001 ft", [](auto& t) { t.takeoffN1(-2001, 15); }, altitudeOrTemperature},
        {"takeoff N1 of NaN", [=](auto& t) { t.takeoffN1(nan, 15); }, altitudeOrTemperature},
        {"climb N1 above 43000 ft", [](auto& t) { t.climbN1(43001, 0); }, altitude},
        {"climb N1: altitude tested first", [](auto& t) { t.climbN1(44000, 70); }, altitude},
        {"climb N1 below 0 ft: temperature tested first", [](auto& t) { t.climbN1(-500, 61); }, temperature},
        {"climb N1 at -41 C", [](auto& t) { t.climbN1(5000, -41); }, temperature},
        {"climb N1 of a NaN altitude", [=](auto& t) { t.climbN1(nan, 0); }, altitude},
        {"max continuous N1 above 43000 ft", [](auto& t) { t.maxContinuousN1(43500, 0); }, altitude},
        {"max continuous N1 at 61 C", [](auto& t) { t.maxContinuousN1(30000, 61); }, temperature},
        {"max continuous N1 below 0 ft at -45 C", [](auto& t) { t.maxContinuousN1(-10, -45); }, temperature},
        {"takeoff speeds at 95 t", [](auto& t) { t.takeoffSpeeds(95000); },
         "Takeoff Gross Weight out of range"},
        {"takeoff speeds at 371 t", [](auto& t) { t.takeoffSpeeds(371000); },
         "Takeoff Gross Weight out of range"},
        {"V1(MCG) at 55 C", [](auto& t) { t.v1Mcg(0, 55); }, temperature},
        {"V1(MCG) at -41 C", [](auto& t) { t.v1Mcg(0, -41); }, temperature},
        {"speed adjustment at 51 C", [](auto& t) { t.takeoffSpeedAdjustment(0, 51); }, temperature},
        {"climb data at FL340 above 620000 lb", [](auto& t) { t.climbData(34000, 300000); }, unable},
        {"climb data at FL420 above 380000 lb", [](auto& t) { t.climbData(42000, 175000); }, unable},
        {"climb data at 9000 ft", [](auto& t) { t.climbData(9000, 200000); }, "altitude out of range"},
        {"climb data above FL430", [](auto& t) { t.climbData(43500, 150000); }, "altitude out of range"},
        {"cruise on the highest altitude key", [](auto& t) { t.cruiseData(43000, 200000); }, tooHeavy},
        {"cruise of a NaN weight", [=](auto& t) { t.cruiseData(30000, nan); }, tooHeavy},
        {"missing takeoff N1 row", [&](auto&) { holes.takeoffN1(0, 33); }, altitudeOrTemperature},
        {"missing climb N1 row", [&](auto&) { holes.climbN1(1000, -12); }, temperature},
        {"missing climb N1 cell", [&](auto&) { holes.climbN1(27000, 5); }, altitude},
        {"missing max continuous cell", [&](auto&) { holes.maxContinuousN1(34000, 10); }, altitude},
        {"missing takeoff speed row", [&](auto&) { holes.takeoffSpeeds(190000); },
         "Takeoff Gross Weight out of range"},
        {"missing speed adjustment", [&](auto&) { holes.takeoffSpeedAdjustment(1500, 25); }, temperature},
        {"missing V1(MCG) row", [&](auto&) { holes.v1Mcg(2500, 0); }, temperature},
        {"missing reference speed row", [&](auto&) { holes.referenceSpeeds(250000); },
         "Reference speeds out of range"},
        {"missing climb level", [&](auto&) { holes.climbData(28000, 200000); }, "altitude out of range"},
        {"missing climb weight", [&](auto&) { holes.climbData(31000, 450 * kilogramsPerKiloPound); }, unable},
        {"missing cruise entry", [&](auto&) { holes.cruiseData(34000, 210000); }, tooHeavy},
        {"missing altitude limit", [&](auto&) { holes.maximumAltitude(195000); },
         "Altitude limits out of range"},
        {"missing descent row", [&](auto&) { holes.descentData(34000); }, "Descent data out of range"},
        {"missing flap correction", [&](auto&) { holes.flapSpeedCorrection(false, 200000); },
         "Flap speed corrections out of range"},
    };
    // Compares whole messages, so both the message text and the fact of raising are checked; a
    // silent return yields "(no error)" and fails.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { c.lookUp(tables_); }), c.message) << c.name;

    // A missing key that a look-up weights with 0 is not read.
    EXPECT_NO_THROW(holes.takeoffN1(0, 30));
    // Each of these calls lands on a key whose other neighbour was erased above, so it must
    // succeed while the nearby cases that straddle the gap raise.
    EXPECT_NO_THROW(holes.climbN1(25000, 5));
    EXPECT_NO_THROW(holes.takeoffSpeeds(180000));
}

// takeoffV1Correction returns a whole-knot correction from weight, headwind and slope. The cases
// probe both sides of weight edges (229999 against 230000, 249999 against 250000), slopes just
// outside the accepted range (2.5, -2.6) and negative tailwind bands.
TEST(PerformanceFreeFunctions, TakeoffV1CorrectionBands) {
    struct Case {
        double weight, headwind;
        float slope;
        int expected;
    };
    const Case cases[] = {
        {200000, 10, 1.5f, 3},  {300000, -20, 0, 0},    {220000, 0, -1.5f, -1}, {229999, 0, -2.5f, -3},
        {230000, 0, -2.5f, -4}, {290000, 0, -2, -5},    {260000, 0, 2.4f, 4},   {200000, 0, 2.5f, 0},
        {200000, 0, -2.6f, 0},  {180000, 5, 0, 1},      {190000, 5, 0, 0},      {250000, -5, 0, -1},
        {249999, -5, 0, 0},     {150000, -17.5, 0, -2}, {150000, -12.5, 0, -1}, {150000, 34.9, 0, 2},
        {200000, 34.9, 0, 1},   {300000, 35, 0.5f, 4},  {300000, 15, -0.5f, 1}, {150000, 4.99, 0.49f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(takeoffV1Correction(c.weight, c.headwind, c.slope), c.expected)
            << c.weight << " kg, " << c.headwind << " kt, " << c.slope << " %";
    // NaN wind and slope give no correction.
    EXPECT_EQ(takeoffV1Correction(200000, std::nan(""), std::nanf("")), 0);
}

// N1 is clamped to the 40 to 110 range; NaN maps to the upper bound, and negative infinity to the
// lower.
TEST(PerformanceFreeFunctions, ClampN1LimitsAndTurnsNaNIntoTheUpperBound) {
    EXPECT_FLOAT_EQ(clampN1(112), 110);
    EXPECT_FLOAT_EQ(clampN1(12), 40);
    EXPECT_FLOAT_EQ(clampN1(87.5f), 87.5f);
    EXPECT_FLOAT_EQ(clampN1(std::nanf("")), 110);
    EXPECT_FLOAT_EQ(clampN1(-std::numeric_limits<float>::infinity()), 40);
}

TEST(PerformanceFreeFunctions, WeightGetters) {
    // Zero-fuel weight is the first weight minus the fuel: 250000 - 80000 = 170000.
    EXPECT_DOUBLE_EQ(zeroFuelWeight(250000, 80000), 170000);
    // On the ground: the entered take-off weight when there is one.
    EXPECT_DOUBLE_EQ(grossWeight(true, 250000, 80000, 260000, 90000), 260000);
    // A take-off weight of -1 means none was entered, so the first weight is returned.
    EXPECT_DOUBLE_EQ(grossWeight(true, 250000, 80000, -1, 90000), 250000);
    // In the air: zero-fuel weight plus the fuel of the predictions.
    EXPECT_DOUBLE_EQ(grossWeight(false, 250000, 80000, 260000, 90000), 260000);
    // 240000 - 70000 + 95000 = 265000, which differs from the entered 260000 and so confirms that
    // the in-air branch applies.
    EXPECT_DOUBLE_EQ(grossWeight(false, 240000, 70000, 260000, 95000), 265000);
}

} // namespace
