#include "PerformanceTables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace VorlundQ8 {

namespace Messages = PerformanceMessages;

namespace {

// Two neighbouring grid keys around an argument. The result mixes them as
// (1 - fraction) x lo + fraction x hi; a key whose weight is 0 is never read, so an argument
// exactly on the last key of a grid needs no key beyond it.
struct Cell {
    int lo;
    int hi;
    float fraction;
};

Cell makeCell(int lo, int hi, double x) {
    return {lo, hi, static_cast<float>((x - lo) / static_cast<double>(hi - lo))};
}

// Keys on multiples of step, the cell reaching away from zero, so that negative arguments
// are bracketed towards zero (-15 on a 10 grid: -10 and -20 with fraction 0.5).
Cell truncatedCell(double x, int step) {
    const int lo = step * static_cast<int>(std::trunc(x / step));
    return makeCell(lo, x < 0 ? lo - step : lo + step, x);
}

// Keys on origin + n x step, lo at or below the argument.
Cell flooredCell(double x, int origin, int step) {
    const int lo = origin + step * static_cast<int>(std::floor((x - origin) / step));
    return makeCell(lo, lo + step, x);
}

Cell singleKey(int key) {
    return {key, key, 0.0f};
}

template <class Map, class Key>
const typename Map::mapped_type& entry(const Map& table, const Key& key, const char* message) {
    const auto found = table.find(key);
    if (found == table.end())
        throw std::invalid_argument(message);
    return found->second;
}

// Field-wise arithmetic over the records.
template <class Operation> float fieldwise(float a, float b, Operation op) {
    return op(a, b);
}
template <class Operation> VSPEEDS fieldwise(const VSPEEDS& a, const VSPEEDS& b, Operation op) {
    return {op(a.v1, b.v1), op(a.vr, b.vr), op(a.v2, b.v2)};
}
template <class Operation> REFSPEEDS fieldwise(const REFSPEEDS& a, const REFSPEEDS& b, Operation op) {
    return {op(a.vref30, b.vref30), op(a.vref25, b.vref25), op(a.vref20, b.vref20)};
}
template <class Operation> CLBDATA fieldwise(const CLBDATA& a, const CLBDATA& b, Operation op) {
    return {op(a.time_min, b.time_min), op(a.fuel_lb, b.fuel_lb), op(a.distance_nm, b.distance_nm)};
}
template <class Operation> CRZDATA fieldwise(const CRZDATA& a, const CRZDATA& b, Operation op) {
    return {op(a.n1_pct, b.n1_pct), op(a.mach, b.mach), op(a.speed_kt, b.speed_kt),
            op(a.fuel_flow_kg_h, b.fuel_flow_kg_h)};
}

// At or below 16000 ft the table has no levels: N1 and Mach by formula, the 310-kt schedule, and the
// fuel flow of the lowest level for the weight. At one calibrated airspeed the drag, and so the flow,
// hardly changes with height, and it grows with the weight as the table's does.
CRZDATA lowAltitudeCruise(const CRZDATA& lowestLevel, double w) {
    const double f = (w / 1000 - 170) / 150;
    return {static_cast<float>(74.2 + 0.8 * f), 0.545f, 310.0f, lowestLevel.fuel_flow_kg_h};
}

template <class Record> Record scaled(const Record& record, float factor) {
    return fieldwise(record, record, [factor](float value, float) { return value * factor; });
}

// lo + fraction x (hi - lo) for every field.
template <class Record, class Get> Record linear(const Cell& cell, Get get) {
    if (cell.fraction == 0.0f)
        return get(cell.lo);
    if (cell.fraction == 1.0f)
        return get(cell.hi);
    const float f = cell.fraction;
    return fieldwise(get(cell.lo), get(cell.hi), [f](float lo, float hi) { return lo + f * (hi - lo); });
}

// (1-v)(1-u) T(lo1, lo2) + (1-v) u T(hi1, lo2) + v (1-u) T(lo1, hi2) + v u T(hi1, hi2), u along the
// first argument's grid and v along the second's.
template <class Record, class Get> Record bilinear(const Cell& first, const Cell& second, Get get) {
    const float u = first.fraction, v = second.fraction;
    Record sum{};
    auto add = [&](int key1, int key2, float weight) {
        if (weight != 0.0f)
            sum = fieldwise(sum, get(key1, key2),
                            [weight](float total, float value) { return total + weight * value; });
    };
    add(first.lo, second.lo, (1 - v) * (1 - u));
    add(first.hi, second.lo, (1 - v) * u);
    add(first.lo, second.hi, v * (1 - u));
    add(first.hi, second.hi, v * u);
    return sum;
}

// A table keyed by temperature, then altitude.
float n1At(const PerformanceTables::N1Table& table, int temperature, int altitude,
           const char* temperatureMessage, const char* altitudeMessage) {
    return entry(entry(table, temperature, temperatureMessage), altitude, altitudeMessage);
}

// 5-degree cells from -40 to 20, 10-degree cells above, as the climb rating's grid.
bool inClimbTemperatureRange(double t) {
    return t >= -40 && t <= 60;
}
Cell climbTemperatureCell(double t) {
    return t <= 20 ? truncatedCell(t, 5) : truncatedCell(t, 10);
}

// The temperature cell of the take-off speed corrections and V1(MCG).
Cell correctionTemperatureCell(double t) {
    if (t >= -40 && t < 20)
        return makeCell(-40, 20, t);
    if (t >= 20 && t <= 50)
        return truncatedCell(t, 10);
    throw std::invalid_argument(Messages::temperatureRange);
}

} // namespace

