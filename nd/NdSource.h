// NdSource: what the navigation display reads of the avionics. The FMS implements it. The display
// holds nothing else of the avionics, so that it reads only what this gives and cannot reach into
// any other object's state.
#pragma once

#include "nav/LatLonPair.h"
#include "nd/NdInputs.h"

namespace Corvane::Database {
class NavDatabase;
} // namespace Corvane::Database

namespace Corvane::Navigation {
class MagneticVariation;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class NdSource {
public:
    // What a frame draws, read as it begins.
    virtual NdInputs readNdInputs() const = 0;
    // What the nearby lists follow on every frame: the EFIS panel's selections and the IRS's GPS
    // position.
    virtual NdEfis readNdEfis() const = 0;
    virtual Corvane::Navigation::LatLonPair gpsPosition() const = 0;
    // Where the nearby lists are looked up.
    virtual Corvane::Database::NavDatabase& navDatabase() = 0;
    // The magnetic model that turns arc legs' magnetic radials onto the true map.
    virtual const Corvane::Navigation::MagneticVariation& magneticVariation() const = 0;

protected:
    ~NdSource() = default;
};

} // namespace VorlundQ8
