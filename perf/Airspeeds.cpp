#include "Airspeeds.h"

#include <cmath>

namespace VorlundQ8 {

namespace {

constexpr double tropopauseFt = 36089.24;
constexpr double seaLevelPressurePa = 101325.0;
constexpr double knotsPerFootPerSecond = 0.59248376;

double seaLevelSpeedOfSoundKt() {
    return std::sqrt(115800.05) * 1.9438444;
}

struct Atmosphere {
    double temperatureK;
    double pressurePa;
    double speedOfSoundFtS;
};

Atmosphere standardAtmosphere(double altitudeFt) {
    Atmosphere air{};
    if (altitudeFt <= tropopauseFt) {
        air.temperatureK = 288.15 - 0.0019812 * altitudeFt;
        air.pressurePa = seaLevelPressurePa * std::pow(288.15 / air.temperatureK, -5.2558775);
    } else {
        air.temperatureK = 216.65;
        air.pressurePa = 22632.229 * std::exp((tropopauseFt - altitudeFt) * 4.8063442e-5);
    }
    air.speedOfSoundFtS = std::sqrt(4325.738 * air.temperatureK);
    return air;
}

} // namespace

float machToAirspeeds(float altitudeFt, float mach, float* calibratedAirspeedKt) {
    const Atmosphere air = standardAtmosphere(altitudeFt);
    if (calibratedAirspeedKt) {
        const double impactPressureRatio =
            (std::pow(1 + 0.2 * mach * mach, 3.5) - 1) * air.pressurePa / seaLevelPressurePa;
        *calibratedAirspeedKt =
            static_cast<float>(std::sqrt(5.0) * seaLevelSpeedOfSoundKt() *
                               std::sqrt(std::pow(impactPressureRatio + 1, 2.0 / 7.0) - 1));
    }
    return static_cast<float>(air.speedOfSoundFtS * mach * knotsPerFootPerSecond);
}

// The impact pressure of the calibrated airspeed at sea level is the one at altitude: the Mach that
// gives it there, times the speed of sound there.
float calibratedToTrueAirspeed(float altitudeFt, float calibratedAirspeedKt) {
    const Atmosphere air = standardAtmosphere(altitudeFt);
    const double ratio = calibratedAirspeedKt / seaLevelSpeedOfSoundKt();
    const double impactPressurePa = seaLevelPressurePa * (std::pow(1 + 0.2 * ratio * ratio, 3.5) - 1);
    const double mach = std::sqrt(5.0 * (std::pow(impactPressurePa / air.pressurePa + 1, 2.0 / 7.0) - 1));
    return static_cast<float>(air.speedOfSoundFtS * mach * knotsPerFootPerSecond);
}

} // namespace VorlundQ8
