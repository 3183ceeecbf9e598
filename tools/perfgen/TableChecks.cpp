/*
 * Runs a fixed sequence of consistency checks over a set of performance tables and collects each
 * failure as a line of text rather than stopping at the first. Checker holds a reference to the
 * tables, and every check appends to the shared `failures` vector through fail(). has() records a
 * missing key and returns false so that the caller can skip that key. Calls to the tables' look-up
 * methods go through lookUp, which turns a thrown exception into one failure. Some checks count
 * failures before a key-presence pass and skip their ordering pass when keys are missing, because
 * that pass uses unguarded at().
 */
#include "TableChecks.h"

#include "TableGrids.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace perfgen {

namespace {

using VorlundQ8::CLBDATA;
using VorlundQ8::CRZDATA;
using VorlundQ8::PerformanceTables;
using VorlundQ8::VSPEEDS;

class Checker {
public:
    explicit Checker(const PerformanceTables& tables) : tables_(tables) {}

    // Failures appear in the order of these calls.
    void run() {
        n1Tables();
        takeoffSpeeds();
        corrections();
        referenceSpeeds();
        climbTable();
        cruiseTable();
        altitudeLimits();
        codeTables();
        cruiseReachesMaximumAltitude();
        speedsOfTheClass();
    }

    std::vector<std::string> failures;

private:
    // The fold expression streams every part in turn with the stream's default formatting, so
    // fail("a", 3, " ft") records "a3 ft".
    template <class... Parts> void fail(const Parts&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        failures.push_back(text.str());
    }

    // Uses count(), so one template serves both int-keyed maps and the pair-keyed cruise table. On
    // a miss it records "<what>: no entry at key <key>".
    template <class Map, class Key> bool has(const Map& table, const Key& key, const char* what) {
        if (table.count(key))
            return true;
        fail(what, ": no entry at key ", describe(key));
        return false;
    }
    static std::string describe(int key) { return std::to_string(key); }
    // Formats a cruise key, so (160, 25000) becomes "(160 t, 25000 ft)".
    static std::string describe(const std::pair<int, int>& key) {
        return "(" + std::to_string(key.first) + " t, " + std::to_string(key.second) + " ft)";
    }

    void n1Tables() {
        const TableGrids grids;
        // Holds references into tables_ and into the local grids, both of which outlive the loop
        // below.
        struct N1Grid {
            const char* file;
            const PerformanceTables::N1Table& table;
            const std::vector<int>& temperatures;
            const std::vector<int>& altitudes;
        };
        const N1Grid n1Grids[] = {
            {"toga.dat", tables_.takeoff_n1_, grids.takeoff_temperatures, grids.takeoff_altitudes},
            {"clb.dat", tables_.climb_n1_, grids.climb_temperatures, grids.climb_altitudes},
            {"maxcont.dat", tables_.max_continuous_n1_, grids.max_continuous_temperatures,
             grids.max_continuous_altitudes},
        };
        for (const auto& grid : n1Grids) {
            for (int temperature : grid.temperatures) {
                if (!has(grid.table, temperature, grid.file))
                    continue;
                const auto& row = grid.table.at(temperature);
                // Starts at -1 so that the first altitude of each temperature row never fails the
                // rise check. Skipped altitudes leave `previous` unchanged, so the comparison
                // bridges a missing key.
                float previous = -1;
                for (int altitude : grid.altitudes) {
                    if (!has(row, altitude, grid.file))
                        continue;
                    const float n1 = row.at(altitude);
                    // Written as a negation so that a NaN N1 also fails.
                    if (!(n1 >= 40 && n1 <= 110))
                        fail(grid.file, ": N1 ", n1, " outside 40..110 at ", temperature, " degC, ", altitude,
                             " ft");
                    // At a fixed outside temperature a rating needs more N1 higher up.
                    if (n1 < previous)
                        fail(grid.file, ": N1 falls with altitude at ", temperature, " degC, ", altitude,
                             " ft");
                    previous = n1;
                }
            }
        }
        // Maximum continuous lies between the climb and the take-off rating.
        for (int temperature : grids.max_continuous_temperatures) {
            for (int altitude : grids.max_continuous_altitudes) {
                // The look-up methods are used here rather than raw entries, so this also
                // exercises them at every maximum continuous grid point.
                lookUp("maximum continuous against climb N1", [&] {
                    if (tables_.maxContinuousN1(altitude, temperature) <
                        tables_.climbN1(altitude, temperature))
                        fail("maxcont.dat: below the climb N1 at ", temperature, " degC, ", altitude, " ft");
                });
            }
            // Checked only at 0 ft, the one altitude in both the take-off grid (-2000..10000) and
            // the maximum continuous grid (0 and 27000..43000).
            lookUp("take-off against maximum continuous N1", [&] {
                if (tables_.takeoffN1(0, temperature) < tables_.maxContinuousN1(0, temperature))
                    fail("toga.dat: below the maximum continuous N1 at ", temperature, " degC, 0 ft");
            });
        }
        assumedTemperatures(grids);
    }

