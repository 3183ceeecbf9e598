// TunedStation: the VOR/DME station a receiver was found to receive.
#pragma once

#include <string>

namespace VorlundQ8 {

struct TunedStation {
    // Latitude and longitude while the station's position is not known.
    static constexpr float kUnknownPosition = -200.0f;

    std::string ident_;
    float latitude_deg_ = kUnknownPosition;
    float longitude_deg_ = kUnknownPosition;
    bool inhibited_ = false;   // not to be used for the radio position
    float bearing_deg_ = 0.0f; // from the aircraft to the station
    bool vor_ = false;
    bool dme_ = false;

    // The record of a receiver that gets no VOR or DME (nothing, or a localizer): inhibited, so that
    // it never counts as a station for the radio position.
    static TunedStation none() {
        TunedStation station;
        station.inhibited_ = true;
        return station;
    }
};

} // namespace VorlundQ8
