// Parametric model of a heavy twin-engine airliner from which the performance tables are
// generated. MODEL.md beside this file gives the equations; the constants are here.
#pragma once

#include "perf/PerformanceRecords.h"

#include <optional>

namespace perfgen {

struct ModelConstants {
    // Airframe and drag polar (clean wing).
    double wing_area_m2 = 428;
    double zero_lift_drag = 0.0175;        // CD0
    double induced_drag_factor = 0.0442;   // k = 1 / (pi AR e), AR 9.0, e 0.80
    double critical_mach_zero_lift = 0.82; // Mcrit = this - slope x CL
    double critical_mach_lift_slope = 0.10;
    double wave_drag_factor = 20;        // dCD = factor x (M - Mcrit)^4 above Mcrit
    double buffet_lift_zero_mach = 1.02; // CL at buffet onset = this - slope x M
    double buffet_lift_mach_slope = 0.46;

    // Altitude capability.
    double certified_ceiling_ft = 43000;
    double reference_cruise_mach = 0.84;
    double maximum_altitude_load_factor = 1.3; // buffet margin of the maximum altitude
    double minimum_residual_climb_fpm = 300;   // thrust margin of the maximum altitude
    double cruise_ceiling_load_factor = 1.0;   // the cruise table stops at buffet onset
    double optimum_lift_coefficient = 0.44;    // the optimum altitude flies M0.84 at this CL
    double optimum_below_maximum_ft = 1000;    // the optimum stays at least this below the maximum
    double long_range_fraction = 0.99;         // LRC: 99 % of the best specific range, faster side
    double maximum_operating_mach = 0.89;
    double cruise_speed_limit_kt = 320; // LRC stays 10 kt below VMO (330 kt CAS)

    // Engines: two, climb rating thrust and fuel consumption.
    int engine_count = 2;
    double climb_thrust_per_engine_n = 320000; // static sea-level climb rating
    double thrust_density_exponent = 0.6;      // T ~ sigma^n
    double thrust_mach_linear = 0.75;          // T ~ 1 - a M + b M^2
    double thrust_mach_square = 0.35;
    double fuel_coefficient_per_h = 0.447; // TSFC = c (1 + m M) sqrt(theta), per hour
    double fuel_coefficient_mach = 0.5;
    double climb_rate_floor_fpm = 100; // energy rate held here beyond the climb ceiling

    // N1 ratings: flat-rated to ISA + deviation, constant corrected N1 below, linear above.
    double takeoff_flat_rating_isa_deviation_c = 15;
    double takeoff_n1_at_flat_rating_pct = 101.0;
    double takeoff_n1_per_1000_ft = 0.35;
    double climb_flat_rating_isa_deviation_c = 10;
    double climb_n1_at_flat_rating_pct = 93.0;
    double climb_n1_per_1000_ft = 0.12;
    double n1_loss_per_degree_above_flat_rating = 0.05;
    double max_continuous_n1_factor = 1.02;

    // Take-off thrust beside the flat rating (for VMCG).
    double takeoff_thrust_pressure_exponent = 0.5;
    double takeoff_thrust_loss_per_degree = 0.008;

    // Take-off and landing speeds (flap 15 take-off reference).
    double takeoff_lift_maximum = 1.85;
    double landing_lift_maximum_flap30 = 2.25;
    double landing_lift_maximum_flap25 = 2.15;
    double landing_lift_maximum_flap20 = 2.05;
    double v2_stall_margin = 1.18;        // at least 1.13 VSR
    double v2_control_margin = 1.13;      // x VMCA, at least 1.10
    double vr_control_margin = 1.05;      // x VMCA
    double reference_stall_margin = 1.23; // VREF = 1.23 VSR0
    double vmcg_kt = 116;
    double vmca_kt = 120.6;
    double rotation_increment_kt = 8;  // V2 - VR where stall speed governs
    double v1_increment_light_kt = 12; // VR - V1 at 140 t
    double v1_increment_heavy_kt = 8;  // VR - V1 at 360 t
    double adjustment_per_1000_ft_kt = 1.0;
    double adjustment_per_degree_below_flat_kt = 0.04;
    double adjustment_per_degree_above_flat_kt = 0.20;

    // Climb schedule.
    double climb_low_speed_kt = 250; // CAS below 10000 ft
    double climb_speed_kt = 310;     // CAS above 10000 ft
    double climb_mach = 0.82;
};

// Standard atmosphere; altitudes are pressure altitudes in feet.
double isaTemperatureK(double altitudeFt);
double isaPressurePa(double altitudeFt);
double isaDensity(double altitudeFt);
double speedOfSoundMs(double altitudeFt);
double altitudeOfPressureFt(double pressurePa);
double machOfCalibratedAirspeed(double casKt, double altitudeFt);
double calibratedAirspeedOfMach(double mach, double altitudeFt);

class AircraftModel {
public:
    explicit AircraftModel(const ModelConstants& constants = ModelConstants()) : c_(constants) {}
    const ModelConstants& constants() const { return c_; }

    // Aerodynamics and engines.
    double liftCoefficient(double massKg, double altitudeFt, double mach) const;
    double dragCoefficient(double liftCoefficient, double mach) const;
    double dragN(double massKg, double altitudeFt, double mach) const;
    double buffetLiftCoefficient(double mach) const;
    double climbThrustN(double altitudeFt, double mach) const;                // all engines
    double fuelFlowKgH(double thrustN, double altitudeFt, double mach) const; // all engines

    // N1 ratings (%), by pressure altitude and outside air temperature.
    double takeoffN1(double pressureAltitudeFt, double temperatureC) const;
    double climbN1(double altitudeFt, double temperatureC) const;
    double maxContinuousN1(double altitudeFt, double temperatureC) const;

    // Speeds in knots CAS.
    VorlundQ8::VSPEEDS takeoffSpeeds(double massKg) const;
    VorlundQ8::VSPEEDS takeoffSpeedAdjustment(double pressureAltitudeFt, double temperatureC) const;
    double v1Mcg(double pressureAltitudeFt, double temperatureC) const;
    VorlundQ8::REFSPEEDS referenceSpeeds(double massKg) const;

    // Time, fuel (lb) and distance from the start of the climb at sea level to 10000 ft
    // (flightLevel 100) or, through the acceleration to the climb speed, to higher levels.
    VorlundQ8::CLBDATA climbTo(int flightLevel, double startMassKg) const;

    // Long-range cruise; none where the aircraft cannot hold the altitude at that weight.
    std::optional<VorlundQ8::CRZDATA> longRangeCruise(double massKg, double altitudeFt) const;
    double maximumAltitudeFt(double massKg) const;
    double optimumAltitudeFt(double massKg) const;

private:
    double stallSpeedKt(double massKg, double liftMaximum) const;
    double ratingN1(double altitudeFt, double temperatureC, double flatRatingDeviation, double n1AtFlatRating,
                    double n1PerThousandFeet) const;
    double specificRange(double massKg, double altitudeFt, double mach) const;

    ModelConstants c_;
};

} // namespace perfgen
