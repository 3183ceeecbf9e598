#include "Airspeeds.h"

#include <cmath>

namespace VorlundQ8 {

float machToAirspeeds(float altitudeFt, float mach, float* calibratedAirspeedKt) {
    constexpr double tropopauseFt = 36089.24;
    double temperatureK, pressurePa;
    if (altitudeFt <= tropopauseFt) {
        temperatureK = 288.15 - 0.0019812 * altitudeFt;
        pressurePa = 101325.0 * std::pow(288.15 / temperatureK, -5.2558775);
    } else {
        temperatureK = 216.65;
        pressurePa = 22632.229 * std::exp((tropopauseFt - altitudeFt) * 4.8063442e-5);
    }
    const double speedOfSoundFtS = std::sqrt(4325.738 * temperatureK);
    const double trueAirspeedKt = speedOfSoundFtS * mach * 0.59248376;
    if (calibratedAirspeedKt) {
        const double seaLevelSpeedOfSoundKt = std::sqrt(115800.05) * 1.9438444;
        const double impactPressureRatio = (std::pow(1 + 0.2 * mach * mach, 3.5) - 1) * pressurePa / 101325.0;
        *calibratedAirspeedKt = static_cast<float>(std::sqrt(5.0) * seaLevelSpeedOfSoundKt *
                                                   std::sqrt(std::pow(impactPressureRatio + 1, 2.0 / 7.0) - 1));
    }
    return static_cast<float>(trueAirspeedKt);
}

} // namespace VorlundQ8