void PerformanceTables::loadTables() {
    forEachTableFile(*this, [this](const char* fileName, auto& table) { loadTable(fileName, table); });
    fillCodeTables();
}

void PerformanceTables::fillCodeTables() {
    flap_speed_corrections_ = {
        {160000, {{0, 9, 3}, {-3, -11, -2}}},
        {240000, {{0, 5, 6}, {5, -1, 4}}},
        {320000, {{0, 6, 7}, {-5, -12, -9}}},
    };
    descent_profile_ = {
        {25, {20, 0, 99}},  {27, {21, 0, 106}}, {29, {22, 0, 112}}, {31, {22, 0, 119}}, {33, {23, 0, 125}},
        {35, {24, 0, 130}}, {37, {24, 0, 133}}, {39, {25, 0, 141}}, {41, {26, 0, 147}}, {43, {27, 0, 152}},
    };
}

float PerformanceTables::takeoffN1(double p, double t) const {
    const char* message = Messages::takeoffN1Range;
    if (!(p >= -2000 && p <= 10000) || !(t >= -50))
        throw std::invalid_argument(message);
    const Cell altitude = truncatedCell(p, 1000);
    if (t >= 60)
        return linear<float>(altitude, [&](int a) { return n1At(takeoff_n1_, 60, a, message, message); });
    const Cell temperature = t <= 0 ? truncatedCell(t, 10) : truncatedCell(t, 5);
    return bilinear<float>(altitude, temperature,
                           [&](int a, int temp) { return n1At(takeoff_n1_, temp, a, message, message); });
}

float PerformanceTables::assumedTemperatureN1(double p, double outsideC, double assumedC) const {
    const float atAssumed = takeoffN1(p, assumedC);
    const float full = takeoffN1(p, outsideC);
    // Both temperatures are at least -50 C here, so the ratio of absolute temperatures is finite.
    constexpr double zeroCelsiusK = 273.15;
    const double corrected = atAssumed * std::sqrt((outsideC + zeroCelsiusK) / (assumedC + zeroCelsiusK));
    return std::min(static_cast<float>(corrected), full);
}

float PerformanceTables::climbN1(double a, double t) const {
    auto value = [&](int altitude, int temperature) {
        return n1At(climb_n1_, temperature, altitude, Messages::temperatureRange, Messages::altitudeRange);
    };
    if (a < 0) {
        if (!inClimbTemperatureRange(t))
            throw std::invalid_argument(Messages::temperatureRange);
        return linear<float>(climbTemperatureCell(t), [&](int temperature) { return value(0, temperature); });
    }
    Cell altitude{};
    if (a >= 0 && a <= 40000)
        altitude = truncatedCell(a, 5000);
    else if (a > 40000 && a <= 43000)
        altitude = makeCell(40000, 43000, a);
    else
        throw std::invalid_argument(Messages::altitudeRange);
    if (!inClimbTemperatureRange(t))
        throw std::invalid_argument(Messages::temperatureRange);
    return bilinear<float>(altitude, climbTemperatureCell(t), value);
}

