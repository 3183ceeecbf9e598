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

} // namespace VorlundQ8
