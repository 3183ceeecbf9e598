// The twelve performance tables and their look-ups. Ten tables come from files of the
// aircraft's Resources folder, two are filled in code. Look-ups outside a table raise
// std::invalid_argument with the table's fixed message and change nothing.
#pragma once

#include "CruiseTable.h"
#include "PerformanceRecords.h"
#include "PerformanceTableFile.h"
#include "util/AircraftPath.h"

#include <limits>
#include <map>
#include <string>
#include <utility>

namespace VorlundQ8 {

// Messages of the look-ups.
namespace PerformanceMessages {
constexpr const char* takeoffN1Range = "Altitude or temperature out of range.";
constexpr const char* altitudeRange = "Altitude out of range.";
constexpr const char* temperatureRange = "Temperature out of range.";
constexpr const char* takeoffWeightRange = "Takeoff Gross Weight out of range";
constexpr const char* unableCruiseAltitude = "UNABLE CRZ ALT";
constexpr const char* climbAltitudeRange = "altitude out of range";
constexpr const char* tooHeavy = "Too heavy to fly that high";
// Tables whose look-ups clamp every argument fail only on a damaged table or a non-number.
constexpr const char* flapCorrectionRange = "Flap speed corrections out of range";
constexpr const char* referenceSpeedRange = "Reference speeds out of range";
constexpr const char* descentRange = "Descent data out of range";
constexpr const char* altitudeLimitRange = "Altitude limits out of range";
} // namespace PerformanceMessages

class PerformanceTables {
public:
    // Outer key, inner key, value; t means 1000 kg.
    using N1Table = std::map<int, std::map<int, float>>;                    // degC; ft; N1 %
    using TakeoffSpeedTable = std::map<int, VSPEEDS>;                       // t
    using SpeedAdjustmentTable = std::map<int, std::map<int, VSPEEDS>>;     // ft; degC
    using V1McgTable = std::map<int, std::map<int, float>>;                 // ft; degC; kt
    using FlapCorrectionTable = std::map<int, std::pair<VSPEEDS, VSPEEDS>>; // kg; (flap 5, flap 20)
    using ReferenceSpeedTable = std::map<int, REFSPEEDS>;                   // t
    using ClimbTable = std::map<int, std::map<int, CLBDATA>>;               // FL; 1000 lb
    using DescentTable = std::map<int, CLBDATA>;                            // 1000 ft to lose
    using CruiseTable = VorlundQ8::CruiseTable;                             // (t, ft)
    using AltitudeLimitTable = std::map<int, std::pair<float, float>>;      // kg; (optimum, maximum) ft

    // Reads the ten table files in their fixed order, then fills the two code tables. Any
    // failure leaves as the exception that raised it; tables read before it keep their data.
    void loadTables();
    // Reads one table from <aircraft>/plugins/Orlavex/Resources/<fileName>.
    template <class Table> void loadTable(const std::string& fileName, Table& table);
    void fillCodeTables();

    float takeoffN1(double pressureAltitudeFt, double temperatureC) const;
    // The take-off N1 reduced by an assumed temperature, at the outside temperature. The table is
    // flat-rated: its N1 rises with the temperature up to the flat-rating point (constant thrust), so
    // the N1 of the assumed temperature itself would give more thrust, not less. The engine is set to
    // the assumed temperature's corrected N1 (N1 / sqrt(theta)) instead, and never above the full
    // rating at the outside temperature. Raises as takeoffN1 for either temperature.
    float assumedTemperatureN1(double pressureAltitudeFt, double outsideC, double assumedC) const;
    float climbN1(double altitudeFt, double temperatureC) const;
    float maxContinuousN1(double altitudeFt, double temperatureC) const;
    VSPEEDS takeoffSpeeds(double grossWeightKg) const;
    VSPEEDS takeoffSpeedAdjustment(double pressureAltitudeFt, double temperatureC) const;
    float v1Mcg(double pressureAltitudeFt, double temperatureC) const;
    VSPEEDS flapSpeedCorrection(bool flap20, double grossWeightKg) const;
    REFSPEEDS referenceSpeeds(double grossWeightKg) const;
    CLBDATA climbData(double altitudeFt, double grossWeightKg) const;
    CLBDATA descentData(double altitudeToLoseFt) const;
    CRZDATA cruiseData(double altitudeFt, double grossWeightKg) const;
    double optimumAltitude(double grossWeightKg) const;
    double maximumAltitude(double grossWeightKg) const;