float PerformanceTables::maxContinuousN1(double a, double t) const {
    auto value = [&](int altitude, int temperature) {
        return n1At(max_continuous_n1_, temperature, altitude, Messages::temperatureRange,
                    Messages::altitudeRange);
    };
    const bool ownRange = t >= -40 && t <= 20;
    const bool climbRange = t > 20 && t <= 60;
    if (a < 0) {
        if (ownRange)
            return linear<float>(truncatedCell(t, 5), [&](int temperature) { return value(0, temperature); });
        if (climbRange)
            return climbN1(a, t);
        throw std::invalid_argument(Messages::temperatureRange);
    }
    if (a < 27000)
        return climbN1(a, t);
    if (a <= 43000) {
        if (ownRange)
            return bilinear<float>(flooredCell(a, 1000, 2000), truncatedCell(t, 5), value);
        if (climbRange)
            return climbN1(a, t);
        throw std::invalid_argument(Messages::temperatureRange);
    }
    throw std::invalid_argument(Messages::altitudeRange);
}

VSPEEDS PerformanceTables::takeoffSpeeds(double w) const {
    const char* message = Messages::takeoffWeightRange;
    auto row = [&](int tonnes) { return entry(takeoff_speeds_, tonnes, message); };
    if (w >= 140000 && w <= 360000) {
        const int lo = 20 * static_cast<int>(std::trunc(w / 20000));
        return linear<VSPEEDS>(makeCell(lo, lo + 20, w / 1000), row);
    }
    if (w >= 100000 && w < 140000)
        return row(140);
    if (w > 360000 && w <= 370000)
        return row(360);
    throw std::invalid_argument(message);
}

VSPEEDS PerformanceTables::takeoffSpeedAdjustment(double p, double t) const {
    const Cell temperature = correctionTemperatureCell(t);
    auto value = [&](int altitude, int temp) {
        return entry(entry(takeoff_speed_adjustments_, altitude, Messages::temperatureRange), temp,
                     Messages::temperatureRange);
    };
    Cell altitude{};
    if (p >= -2000 && p <= 0)
        altitude = makeCell(-2000, 0, p);
    else if (p > 0 && p < 3000)
        altitude = truncatedCell(p, 1000);
    else
        altitude = singleKey(3000);
    return bilinear<VSPEEDS>(altitude, temperature, value);
}

float PerformanceTables::v1Mcg(double p, double t) const {
    const Cell temperature = correctionTemperatureCell(t);
    auto value = [&](int altitude, int temp) {
        return entry(entry(v1_mcg_table_, altitude, Messages::temperatureRange), temp,
                     Messages::temperatureRange);
    };
    Cell altitude{};
    if (p >= -2000 && p < 0)
        altitude = makeCell(-2000, 0, p);
    else if (p >= 0 && p < 3000)
        altitude = truncatedCell(p, 1000);
    else
        altitude = singleKey(3000);
    return bilinear<float>(altitude, temperature, value);
}

VSPEEDS PerformanceTables::flapSpeedCorrection(bool flap20, double w) const {
    if (std::isnan(w))
        throw std::invalid_argument(Messages::flapCorrectionRange);
    auto correction = [&](int weightKg) {
        const auto& both = entry(flap_speed_corrections_, weightKg, Messages::flapCorrectionRange);
        return flap20 ? both.second : both.first;
    };
    if (w >= 320000)
        return correction(320000);
    if (w >= 240000)
        return linear<VSPEEDS>(makeCell(240000, 320000, w), correction);
    if (w >= 160000)
        return linear<VSPEEDS>(makeCell(160000, 240000, w), correction);
    return correction(160000);
}

REFSPEEDS PerformanceTables::referenceSpeeds(double w) const {
    if (std::isnan(w))
        throw std::invalid_argument(Messages::referenceSpeedRange);
    auto row = [&](int tonnes) { return entry(reference_speeds_, tonnes, Messages::referenceSpeedRange); };
    if (w > 360000)
        return row(360);
    if (w < 160000)
        return row(160);
    const int lo = 20 * static_cast<int>(std::trunc(w / 20000));
    return linear<REFSPEEDS>(makeCell(lo, lo + 20, w / 1000), row);
}

