// Where the navigation display's fixed symbology may show, mode by mode, as its layout places it:
// the texts round the compass (each as wide as the widest it can read) with their boxes, the scales
// beside it, the heading pointer, and the plan's aircraft, north arrow and letters. Outside the compass a
// picture may show nothing else.
#pragma once

#include "NdPictureReader.h"

#include "nd/NdDrawRecord.h"
#include "nd/NdInputs.h"

#include <vector>

namespace flighttest {

struct NdFixedPlaces {
    VorlundQ8::NdMode mode = VorlundQ8::NdMode::Map;
    bool centred = false;
    // The map's heading pointer turns off the track line by the drift (magnetic track less heading).
    double driftDegrees = 0;
    // The plan's aircraft, where its position projects (none when the IRS gives none).
    bool planAircraftShown = false;
    VorlundQ8::NdTexturePoint planAircraft{0, 0};
};

std::vector<VorlundQ8::NdTextureBox> fixedSymbology(const NdFixedPlaces& places, const NdFonts& fonts);

} // namespace flighttest
