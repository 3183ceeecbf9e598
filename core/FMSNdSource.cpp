// What the navigation display reads of the FMS (NdSource).
#include "core/FMS.h"

namespace VorlundQ8 {

NdInputs FMS::readNdInputs() const {
    NdInputs inputs;
    inputs.routes = NdRoutes::read(flight_plans_);
    inputs.irs = NdIrs::read(irs_);
    inputs.radios = NdRadios::read(radios_);
    inputs.efis = NdEfis::read(efis_panel_);
    // Guidance takes the active route from the routes read just above, so the routes must be
    // filled first.
    inputs.guidance = NdGuidance::read(autopilot_, performance_, inputs.routes.active);
    // This is a pointer to the FMS's own member, so the inputs stay usable only while this FMS
    // exists.
    inputs.fixOverlay = &fix_overlay_;
    return inputs;
}

NdEfis FMS::readNdEfis() const {
    return NdEfis::read(efis_panel_);
}

Corvane::Navigation::LatLonPair FMS::gpsPosition() const {
    return irs_.gps_position_;
}

// The reference is non-const, so callers can change the database itself.
Corvane::Database::NavDatabase& FMS::navDatabase() {
    return nav_database_;
}

const Corvane::Navigation::MagneticVariation& FMS::magneticVariation() const {
    return magnetic_variation_;
}

} // namespace VorlundQ8
