// Standard-atmosphere conversion of a Mach number to true and calibrated airspeed.
#pragma once

namespace VorlundQ8 {

// True airspeed (kt) of `mach` at a pressure altitude in feet; when calibratedAirspeedKt is
// given it receives the calibrated airspeed (kt). The atmosphere is isothermal above
// 36089.24 ft.
float machToAirspeeds(float altitudeFt, float mach, float* calibratedAirspeedKt = nullptr);

} // namespace VorlundQ8