CLBDATA PerformanceTables::climbData(double a, double w) const {
    if (!std::isfinite(w))
        throw std::invalid_argument(Messages::unableCruiseAltitude);
    const double pounds = w * 2.2046223;
    const double k = pounds / 1000;
    // Levels the aircraft cannot climb to at this weight.
    if ((a >= 41000 && a <= 43000 && pounds > 380000) || (a >= 39000 && a < 41000 && pounds > 440000) ||
        (a >= 37000 && a < 39000 && pounds > 500000) || (a >= 35000 && a < 37000 && pounds > 560000) ||
        (a >= 33000 && a < 35000 && pounds > 620000))
        throw std::invalid_argument(Messages::unableCruiseAltitude);

    Cell level{};
    if (a >= 21000 && a <= 43000) {
        const int lo = 10 + 20 * static_cast<int>(std::floor((a - 1000) / 2000));
        level = makeCell(lo, lo + 20, a / 100);
    } else if (a >= 18000 && a < 21000) {
        level = makeCell(180, 210, a / 100);
    } else if (a >= 10000 && a < 18000) {
        level = makeCell(100, 180, a / 100);
    } else {
        throw std::invalid_argument(Messages::climbAltitudeRange);
    }
    auto value = [&](int flightLevel, int kiloPounds) {
        return entry(entry(climb_table_, flightLevel, Messages::climbAltitudeRange), kiloPounds,
                     Messages::unableCruiseAltitude);
    };
    auto rowsAt = [&](int kiloPounds) {
        return linear<CLBDATA>(level, [&](int flightLevel) { return value(flightLevel, kiloPounds); });
    };

    if (a >= 21000 && a < 33000 && pounds > 660000)
        return rowsAt(660);
    const int lo = 320 + 60 * static_cast<int>(std::floor((k - 320) / 60));
    const int hi = lo + 60;
    if (hi > 660)
        return scaled(rowsAt(660), static_cast<float>(k / 660));
    // Lighter than the lightest weight of the file: its rows, unscaled (a little conservative).
    const auto& lowerLevel = entry(climb_table_, level.lo, Messages::climbAltitudeRange);
    const int lightest = lowerLevel.empty() ? 320 : lowerLevel.begin()->first;
    if (k < lightest)
        return rowsAt(lightest);
    return bilinear<CLBDATA>(level, makeCell(lo, hi, k), value);
}

CLBDATA PerformanceTables::descentData(double d) const {
    if (std::isnan(d))
        throw std::invalid_argument(Messages::descentRange);
    auto row = [&](int thousands) { return entry(descent_profile_, thousands, Messages::descentRange); };
    if (d > 43000) {
        const float thousands = static_cast<float>(d / 1000);
        return {thousands, 0.0f, 3.75f * thousands};
    }
    if (d >= 25000) {
        const int lo = 1 + 2 * static_cast<int>(std::floor((d - 1000) / 2000));
        return linear<CLBDATA>(makeCell(lo, lo + 2, d / 1000), row);
    }
    return scaled(row(25), static_cast<float>(d / 25000));
}

CRZDATA PerformanceTables::cruiseData(double a, double w) const {
    return CruiseAtAltitude(*this, a).at(w);
}

CruiseAtAltitude::CruiseAtAltitude(const PerformanceTables& tables, double a)
    : tables_(tables), altitude_ft_(a) {}

CRZDATA CruiseAtAltitude::lookUp(double w) {
    const double a = altitude_ft_;
    if (!std::isfinite(a) || !std::isfinite(w))
        throw std::invalid_argument(Messages::tooHeavy);
    if (!altitude_found_) {
        const Cell cell = flooredCell(a, 1000, 2000);
        altitude_lo_ = cell.lo;
        altitude_hi_ = cell.hi;
        altitude_fraction_ = cell.fraction;
        altitude_found_ = true;
    }
    if (w >= 360000)
        return atWeightKey(360, w);
    // Below the lightest weight of the table: its lightest weight.
    if (w < 160000)
        return atWeightKey(160, w);
    // A weight of the table's range is positive: converting it truncates it.
    const int weightLo = 20 * static_cast<int>(w / 20000);
    const Cell weight{weightLo, weightLo + 20, weightFraction(w, weightLo)};
    const Cell altitude{altitude_lo_, altitude_hi_, altitude_fraction_};
    auto value = [&](int tonnes, int feet) -> const CRZDATA& { return record(tonnes, feet); };
    if (altitude.lo < 25000) {
        const CRZDATA lowest = linear<CRZDATA>(weight, [&](int tonnes) { return value(tonnes, 25000); });
        return a <= 16000 ? lowAltitudeCruise(lowest, w) : lowest;
    }
    // An absent entry means the aircraft cannot fly there at that weight: all four corners must
    // exist, also those of weight 0 (an altitude exactly on the highest key is too high). Each is
    // looked up once a weight cell.
    if (corners_weight_lo_ != weight.lo) {
        corners_ = {&value(weight.lo, altitude.lo), &value(weight.hi, altitude.lo),
                    &value(weight.hi, altitude.hi), &value(weight.lo, altitude.hi)};
        corners_weight_lo_ = weight.lo;
    }
    return interpolate(weight.fraction, altitude.fraction, corners_);
}