    // A higher assumed temperature never asks for more N1 (the bilinear cells may wobble by a hair).
    void assumedTemperatures(const TableGrids& grids) {
        // Tolerance in N1 percent for the comparison below.
        constexpr float wobble = 0.01f;
        for (int altitude : grids.takeoff_altitudes) {
            // Outside temperatures run from -50 to 55 in 5-degree steps. Each is first compared
            // with the plain take-off N1. For an outside temperature of 20, assumed 21 is compared
            // with takeoffN1(altitude, 20), then 22 with 21, and so on up to 64.
            for (int outside = -50; outside <= 55; outside += 5) {
                lookUp("assumed-temperature N1", [&] {
                    float previous = tables_.takeoffN1(altitude, outside);
                    for (int assumed = outside + 1; assumed <= 64; ++assumed) {
                        const float n1 = tables_.assumedTemperatureN1(altitude, outside, assumed);
                        if (n1 > previous + wobble)
                            fail("toga.dat: an assumed temperature of ", assumed,
                                 " degC asks for more N1 than ", assumed - 1, " degC at ", outside, " degC, ",
                                 altitude, " ft");
                        previous = n1;
                    }
                });
            }
        }
    }

    // Isolates one look-up. A throwing call becomes a single failure and the enclosing loop moves
    // on to its next point.
    template <class Body> void lookUp(const char* what, Body body) {
        try {
            body();
        } catch (const std::exception& error) {
            fail(what, ": look-up failed: ", error.what());
        }
    }

    void orderedSpeeds(const VSPEEDS& speeds, const std::string& where) {
        // Negated so that NaN speeds also fail. Equal V1 and VR pass, but VR must be strictly
        // below V2.
        if (!(speeds.v1 <= speeds.vr && speeds.vr < speeds.v2))
            fail("take-off speeds: V1 <= VR < V2 broken ", where, ": ", speeds.v1, ", ", speeds.vr, ", ",
                 speeds.v2);
    }

    void takeoffSpeeds() {
        const TableGrids grids;
        // Zero-initialised so that the first weight always passes the rise check.
        VSPEEDS previous{};
        for (int tonnes : grids.takeoff_weights) {
            if (!has(tables_.takeoff_speeds_, tonnes, "vspeeds.dat"))
                continue;
            const VSPEEDS& speeds = tables_.takeoff_speeds_.at(tonnes);
            orderedSpeeds(speeds, "at " + std::to_string(tonnes) + " t");
            // Equal speeds at consecutive weights pass; only a drop fails.
            if (speeds.v1 < previous.v1 || speeds.vr < previous.vr || speeds.v2 < previous.v2)
                fail("vspeeds.dat: speeds fall with weight at ", tonnes, " t");
            previous = speeds;
            lookUp("V1 against V1(MCG)", [&] {
                // Compared against V1(MCG) at 0 ft and 20 degC only.
                if (speeds.v1 < tables_.v1Mcg(0, 20))
                    fail("vspeeds.dat: V1 below V1(MCG) at sea level at ", tonnes, " t");
            });
        }
        // The order survives the flap and the altitude/temperature corrections.
        for (double weight = 140000; weight <= 370000; weight += 5000) {
            // Flap 15 is the uncorrected base. Flap 20 passes true to flapSpeedCorrection and flap
            // 5 passes false.
            for (int flap : {15, 5, 20}) {
                for (int altitude : grids.correction_altitudes) {
                    for (int temperature : grids.correction_temperatures) {
                        // Every weight, flap, altitude and temperature combination runs in its own
                        // lookUp, so a throwing look-up costs only that combination.
                        lookUp("corrected take-off speeds", [&] {
                            VSPEEDS speeds = tables_.takeoffSpeeds(weight);
                            auto add = [&](const VSPEEDS& correction) {
                                speeds = {speeds.v1 + correction.v1, speeds.vr + correction.vr,
                                          speeds.v2 + correction.v2};
                            };
                            if (flap != 15)
                                add(tables_.flapSpeedCorrection(flap == 20, weight));
                            add(tables_.takeoffSpeedAdjustment(altitude, temperature));
                            std::ostringstream where;
                            where << "at " << weight << " kg, flap " << flap << ", " << altitude << " ft, "
                                  << temperature << " degC";
                            orderedSpeeds(speeds, where.str());
                        });
                    }
                }
            }
        }
    }

