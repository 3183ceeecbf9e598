// The frequency rules of the navigation receivers, in kHz (110.30 MHz is 110300).
#pragma once

namespace VorlundQ8 {

// 108.10 to 111.95 MHz on odd tenths, in 50 kHz steps.
bool isValidIlsFrequency(int kHz);
// 108.00 to 117.95 MHz in 50 kHz steps, except the ILS channels.
bool isValidVorFrequency(int kHz);
// 190 to 1749 kHz.
bool isValidAdfFrequency(int kHz);

// A navigation receiver's frequency dataref, in 10 kHz units, in kHz; a value too large for that
// (a dataref may hold any) stays out of every range instead of overflowing.
int navFrequencyKhz(int tensOfKhz);

} // namespace VorlundQ8
