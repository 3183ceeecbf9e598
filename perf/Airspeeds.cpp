/*
 * Converts between Mach number, true airspeed and calibrated airspeed in the standard atmosphere.
 * AirAtAltitude works out the static pressure and speed of sound of one altitude once, and its
 * conversions reuse them. MachCompression holds the part of the calibrated-airspeed formula that
 * depends on Mach alone. The free functions build a new atmosphere on each call, and the crossover
 * levels are built once, on first use.
 */
#include "Airspeeds.h"

#include <cmath>
#include <vector>

namespace VorlundQ8 {

namespace {

constexpr double tropopauseFt = 36089.24;
constexpr double seaLevelPressurePa = 101325.0;
constexpr double knotsPerFootPerSecond = 0.59248376;

double seaLevelSpeedOfSoundKt() {
    return std::sqrt(115800.05) * 1.9438444;
}

} // namespace

MachCompression::MachCompression(float machNumber)
    : mach(machNumber), impactOverStaticPressure(std::pow(1 + 0.2 * machNumber * machNumber, 3.5) - 1) {}

AirAtAltitude::AirAtAltitude(float altitudeFt) {
    const double altitude = altitudeFt;
    double temperatureK = 0;
    if (altitude <= tropopauseFt) {
        // The temperature falls linearly to 216.65 K at the tropopause, which is the upper
        // branch's constant, so the two branches meet.
        temperatureK = 288.15 - 0.0019812 * altitude;
        pressure_pa_ = seaLevelPressurePa * std::pow(288.15 / temperatureK, -5.2558775);
    } else {
        temperatureK = 216.65;
        pressure_pa_ = 22632.229 * std::exp((tropopauseFt - altitude) * 4.8063442e-5);
    }
    // At 288.15 K this is about 1116.4 ft/s; times knotsPerFootPerSecond that is about 661.5 kt,
    // the same as seaLevelSpeedOfSoundKt.
    speed_of_sound_ft_s_ = std::sqrt(4325.738 * temperatureK);
}

const AirAtAltitude& AirAtAltitude::ofCrossoverLevel(int level) {
    // Built on the first call only; levels.at throws for any level outside 0 to 249.
    static const std::vector<AirAtAltitude> levels = [] {
        std::vector<AirAtAltitude> air;
        air.reserve(crossoverLevels);
        for (int i = 0; i < crossoverLevels; ++i)
            air.emplace_back(static_cast<float>(lowestCrossoverLevelFt + crossoverLevelStepFt * i));
        return air;
    }();
    return levels.at(static_cast<std::size_t>(level));
}

float AirAtAltitude::trueAirspeedOfMach(float mach) const {
    return static_cast<float>(speed_of_sound_ft_s_ * mach * knotsPerFootPerSecond);
}

float AirAtAltitude::calibratedAirspeedOfMach(const MachCompression& mach) const {
    const double impactPressureRatio = mach.impactOverStaticPressure * pressure_pa_ / seaLevelPressurePa;
    return static_cast<float>(std::sqrt(5.0) * seaLevelSpeedOfSoundKt() *
                              std::sqrt(std::pow(impactPressureRatio + 1, 2.0 / 7.0) - 1));
}

// The impact pressure of the calibrated airspeed at sea level is the one at altitude: the Mach that
// gives it there, times the speed of sound there.
float AirAtAltitude::trueAirspeedOfCalibrated(float calibratedAirspeedKt) const {
    const double ratio = calibratedAirspeedKt / seaLevelSpeedOfSoundKt();
    const double impactPressurePa = seaLevelPressurePa * (std::pow(1 + 0.2 * ratio * ratio, 3.5) - 1);
    const double mach = std::sqrt(5.0 * (std::pow(impactPressurePa / pressure_pa_ + 1, 2.0 / 7.0) - 1));
    return static_cast<float>(speed_of_sound_ft_s_ * mach * knotsPerFootPerSecond);
}

float machToAirspeeds(float altitudeFt, float mach, float* calibratedAirspeedKt) {
    const AirAtAltitude air(altitudeFt);
    if (calibratedAirspeedKt)
        *calibratedAirspeedKt = air.calibratedAirspeedOfMach(MachCompression(mach));
    return air.trueAirspeedOfMach(mach);
}

float calibratedToTrueAirspeed(float altitudeFt, float calibratedAirspeedKt) {
    return AirAtAltitude(altitudeFt).trueAirspeedOfCalibrated(calibratedAirspeedKt);
}

} // namespace VorlundQ8