// One weight key of the cruise table: the 25000-ft entry below 25000 ft (with the low-altitude
// formula at or below 16000 ft), the table's altitude interpolation above.
CRZDATA CruiseAtAltitude::atWeightKey(int weightKeyT, double w) const {
    auto value = [&](int feet) { return record(weightKeyT, feet); };
    const Cell altitude{altitude_lo_, altitude_hi_, altitude_fraction_};
    if (altitude.lo < 25000)
        return altitude_ft_ <= 16000 ? lowAltitudeCruise(value(25000), w) : value(25000);
    return linear<CRZDATA>(altitude, value);
}

// The table has no entry where the aircraft cannot fly at that weight.
const CRZDATA& CruiseAtAltitude::record(int tonnes, int feet) const {
    const CRZDATA* data = tables_.cruise_table_.record(tonnes, feet);
    if (data == nullptr)
        throw std::invalid_argument(Messages::tooHeavy);
    return *data;
}

double PerformanceTables::optimumAltitude(double w) const {
    return altitudeLimit(w, false);
}

double PerformanceTables::maximumAltitude(double w) const {
    return altitudeLimit(w, true);
}

double PerformanceTables::altitudeLimit(double w, bool maximum) const {
    if (std::isnan(w))
        throw std::invalid_argument(Messages::altitudeLimitRange);
    if (w > 300000)
        return 30500;
    if (w < 140000)
        return 43000;
    const int lo = 10000 * static_cast<int>(std::trunc(w / 10000));
    return linear<float>(makeCell(lo, lo + 10000, w), [&](int weightKg) {
        const auto& limits = entry(altitude_limits_, weightKg, Messages::altitudeLimitRange);
        return maximum ? limits.second : limits.first;
    });
}

int takeoffV1Correction(double w, double headwind, float slope) {
    // Columns: below 230 t, 230-250 t, 250-290 t, from 290 t.
    static const int slopeTerms[5][4] = {
        {-3, -4, -4, -5}, {-1, -2, -2, -2}, {0, 0, 0, 0}, {2, 2, 2, 2}, {3, 3, 4, 4},
    };
    const int slopeColumn = w < 230000 ? 0 : w < 250000 ? 1 : w < 290000 ? 2 : 3;
    int slopeTerm = 0;
    for (int band = 0; band < 5; ++band) {
        const float lower = -2.5f + band;
        if (slope >= lower && slope < lower + 1)
            slopeTerm = slopeTerms[band][slopeColumn];
    }

    // Columns: below 190 t, 190-250 t, from 250 t; rows by the band's lower bound.
    struct WindBand {
        double lower;
        int terms[3];
    };
    static const WindBand windBands[] = {
        {-17.5, {-2, -2, -2}}, {-12.5, {-1, -1, -1}}, {-7.5, {0, 0, -1}}, {-2.5, {0, 0, 0}},
        {5, {1, 0, 0}},        {15, {1, 1, 1}},       {25, {2, 1, 1}},    {35, {2, 2, 2}},
    };
    const int windColumn = w < 190000 ? 0 : w < 250000 ? 1 : 2;
    int windTerm = 0; // below -17.5 kt and not a number
    for (const auto& band : windBands)
        if (headwind >= band.lower)
            windTerm = band.terms[windColumn];
    return slopeTerm + windTerm;
}

float clampN1(float n1) {
    // fmin ignores a NaN operand, so a NaN becomes the upper bound.
    return std::fmax(std::fmin(n1, 110.0f), 40.0f);
}

double zeroFuelWeight(double totalWeightKg, double fuelWeightKg) {
    return totalWeightKg - fuelWeightKg;
}

double grossWeight(bool onGround, double totalWeightKg, double fuelWeightKg, double takeoffGrossWeightKg,
                   double predictionFuelKg) {
    if (onGround)
        return takeoffGrossWeightKg > 0 ? takeoffGrossWeightKg : totalWeightKg;
    return zeroFuelWeight(totalWeightKg, fuelWeightKg) + predictionFuelKg;
}

} // namespace VorlundQ8