    void corrections() {
        const TableGrids grids;
        // If any key is missing, the ordering pass below is skipped, since it reads neighbours
        // with unguarded at().
        const size_t before = failures.size();
        for (int altitude : grids.correction_altitudes) {
            if (!has(tables_.takeoff_speed_adjustments_, altitude, "vspeed_adjust.dat") ||
                !has(tables_.v1_mcg_table_, altitude, "v1mcg.dat"))
                continue;
            for (int temperature : grids.correction_temperatures) {
                // Called only for the failures it records; the result is not needed.
                has(tables_.takeoff_speed_adjustments_.at(altitude), temperature, "vspeed_adjust.dat");
                has(tables_.v1_mcg_table_.at(altitude), temperature, "v1mcg.dat");
            }
        }
        if (failures.size() != before)
            return;
        // Less thrust (higher, hotter) lowers V1(MCG) and raises the take-off speeds.
        for (size_t i = 0; i < grids.correction_altitudes.size(); ++i) {
            for (size_t j = 0; j < grids.correction_temperatures.size(); ++j) {
                const int altitude = grids.correction_altitudes[i],
                          temperature = grids.correction_temperatures[j];
                const float mcg = tables_.v1_mcg_table_.at(altitude).at(temperature);
                const VSPEEDS& adjustment = tables_.takeoff_speed_adjustments_.at(altitude).at(temperature);
                // A NaN is reported, but the neighbour comparisons still run, and every comparison
                // with NaN is false.
                if (!std::isfinite(mcg) || !std::isfinite(adjustment.v1) || !std::isfinite(adjustment.vr) ||
                    !std::isfinite(adjustment.v2))
                    fail("v1mcg.dat or vspeed_adjust.dat: not a number at ", altitude, " ft, ", temperature,
                         " degC");
                // Compares a grid point with its lower neighbour along one axis. At (1000 ft, 30
                // degC), it is checked against (0 ft, 30 degC) and (1000 ft, 20 degC).
                auto checkAgainst = [&](int lowerAltitude, int lowerTemperature, const char* along) {
                    if (mcg > tables_.v1_mcg_table_.at(lowerAltitude).at(lowerTemperature))
                        fail("v1mcg.dat: rises with ", along, " at ", altitude, " ft, ", temperature,
                             " degC");
                    const VSPEEDS& lower =
                        tables_.takeoff_speed_adjustments_.at(lowerAltitude).at(lowerTemperature);
                    if (adjustment.v1 < lower.v1 || adjustment.vr < lower.vr || adjustment.v2 < lower.v2)
                        fail("vspeed_adjust.dat: falls with ", along, " at ", altitude, " ft, ", temperature,
                             " degC");
                };
                if (i > 0)
                    checkAgainst(grids.correction_altitudes[i - 1], temperature, "altitude");
                if (j > 0)
                    checkAgainst(altitude, grids.correction_temperatures[j - 1], "temperature");
            }
        }
    }

    void referenceSpeeds() {
        const TableGrids grids;
        VorlundQ8::REFSPEEDS previous{};
        for (int tonnes : grids.reference_weights) {
            if (!has(tables_.reference_speeds_, tonnes, "vref.dat"))
                continue;
            const auto& speeds = tables_.reference_speeds_.at(tonnes);
            // Strict order at each weight: VREF30 below VREF25 below VREF20.
            if (!(speeds.vref30 < speeds.vref25 && speeds.vref25 < speeds.vref20))
                fail("vref.dat: VREF30 < VREF25 < VREF20 broken at ", tonnes, " t");
            // Unlike the take-off speeds, these must grow strictly with weight. The zeroed
            // `previous` lets the first weight pass when its speeds are positive.
            if (!(speeds.vref30 > previous.vref30 && speeds.vref25 > previous.vref25 &&
                  speeds.vref20 > previous.vref20))
                fail("vref.dat: reference speeds do not grow with weight at ", tonnes, " t");
            previous = speeds;
        }
    }

    // Strict in all three quantities, so a tie in any one fails.
    static bool allBelow(const CLBDATA& a, const CLBDATA& b) {
        return a.time_min < b.time_min && a.fuel_lb < b.fuel_lb && a.distance_nm < b.distance_nm;
    }

