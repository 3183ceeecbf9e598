// The kind of radio position update the FMS makes, by the quality of its stations (0 to 7), as POS REF
// and the navigation display name it.
#pragma once

namespace VorlundQ8 {

enum class RadioUpdateKind {
    None,   // no station usable
    VorDme, // one station, or two of which at most one has a DME
    DmeDme, // two DME stations
};

constexpr RadioUpdateKind radioUpdateKindOf(int quality) {
    constexpr int firstDmeDmeQuality = 5;
    return quality < 1                    ? RadioUpdateKind::None
           : quality < firstDmeDmeQuality ? RadioUpdateKind::VorDme
                                          : RadioUpdateKind::DmeDme;
}

} // namespace VorlundQ8