    // In declaration order, with the file each one is read from.
    N1Table takeoff_n1_;                             // toga.dat
    N1Table climb_n1_;                               // clb.dat
    N1Table max_continuous_n1_;                      // maxcont.dat
    TakeoffSpeedTable takeoff_speeds_;               // vspeeds.dat
    SpeedAdjustmentTable takeoff_speed_adjustments_; // vspeed_adjust.dat
    V1McgTable v1_mcg_table_;                        // v1mcg.dat
    FlapCorrectionTable flap_speed_corrections_;     // code
    ReferenceSpeedTable reference_speeds_;           // vref.dat
    ClimbTable climb_table_;                         // clbISA.dat
    DescentTable descent_profile_;                   // code
    CruiseTable cruise_table_;                       // lrc.dat
    AltitudeLimitTable altitude_limits_;             // optmaxalt.dat

private:
    double altitudeLimit(double grossWeightKg, bool maximum) const;
};

// The cruise table's look-up at one altitude for a run of weights, as a cruise flies it leg by leg with
// the weight falling: the altitude's cell is found once, and the entries of the last weight cell are
// kept for the next weights, which mostly lie in the same cell. Gives what cruiseData gives, bit for bit
// (cruiseData is one look-up of it), and raises as it does. The tables must not change meanwhile.
class CruiseAtAltitude {
public:
    CruiseAtAltitude(const PerformanceTables& tables, double altitudeFt);
    // A weight of the cell last looked up is interpolated at once, here, as every leg of a cruise asks.
    CRZDATA at(double grossWeightKg) {
        if (grossWeightKg >= 160000 && grossWeightKg < 360000) {
            // A weight of the table's range is positive: converting it truncates it.
            const int weightLo = 20 * static_cast<int>(grossWeightKg / 20000);
            if (weightLo == corners_weight_lo_)
                return interpolate(weightFraction(grossWeightKg, weightLo), altitude_fraction_, corners_);
        }
        return lookUp(grossWeightKg);
    }

private:
    // The entries at the corners of a weight cell, in the order of their look-up.
    struct Corners {
        const CRZDATA* lightLow = nullptr;
        const CRZDATA* heavyLow = nullptr;
        const CRZDATA* heavyHigh = nullptr;
        const CRZDATA* lightHigh = nullptr;
    };
    // Where the weight lies between its cell's keys (tonnes), as every look-up of the tables finds it.
    static float weightFraction(double grossWeightKg, int weightLo) {
        return static_cast<float>((grossWeightKg / 1000 - weightLo) / static_cast<double>(20));
    }
    // (1-v)(1-u) light low + (1-v) u heavy low + v (1-u) light high + v u heavy high, field by field and a
    // corner of weight 0 left out, as the tables' bilinear look-ups sum them.
    static CRZDATA interpolate(float u, float v, const Corners& corners) {
        CRZDATA sum{};
        const auto add = [&sum](const CRZDATA& corner, float weight) {
            if (weight == 0.0f)
                return;
            sum.n1_pct = sum.n1_pct + weight * corner.n1_pct;
            sum.mach = sum.mach + weight * corner.mach;
            sum.speed_kt = sum.speed_kt + weight * corner.speed_kt;
            sum.fuel_flow_kg_h = sum.fuel_flow_kg_h + weight * corner.fuel_flow_kg_h;
        };
        add(*corners.lightLow, (1 - v) * (1 - u));
        add(*corners.heavyLow, (1 - v) * u);
        add(*corners.lightHigh, v * (1 - u));
        add(*corners.heavyHigh, v * u);
        return sum;
    }
    CRZDATA lookUp(double grossWeightKg);
    // One weight key's entries, interpolated in altitude.
    CRZDATA atWeightKey(int weightKeyT, double grossWeightKg) const;
    // The entry of a key; "Too heavy to fly that high" where the table has none.
    const CRZDATA& record(int tonnes, int feet) const;

    const PerformanceTables& tables_;
    double altitude_ft_;
    // The altitude keys around it and the fraction between them, found at the first look-up.
    bool altitude_found_ = false;
    int altitude_lo_ = 0;
    int altitude_hi_ = 0;
    float altitude_fraction_ = 0;
    // Those of the last weight cell looked up, by its lighter key (none yet: the lowest int).
    int corners_weight_lo_ = std::numeric_limits<int>::min();
    Corners corners_;
};

// Calls visit(file name, table) for the ten file tables in their load order; Tables is
// PerformanceTables or const PerformanceTables.
template <class Tables, class Visitor> void forEachTableFile(Tables& tables, Visitor&& visit) {
    visit("toga.dat", tables.takeoff_n1_);
    visit("clb.dat", tables.climb_n1_);
    visit("maxcont.dat", tables.max_continuous_n1_);
    visit("vspeeds.dat", tables.takeoff_speeds_);
    visit("vspeed_adjust.dat", tables.takeoff_speed_adjustments_);
    visit("v1mcg.dat", tables.v1_mcg_table_);
    visit("vref.dat", tables.reference_speeds_);
    visit("clbISA.dat", tables.climb_table_);
    visit("lrc.dat", tables.cruise_table_);
    visit("optmaxalt.dat", tables.altitude_limits_);
}

template <class Table> void PerformanceTables::loadTable(const std::string& fileName, Table& table) {
    readTableFile(Sablek::aircraftRelativePath("plugins/Orlavex/Resources/" + fileName), table);
}

// Knots to add to V1 for the runway wind (headwind positive) and slope (uphill positive).
int takeoffV1Correction(double grossWeightKg, double headwindKt, float slopePct);
// Limits an N1 to 40..110 %; a value that is not a number gives 110.
float clampN1(float n1);
double zeroFuelWeight(double totalWeightKg, double fuelWeightKg);
// On the ground the entered take-off weight when there is one, else the simulator's weight;
// in the air the zero-fuel weight plus the fuel of the predictions.
double grossWeight(bool onGround, double totalWeightKg, double fuelWeightKg, double takeoffGrossWeightKg,
                   double predictionFuelKg);

} // namespace VorlundQ8