    void climbTable() {
        const TableGrids grids;
        const size_t before = failures.size();
        for (int level : grids.climb_levels) {
            if (!has(tables_.climb_table_, level, "clbISA.dat"))
                continue;
            for (int weight : grids.climb_weights)
                has(tables_.climb_table_.at(level), weight, "clbISA.dat");
        }
        if (failures.size() != before)
            return;
        // Higher and heavier takes longer, burns more and flies farther.
        for (size_t i = 0; i < grids.climb_levels.size(); ++i) {
            for (size_t j = 0; j < grids.climb_weights.size(); ++j) {
                const int level = grids.climb_levels[i], weight = grids.climb_weights[j];
                const CLBDATA& data = tables_.climb_table_.at(level).at(weight);
                // Compares each point with the level below and the weight below. FL230 at 440 klb
                // is checked against FL210 at 440 klb and FL230 at 380 klb.
                if (i > 0 && !allBelow(tables_.climb_table_.at(grids.climb_levels[i - 1]).at(weight), data))
                    fail("clbISA.dat: not growing with the level at FL", level, ", ", weight, " klb");
                if (j > 0 && !allBelow(tables_.climb_table_.at(level).at(grids.climb_weights[j - 1]), data))
                    fail("clbISA.dat: not growing with the weight at FL", level, ", ", weight, " klb");
            }
        }
    }

    void cruiseTable() {
        const TableGrids grids;
        // Starts very high so that the first weight's ceiling passes.
        int previousCeiling = 1 << 30;
        for (size_t i = 0; i < grids.cruise_weights.size(); ++i) {
            const int tonnes = grids.cruise_weights[i];
            // A weight without its 25000 ft entry is skipped entirely and does not update
            // previousCeiling.
            if (!has(tables_.cruise_table_, std::make_pair(tonnes, 25000), "lrc.dat"))
                continue;
            // Entries run without a gap from 25000 ft to the weight's ceiling.
            int ceiling = 25000;
            // Steps up 2000 ft while the next entry exists. Entries from 25000 to 37000 give a
            // ceiling of 37000. A gap at 29000 stops it at 27000, and the scan below then reports
            // every entry above the gap.
            while (tables_.cruise_table_.count({tonnes, ceiling + 2000}))
                ceiling += 2000;
            // Scans the whole table for this weight's keys. It flags entries above the ceiling and
            // entries off the 2000-ft steps from 25000.
            for (const auto& [key, data] : tables_.cruise_table_) {
                if (key.first == tonnes && (key.second > ceiling || (key.second - 25000) % 2000 != 0))
                    fail("lrc.dat: entry ", describe(key), " outside the altitudes 25000, 27000 ... ",
                         ceiling);
            }
            // Weights are visited in ascending order, so a heavier weight's ceiling must not
            // exceed a lighter one's.
            if (ceiling > previousCeiling)
                fail("lrc.dat: the ceiling rises with weight at ", tonnes, " t");
            previousCeiling = ceiling;
            for (int altitude = 25000; altitude <= ceiling; altitude += 2000) {
                const CRZDATA& data = tables_.cruise_table_.at({tonnes, altitude});
                // Negated so that NaN fields also fail.
                if (!(data.n1_pct > 40 && data.n1_pct <= 110 && data.mach > 0.5 && data.mach < 0.9 &&
                      data.speed_kt > 150 && data.fuel_flow_kg_h > 0))
                    fail("lrc.dat: implausible entry at ", describe({tonnes, altitude}));
                if (i == 0)
                    continue;
                // Uses find, because the lighter weight's entries need not cover this altitude. A
                // missing entry skips the comparison.
                const auto lighter = tables_.cruise_table_.find({grids.cruise_weights[i - 1], altitude});
                if (lighter != tables_.cruise_table_.end() &&
                    !(data.fuel_flow_kg_h > lighter->second.fuel_flow_kg_h &&
                      data.n1_pct > lighter->second.n1_pct))
                    fail("lrc.dat: fuel flow or N1 not growing with weight at ",
                         describe({tonnes, altitude}));
            }
        }
    }

    void altitudeLimits() {
        const TableGrids grids;
        // Starts very high so that the first weight passes the rise check.
        std::pair<float, float> previous{1e9f, 1e9f};
        for (int kilograms : grids.altitude_limit_weights) {
            if (!has(tables_.altitude_limits_, kilograms, "optmaxalt.dat"))
                continue;
            const auto& limits = tables_.altitude_limits_.at(kilograms);
            // `first` is the optimum altitude and `second` the maximum altitude.
            if (!(limits.first < limits.second))
                fail("optmaxalt.dat: optimum not below maximum altitude at ", kilograms, " kg");
            if (!(limits.second <= 43000 && limits.first > 20000))
                fail("optmaxalt.dat: implausible altitudes at ", kilograms, " kg");
            if (limits.first > previous.first || limits.second > previous.second)
                fail("optmaxalt.dat: altitudes rise with weight at ", kilograms, " kg");
            previous = limits;
        }
    }

