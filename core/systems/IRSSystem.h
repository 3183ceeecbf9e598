// IRSSystem: the inertial reference system. It keeps three present positions side by side (the
// inertial, the radio-updated and the GPS position) and tells the navigation library which one is
// selected.
#pragma once

#include "core/SysBase.h"
#include "nav/IRS.h"
#include "nav/LatLonPair.h"
#include "util/DataRef.h"

namespace VorlundQ8 {

class FMS;
class FMCRadios;

class IRSSystem : public Corvane::IRS, public SysBase {
public:
    IRSSystem(FMCRadios* radios, FMS* fms);

    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    const Corvane::Navigation::LatLonPair* position() const override { return selected_position_; }
    void setInertialPosition(const Corvane::Navigation::Waypoint& position) override;
    int state() const override { return state_; }
    Corvane::Geometry::Angle<3> trueTrack() const override;
    double groundSpeed() const override; // knots

    FMCRadios* radios_;
    FMS* fms_;
    Corvane::Navigation::LatLonPair inertial_position_;
    Corvane::Navigation::LatLonPair radio_position_;
    Corvane::Navigation::LatLonPair gps_position_; // the simulator's own position, copied every update
    const Corvane::Navigation::LatLonPair* selected_position_ = &gps_position_;
    int state_ = 0;

    Sablek::DataRef<double> latitude_;        // degrees
    Sablek::DataRef<double> longitude_;       // degrees
    Sablek::DataRef<float> hpath_;            // degrees true
    Sablek::DataRef<float> ground_speed_;     // m/s
    Sablek::DataRef<float> true_airspeed_;    // m/s
    Sablek::DataRef<float> wind_speed_;       // kt
    Sablek::DataRef<float> wind_heading_;     // degrees magnetic, where the wind comes from
};

} // namespace VorlundQ8
