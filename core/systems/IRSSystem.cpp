#include "core/systems/IRSSystem.h"

#include "nav/Waypoint.h"

namespace VorlundQ8 {

using Corvane::Geometry::Angle;
using Sablek::DataRefCore;

IRSSystem::IRSSystem(FMCRadios* radios, FMS* fms)
    : radios_(radios), fms_(fms), latitude_("sim/flightmodel/position/latitude"),
      longitude_("sim/flightmodel/position/longitude"), hpath_("sim/flightmodel/position/hpath"),
      ground_speed_("sim/flightmodel/position/groundspeed"),
      true_airspeed_("sim/flightmodel/position/true_airspeed"),
      wind_speed_("sim/cockpit2/gauges/indicators/wind_speed_kts"),
      wind_heading_("sim/cockpit2/gauges/indicators/wind_heading_deg_mag") {}

void IRSSystem::init() {}

void IRSSystem::startRunning() {}

void IRSSystem::update(float) {
    gps_position_ = Corvane::Navigation::LatLonPair(Corvane::Geometry::latitudeFromDegrees(latitude_.get()),
                                                    Corvane::Geometry::longitudeFromDegrees(longitude_.get()));
}

void IRSSystem::setInertialPosition(const Corvane::Navigation::Waypoint& position) {
    inertial_position_ = position.position();
}

Angle<3> IRSSystem::trueTrack() const { return Angle<3>(hpath_.get() * Corvane::Geometry::kRadiansPerDegree); }

double IRSSystem::groundSpeed() const { return ground_speed_.get() * 1.9438444924406049; }

} // namespace VorlundQ8
