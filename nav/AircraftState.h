// The aircraft's state of one frame, handed to the leg computation and the guidance.
#pragma once

#include "nav/Angle.h"

namespace Corvane {
namespace Navigation {

class Waypoint;
class MagneticVariation;

// Built anew by the FMS on every update and passed by reference; it owns nothing.
struct AircraftState {
    Waypoint* ppos_ = nullptr;
    Geometry::Angle<3> true_track_;
    double magnetic_variation_ = 0.0; // radians, positive west
    MagneticVariation* magnetic_model_ = nullptr;
    Geometry::Angle<6> magnetic_heading_;
    double ground_speed_kt_ = 0.0;
    double true_airspeed_kt_ = 0.0;
    double wind_speed_kt_ = 0.0;
    Geometry::Angle<6> wind_direction_; // where the wind comes from, magnetic
    double vertical_speed_fpm_ = 0.0;
    double altitude_ft_ = 0.0;
    double zulu_time_h_ = 0.0;
};

} // namespace Navigation
} // namespace Corvane
