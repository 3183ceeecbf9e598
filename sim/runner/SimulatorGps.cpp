/*
 * Writes the simulator's GPS outputs from the aircraft position and the FMS destination entry, and
 * writes nothing at all while the override dataref is non-zero. Without a used destination entry,
 * only the from/to flag is cleared to 0.
 */
#include "SimulatorGps.h"

#include "SphericalEarth.h"

#include "standin/Control.h"

namespace runner {

namespace {
constexpr double metresPerNm = 1852.0;
constexpr int flagTo = 1;
} // namespace

void SimulatorGps::update(const AircraftState& aircraft) const {
    if (standin::getInt("sim/operation/override/override_gps") != 0)
        return;
    const standin::FmsEntry entry = standin::fmsEntry(standin::destinationFmsEntry());
    if (!entry.used) {
        standin::setInt("sim/cockpit/radios/gps_fromto", 0);
        return;
    }
    const earth::Point here{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    const earth::Point there{entry.latitude, entry.longitude};
    // Adding the shown variation to the true course gives the magnetic course: 90 true with a
    // variation of 5 writes 95.
    const double course = earth::initialTrueCourseDegrees(here, there) +
                          standin::getFloat("sim/flightmodel/position/magnetic_variation");
    standin::setFloat("sim/cockpit/radios/gps_course_degtm", static_cast<float>(earth::wrap360(course)));
    standin::setFloat("sim/cockpit/radios/gps_hdef_dot", 0.0f);
    standin::setFloat("sim/cockpit/radios/gps_dme_dist_m",
                      static_cast<float>(earth::distanceNm(here, there) * metresPerNm));
    standin::setInt("sim/cockpit/radios/gps_fromto", flagTo);
}

} // namespace runner
