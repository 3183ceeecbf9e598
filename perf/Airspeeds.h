// Standard-atmosphere conversions of a Mach number to true and calibrated airspeed, and of a
// calibrated airspeed to true airspeed.
#pragma once

namespace VorlundQ8 {

// True airspeed (kt) of `mach` at a pressure altitude in feet; when calibratedAirspeedKt is
// given it receives the calibrated airspeed (kt). The atmosphere is isothermal above
// 36089.24 ft.
float machToAirspeeds(float altitudeFt, float mach, float* calibratedAirspeedKt = nullptr);

// True airspeed (kt) of a calibrated airspeed (kt) at a pressure altitude in feet.
float calibratedToTrueAirspeed(float altitudeFt, float calibratedAirspeedKt);

// What a Mach number's calibrated airspeed needs of the Mach alone, whatever the altitude: the
// impact pressure over the static pressure, (1 + 0.2 M^2)^3.5 - 1.
struct MachCompression {
    explicit MachCompression(float mach);

    float mach;
    double impactOverStaticPressure;
};

// The standard atmosphere at one pressure altitude, worked out once for every airspeed asked there:
// a prediction pass converts many speeds at its cruise altitude, and the crossover searches one Mach at
// many altitudes. The conversions give what the free functions above give, bit for bit.
class AirAtAltitude {
public:
    explicit AirAtAltitude(float altitudeFt);
    // The atmosphere of the 100-ft levels from 18000 to 42900 ft, worked out once: `level` 0 is 18000 ft.
    static const AirAtAltitude& ofCrossoverLevel(int level);
    static constexpr int crossoverLevels = 250;
    static constexpr int lowestCrossoverLevelFt = 18000;
    static constexpr int crossoverLevelStepFt = 100;

    float trueAirspeedOfMach(float mach) const;
    float calibratedAirspeedOfMach(const MachCompression& mach) const;
    float trueAirspeedOfCalibrated(float calibratedAirspeedKt) const;

private:
    double pressure_pa_ = 0;
    double speed_of_sound_ft_s_ = 0;
};

} // namespace VorlundQ8