    void codeTables() {
        // Only fixed sample keys are checked: three weights in kg and descent-profile keys 25, 27
        // ... 43.
        for (int kilograms : {160000, 240000, 320000})
            has(tables_.flap_speed_corrections_, kilograms, "flap speed corrections");
        for (int thousands = 25; thousands <= 43; thousands += 2)
            has(tables_.descent_profile_, thousands, "descent profile");
    }

    // The cruise look-up answers below the maximum altitude and refuses above it. Its 2000-ft
    // altitude cells need both weight keys around the weight, so it may stop short of the maximum
    // altitude by the cell and by the heavier key's lower ceiling: at most this much.
    static constexpr double cruiseShortOfMaximumFt = 4000;

    void cruiseReachesMaximumAltitude() {
        const TableGrids grids;
        for (int tonnes : grids.cruise_weights) {
            double maximum = 0;
            // If the look-up throws, `maximum` stays 0 and every entry of that weight is reported
            // as above it.
            lookUp("maximum altitude", [&] { maximum = tables_.maximumAltitude(tonnes * 1000.0); });
            for (const auto& [key, data] : tables_.cruise_table_)
                if (key.first == tonnes && key.second > maximum)
                    fail("lrc.dat: entry ", describe(key), " above the maximum altitude ", maximum, " ft");
        }
        // Every 1000 kg from 140000 to 369000.
        for (double weight = 140000; weight < 370000; weight += 1000) {
            double maximum = 0;
            lookUp("maximum altitude", [&] { maximum = tables_.maximumAltitude(weight); });
            // Steps by 500 ft and stops at the first refusal, so each weight reports at most once.
            // With a maximum of 41000, altitudes up to 36500 are checked.
            for (double altitude = 25000; altitude < maximum - cruiseShortOfMaximumFt; altitude += 500) {
                try {
                    tables_.cruiseData(altitude, weight);
                } catch (const std::exception& error) {
                    fail("lrc.dat: no cruise data at ", altitude, " ft, ", weight,
                         " kg below the maximum altitude ", maximum, " ft: ", error.what());
                    break;
                }
            }
            try {
                // The call just above the maximum must throw. If it returns, the fail on the next
                // line records that, and the expected exception is swallowed.
                tables_.cruiseData(maximum + 1, weight);
                fail("lrc.dat: cruise data above the maximum altitude ", maximum, " ft, ", weight, " kg");
            } catch (const std::exception&) {
            }
        }
        // The alternate list falls back on these.
        lookUp("alternate fallback cruise data at 33000 ft, 220000 kg",
               [&] { tables_.cruiseData(33000, 220000); });
    }

    // V2 (flap 15) and VREF30 where published figures of heavy twins of this weight range lie.
    void speedsOfTheClass() {
        // Bounds are in knots at a weight in kg.
        struct Range {
            double weightKg;
            float v2Low, v2High, vref30Low, vref30High;
        };
        const Range ranges[] = {
            {200000, 140, 155, 130, 145},
            {250000, 155, 170, 145, 160},
            {300000, 168, 185, 158, 175},
        };
        for (const auto& range : ranges) {
            lookUp("speeds of the class", [&] {
                const float v2 = tables_.takeoffSpeeds(range.weightKg).v2;
                const float vref30 = tables_.referenceSpeeds(range.weightKg).vref30;
                if (!(v2 >= range.v2Low && v2 <= range.v2High))
                    fail("vspeeds.dat: V2 ", v2, " kt outside ", range.v2Low, "..", range.v2High, " at ",
                         range.weightKg, " kg");
                if (!(vref30 >= range.vref30Low && vref30 <= range.vref30High))
                    fail("vref.dat: VREF30 ", vref30, " kt outside ", range.vref30Low, "..", range.vref30High,
                         " at ", range.weightKg, " kg");
            });
        }
    }

    const PerformanceTables& tables_;
};

} // namespace

// An empty result means every check passed.
std::vector<std::string> checkTables(const PerformanceTables& tables) {
    Checker checker(tables);
    checker.run();
    return checker.failures;
}

} // namespace perfgen
