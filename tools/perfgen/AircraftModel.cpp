/*
 * Implements the standard atmosphere below and above the tropopause and the airliner model built
 * on it. AircraftModel methods read only the constants in c_ and keep no other state. Lift
 * coefficient, drag polar, climb thrust and fuel flow are the building blocks: climbTo integrates
 * them step by step with the energy method, longRangeCruise and the altitude searches scan Mach or
 * altitude over them, and N1 ratings and V-speeds come from flat-rating rules and stall speeds.
 */
#include "AircraftModel.h"

#include "perf/Airspeeds.h"

#include <algorithm>
#include <cmath>

namespace perfgen {

namespace {

constexpr double gravity = 9.80665;
constexpr double gasConstant = 287.05287;
constexpr double seaLevelPressure = 101325.0;
constexpr double seaLevelTemperature = 288.15;
constexpr double seaLevelDensity = 1.225;
constexpr double lapseRatePerFt = 0.0019812;
constexpr double tropopauseFt = 36089.24;
constexpr double tropopausePressure = 22632.229;
// pressureExponent is g/(R × lapse) and stratosphereDecayPerFt is g/(R × 216.65 K) per foot, so
// the two pressure branches meet at tropopausePressure.
constexpr double pressureExponent = 5.2558775;
constexpr double stratosphereDecayPerFt = 4.8063442e-5;
constexpr double metresPerFoot = 0.3048;
constexpr double metresPerSecondPerKnot = 0.514444;
constexpr double metresPerNauticalMile = 1852.0;
constexpr double poundsPerKilogram = 2.2046223;
constexpr double feetPerMinutePerMetrePerSecond = 196.850394;

double celsius(double kelvin) {
    return kelvin - 273.15;
}

} // namespace

// At 10000 ft this gives 288.15 − 19.81 = 268.34 K; at tropopauseFt the line reaches 216.65 K, so
// both branches join.
double isaTemperatureK(double altitudeFt) {
    return altitudeFt <= tropopauseFt ? seaLevelTemperature - lapseRatePerFt * altitudeFt : 216.65;
}

double isaPressurePa(double altitudeFt) {
    if (altitudeFt <= tropopauseFt)
        return seaLevelPressure *
               std::pow(isaTemperatureK(altitudeFt) / seaLevelTemperature, pressureExponent);
    return tropopausePressure * std::exp((tropopauseFt - altitudeFt) * stratosphereDecayPerFt);
}

double isaDensity(double altitudeFt) {
    return isaPressurePa(altitudeFt) / (gasConstant * isaTemperatureK(altitudeFt));
}

double speedOfSoundMs(double altitudeFt) {
    return std::sqrt(1.4 * gasConstant * isaTemperatureK(altitudeFt));
}

double altitudeOfPressureFt(double pressurePa) {
    if (pressurePa >= tropopausePressure)
        return (seaLevelTemperature -
                seaLevelTemperature * std::pow(pressurePa / seaLevelPressure, 1 / pressureExponent)) /
               lapseRatePerFt;
    return tropopauseFt + std::log(tropopausePressure / pressurePa) / stratosphereDecayPerFt;
}

// Compressible subsonic conversion: the impact pressure the CAS would make at sea level is set
// against the static pressure at altitude; at sea level 250 kt gives 250 / 661.5 ≈ M0.378.
double machOfCalibratedAirspeed(double casKt, double altitudeFt) {
    const double seaLevelSoundKt = speedOfSoundMs(0) / metresPerSecondPerKnot;
    const double ratio = casKt / seaLevelSoundKt;
    const double impactPressure = seaLevelPressure * (std::pow(1 + 0.2 * ratio * ratio, 3.5) - 1);
    return std::sqrt(5 * (std::pow(impactPressure / isaPressurePa(altitudeFt) + 1, 2.0 / 7.0) - 1));
}

double calibratedAirspeedOfMach(double mach, double altitudeFt) {
    // The plugin's own conversion, so that the tables and the predictions agree.
    float cas = 0;
    VorlundQ8::machToAirspeeds(static_cast<float>(altitudeFt), static_cast<float>(mach), &cas);
    return cas;
}

double AircraftModel::liftCoefficient(double massKg, double altitudeFt, double mach) const {
    // Dynamic pressure ½ρV² written as 0.7 p M² (γ = 1.4), so CL = W / (qS); 250 t at 35000 ft and
    // M0.84 gives about 0.49.
    const double dynamicPressure = 0.7 * isaPressurePa(altitudeFt) * mach * mach;
    return massKg * gravity / (dynamicPressure * c_.wing_area_m2);
}

double AircraftModel::dragCoefficient(double cl, double mach) const {
    // Critical Mach falls as lift rises; at CL 0.5 and M0.84, Mcrit is 0.77, wave drag 20 × 0.07⁴
    // ≈ 0.0005 and CD ≈ 0.0175 + 0.0111 + 0.0005 = 0.029.
    const double criticalMach = c_.critical_mach_zero_lift - c_.critical_mach_lift_slope * cl;
    const double wave = mach > criticalMach ? c_.wave_drag_factor * std::pow(mach - criticalMach, 4) : 0.0;
    return c_.zero_lift_drag + c_.induced_drag_factor * cl * cl + wave;
}

double AircraftModel::dragN(double massKg, double altitudeFt, double mach) const {
    const double cl = liftCoefficient(massKg, altitudeFt, mach);
    // Lift equals weight in level flight, so drag is weight × CD / CL.
    return massKg * gravity * dragCoefficient(cl, mach) / cl;
}

double AircraftModel::buffetLiftCoefficient(double mach) const {
    return c_.buffet_lift_zero_mach - c_.buffet_lift_mach_slope * mach;
}

double AircraftModel::climbThrustN(double altitudeFt, double mach) const {
    const double sigma = isaDensity(altitudeFt) / seaLevelDensity;
    // At sea level and M0 both factors are 1, giving the full 2 × 320000 N.
    const double machLapse = 1 - c_.thrust_mach_linear * mach + c_.thrust_mach_square * mach * mach;
    return c_.engine_count * c_.climb_thrust_per_engine_n * std::pow(sigma, c_.thrust_density_exponent) *
           machLapse;
}

double AircraftModel::fuelFlowKgH(double thrustN, double altitudeFt, double mach) const {
    const double theta = isaTemperatureK(altitudeFt) / seaLevelTemperature;
    const double perHour =
        c_.fuel_coefficient_per_h * (1 + c_.fuel_coefficient_mach * mach) * std::sqrt(theta);
    // Thrust divided by g gives the kilogram-force that the per-hour TSFC multiplies, so the
    // result is kg/h.
    return perHour * thrustN / gravity;
}

double AircraftModel::ratingN1(double altitudeFt, double temperatureC, double flatRatingDeviation,
                               double n1AtFlatRating, double n1PerThousandFeet) const {
    // Below the flat-rating temperature N1 follows the root of absolute temperature, above it
    // drops linearly; take-off at sea level: flat rating 30 °C, so 98.5 % at 15 °C, 101 % at 30 °C
    // and 100.5 % at 40 °C.
    const double flatRatingC = celsius(isaTemperatureK(altitudeFt)) + flatRatingDeviation;
    const double n1Flat = n1AtFlatRating + n1PerThousandFeet * altitudeFt / 1000;
    if (temperatureC <= flatRatingC)
        return n1Flat * std::sqrt((temperatureC + 273.15) / (flatRatingC + 273.15));
    return n1Flat - c_.n1_loss_per_degree_above_flat_rating * (temperatureC - flatRatingC);
}

double AircraftModel::takeoffN1(double pressureAltitudeFt, double temperatureC) const {
    return ratingN1(pressureAltitudeFt, temperatureC, c_.takeoff_flat_rating_isa_deviation_c,
                    c_.takeoff_n1_at_flat_rating_pct, c_.takeoff_n1_per_1000_ft);
}

double AircraftModel::climbN1(double altitudeFt, double temperatureC) const {
    return ratingN1(altitudeFt, temperatureC, c_.climb_flat_rating_isa_deviation_c,
                    c_.climb_n1_at_flat_rating_pct, c_.climb_n1_per_1000_ft);
}

double AircraftModel::maxContinuousN1(double altitudeFt, double temperatureC) const {
    return climbN1(altitudeFt, temperatureC) * c_.max_continuous_n1_factor;
}

double AircraftModel::stallSpeedKt(double massKg, double liftMaximum) const {
    // From W = ½ρ0V²S·CLmax at sea-level density; 250 t with CLmax 1.85 gives about 71.1 m/s,
    // 138.2 kt.
    return std::sqrt(2 * massKg * gravity / (seaLevelDensity * c_.wing_area_m2 * liftMaximum)) /
           metresPerSecondPerKnot;
}

VorlundQ8::VSPEEDS AircraftModel::takeoffSpeeds(double massKg) const {
    const double stall = stallSpeedKt(massKg, c_.takeoff_lift_maximum);
    // For 250 t: V2 = max(163.1, 136.3) = 163.1 and VR = max(126.6, 155.1) = 155.1; heaviness (250
    // − 140) / 220 = 0.5 gives a 10 kt increment, so V1 = min(155.1, max(116, 145.1)) = 145.1.
    const double v2 = std::max(c_.v2_stall_margin * stall, c_.v2_control_margin * c_.vmca_kt);
    const double vr = std::max(c_.vr_control_margin * c_.vmca_kt, v2 - c_.rotation_increment_kt);
    const double heaviness = std::clamp((massKg / 1000 - 140) / 220, 0.0, 1.0);
    const double increment =
        c_.v1_increment_light_kt + (c_.v1_increment_heavy_kt - c_.v1_increment_light_kt) * heaviness;
    // V1 stays between VMCG and VR; if VR were below VMCG, V1 would equal VR.
    const double v1 = std::min(vr, std::max(c_.vmcg_kt, vr - increment));
    return {static_cast<float>(v1), static_cast<float>(vr), static_cast<float>(v2)};
}

VorlundQ8::VSPEEDS AircraftModel::takeoffSpeedAdjustment(double pressureAltitudeFt,
                                                         double temperatureC) const {
    const double flatRatingC =
        celsius(isaTemperatureK(pressureAltitudeFt)) + c_.takeoff_flat_rating_isa_deviation_c;
    // The temperature term counts from 15 °C up to the flat rating, then more steeply; sea level
    // at 40 °C gives 0.6 + 2.0 = 2.6 kt, put into all three speeds.
    const double knots = c_.adjustment_per_1000_ft_kt * pressureAltitudeFt / 1000 +
                         c_.adjustment_per_degree_below_flat_kt * (std::min(temperatureC, flatRatingC) - 15) +
                         c_.adjustment_per_degree_above_flat_kt * std::max(0.0, temperatureC - flatRatingC);
    const float value = static_cast<float>(knots);
    return {value, value, value};
}

double AircraftModel::v1Mcg(double pressureAltitudeFt, double temperatureC) const {
    const double flatRatingC =
        celsius(isaTemperatureK(pressureAltitudeFt)) + c_.takeoff_flat_rating_isa_deviation_c;
    // At sea level and below the flat rating the ratio is 1, so the result is 116 kt.
    double thrustRatio =
        std::pow(isaPressurePa(pressureAltitudeFt) / seaLevelPressure, c_.takeoff_thrust_pressure_exponent);
    if (temperatureC > flatRatingC)
        thrustRatio *= 1 - c_.takeoff_thrust_loss_per_degree * (temperatureC - flatRatingC);
    // The rudder must balance the thrust asymmetry: dynamic pressure ~ thrust.
    return c_.vmcg_kt * std::sqrt(thrustRatio);
}

VorlundQ8::REFSPEEDS AircraftModel::referenceSpeeds(double massKg) const {
    // Order of the result is flap 30, 25, 20.
    auto vref = [&](double liftMaximum) {
        return static_cast<float>(c_.reference_stall_margin * stallSpeedKt(massKg, liftMaximum));
    };
    return {vref(c_.landing_lift_maximum_flap30), vref(c_.landing_lift_maximum_flap25),
            vref(c_.landing_lift_maximum_flap20)};
}

VorlundQ8::CLBDATA AircraftModel::climbTo(int flightLevel, double startMassKg) const {
    // Mass, time, fuel and air distance accumulate over all steps; each step burns fuel from mass,
    // so later steps fly lighter.
    double mass = startMassKg, seconds = 0, fuelKg = 0, metres = 0;
    // One step of the energy method between two states of the schedule.
    auto step = [&](double altitude1, double tas1, double altitude2, double tas2) {
        const double altitude = (altitude1 + altitude2) / 2, tas = (tas1 + tas2) / 2;
        const double mach = tas / speedOfSoundMs(altitude);
        const double thrust = climbThrustN(altitude, mach);
        const double specificExcessPower = (thrust - dragN(mass, altitude, mach)) * tas / (mass * gravity);
        // The floor of 100 fpm, about 0.508 m/s, keeps dt finite where thrust no longer exceeds
        // drag.
        const double floor = c_.climb_rate_floor_fpm / feetPerMinutePerMetrePerSecond;
        // Energy height counts the kinetic part Δ(V²)/2g, so a level acceleration still takes
        // time.
        const double energyHeight =
            (altitude2 - altitude1) * metresPerFoot + (tas2 * tas2 - tas1 * tas1) / (2 * gravity);
        const double dt = energyHeight / std::max(specificExcessPower, floor);
        const double fuel = fuelFlowKgH(thrust, altitude, mach) * dt / 3600;
        seconds += dt;
        fuelKg += fuel;
        metres += tas * dt;
        mass -= fuel;
    };
    auto tasOfSchedule = [&](double altitude, double casKt) {
        // Holds the CAS until its Mach reaches climb_mach above 10000 ft; below, the cap of 1.0
        // leaves the CAS in charge.
        const double mach =
            std::min(machOfCalibratedAirspeed(casKt, altitude), altitude > 10000 ? c_.climb_mach : 1.0);
        return mach * speedOfSoundMs(altitude);
    };
    auto climb = [&](double from, double to, double casKt) {
        const double stepFt = 100;
        // The last step is shortened to end exactly at to; the 1e-6 slack stops a rounding
        // remainder from adding an empty step.
        for (double altitude = from; altitude < to - 1e-6; altitude += stepFt) {
            const double next = std::min(altitude + stepFt, to);
            step(altitude, tasOfSchedule(altitude, casKt), next, tasOfSchedule(next, casKt));
        }
    };

    const double target = flightLevel * 100.0;
    climb(0, std::min(target, 10000.0), c_.climb_low_speed_kt);
    if (target > 10000) {
        // Level acceleration to the climb speed at 10000 ft.
        for (double cas = c_.climb_low_speed_kt; cas < c_.climb_speed_kt - 1e-6; cas += 5) {
            const double next = std::min(cas + 5, c_.climb_speed_kt);
            step(10000, tasOfSchedule(10000, cas), 10000, tasOfSchedule(10000, next));
        }
        climb(10000, target, c_.climb_speed_kt);
    }
    return {static_cast<float>(seconds / 60), static_cast<float>(fuelKg * poundsPerKilogram),
            static_cast<float>(metres / metresPerNauticalMile)};
}

double AircraftModel::specificRange(double massKg, double altitudeFt, double mach) const {
    const double tas = mach * speedOfSoundMs(altitudeFt);
    return tas / fuelFlowKgH(dragN(massKg, altitudeFt, mach), altitudeFt, mach);
}

std::optional<VorlundQ8::CRZDATA> AircraftModel::longRangeCruise(double massKg, double altitudeFt) const {
    const double step = 0.0005;
    // Upper bound: MMO or the Mach of 320 kt CAS at this altitude, whichever is lower.
    const double fastest =
        std::min(c_.maximum_operating_mach, machOfCalibratedAirspeed(c_.cruise_speed_limit_kt, altitudeFt));
    double bestMach = 0.5, bestRange = 0;
    // Scans from M0.50 in 0.0005 steps; on equal range the slower Mach is kept.
    for (double mach = 0.5; mach <= fastest + 1e-9; mach += step) {
        const double range = specificRange(massKg, altitudeFt, mach);
        if (range > bestRange) {
            bestRange = range;
            bestMach = mach;
        }
    }
    double mach = bestMach;
    // Then moves faster while each next Mach keeps at least 99 % of the best range, stopping at
    // the first that falls short or at the bound.
    while (mach + step <= fastest + 1e-9 &&
           specificRange(massKg, altitudeFt, mach + step) >= c_.long_range_fraction * bestRange)
        mach += step;

    const double drag = dragN(massKg, altitudeFt, mach);
    const double thrust = climbThrustN(altitudeFt, mach);
    // Level flight holds up to maximum continuous thrust (N1 ~ thrust^(1/3)).
    const double maxContinuousThrust = thrust * std::pow(c_.max_continuous_n1_factor, 3);
    const bool buffetFree = liftCoefficient(massKg, altitudeFt, mach) * c_.cruise_ceiling_load_factor <=
                            buffetLiftCoefficient(mach);
    if (!buffetFree || drag > maxContinuousThrust)
        return std::nullopt;
    // Cube-root law scaled from the climb rating at ISA temperature; the fuel flow returned below
    // is per engine.
    const double n1 = climbN1(altitudeFt, celsius(isaTemperatureK(altitudeFt))) * std::cbrt(drag / thrust);
    return VorlundQ8::CRZDATA{static_cast<float>(n1), static_cast<float>(mach),
                              static_cast<float>(calibratedAirspeedOfMach(mach, altitudeFt)),
                              static_cast<float>(fuelFlowKgH(drag, altitudeFt, mach) / c_.engine_count)};
}

double AircraftModel::maximumAltitudeFt(double massKg) const {
    const double mach = c_.reference_cruise_mach;
    auto holds = [&](double altitude) {
        if (liftCoefficient(massKg, altitude, mach) * c_.maximum_altitude_load_factor >
            buffetLiftCoefficient(mach))
            return false;
        const double tas = mach * speedOfSoundMs(altitude);
        const double climbRate =
            (climbThrustN(altitude, mach) - dragN(massKg, altitude, mach)) * tas / (massKg * gravity);
        return climbRate * feetPerMinutePerMetrePerSecond >= c_.minimum_residual_climb_fpm;
    };
    // Climbs from 20000 ft in 100 ft steps up to the certified ceiling and stops at the first
    // level that fails; 20000 ft itself is not tested, so the result is never below it.
    double altitude = 20000;
    while (altitude + 100 <= c_.certified_ceiling_ft && holds(altitude + 100))
        altitude += 100;
    return altitude;
}

double AircraftModel::optimumAltitudeFt(double massKg) const {
    const double mach = c_.reference_cruise_mach;
    // Pressure where M0.84 flies at the optimum CL; 250 t gives about 26360 Pa, 32874 ft, floored
    // to 32800 ft before the cap.
    const double pressure =
        massKg * gravity / (0.7 * mach * mach * c_.wing_area_m2 * c_.optimum_lift_coefficient);
    const double optimum = 100 * std::floor(altitudeOfPressureFt(pressure) / 100);
    return std::min(optimum, maximumAltitudeFt(massKg) - c_.optimum_below_maximum_ft);
}

} // namespace perfgen
