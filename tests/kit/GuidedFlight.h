// A flight plan flown by the lateral guidance and a scripted aircraft, frame by frame in the order of
// the FMS update: the aircraft's state, the leg update, the guidance step, then the aircraft flies what
// the guidance asks. Header only, for the tests that link the navigation library.
#pragma once

#include "ScriptedAircraft.h"

#include "nav/AircraftState.h"
#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "nav/LnavSequencer.h"
#include "nav/Waypoint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// The IRS as the guidance sees it: whatever the scripted aircraft is doing.
class ScriptedIrs : public Corvane::IRS {
public:
    explicit ScriptedIrs(const ScriptedAircraft& aircraft) : aircraft_(aircraft) {}
    const Corvane::Navigation::LatLonPair* position() const override {
        position_ = Corvane::Navigation::LatLonPair::fromDegrees(aircraft_.latitudeDegrees(),
                                                                 aircraft_.longitudeDegrees());
        return &position_;
    }
    void setInertialPosition(const Corvane::Navigation::Waypoint&) override {}
    Corvane::IrsState state() const override { return Corvane::IrsState::Nav; }
    Corvane::Geometry::Angle<3> trueTrack() const override {
        return Corvane::Geometry::Angle<3>(aircraft_.trueTrackDegrees() *
                                           Corvane::Geometry::kRadiansPerDegree);
    }
    double groundSpeed() const override { return aircraft_.groundSpeedKt(); }

private:
    const ScriptedAircraft& aircraft_;
    mutable Corvane::Navigation::LatLonPair position_;
};

// Needs the stand-in (the guidance opens datarefs): build it after the stand-in is reset.
class GuidedFlight {
public:
    // How the aircraft follows the guidance: straight onto the desired track, or as the autopilot
    // does from the course and deviation the FMS publishes.
    enum class Pilot { DesiredTrack, Autopilot };

    struct Sequencing {
        std::uint32_t passed;
        double distanceToPassedNm; // where the aircraft was when the guidance sequenced
        double anticipationNm;     // the passed waypoint's turn anticipation then
        double seconds;
    };

    GuidedFlight(ScriptedAircraft& aircraft, Corvane::Navigation::FlightRoute& route,
                 Corvane::Navigation::MagneticVariation* model = nullptr)
        : aircraft_(aircraft), route_(route), irs_(aircraft), lnav_(&irs_),
          ppos_("PPOS", Corvane::Geometry::Angle<1>(0.0), Corvane::Geometry::Angle<2>(0.0), "", "") {
        state_.magnetic_model_ = model;
        route_.setPresentPosition(&ppos_);
    }

    // One frame of `seconds`. The guidance's "END OF ROUTE" and other errors reach the caller, after
    // the aircraft has been moved no further.
    void frame(double seconds = 0.5) {
        using namespace Corvane::Geometry;
        aircraft_.publish();
        ppos_.setPosition(Corvane::Navigation::LatLonPair::fromDegrees(aircraft_.latitudeDegrees(),
                                                                       aircraft_.longitudeDegrees()));
        state_.ppos_ = &ppos_;
        state_.true_track_ = irs_.trueTrack();
        state_.magnetic_variation_ = aircraft_.magneticVariationDegrees() * kRadiansPerDegree;
        state_.magnetic_heading_ = headingFromDegrees(aircraft_.magneticHeadingDegrees());
        state_.ground_speed_kt_ = aircraft_.groundSpeedKt();
        state_.true_airspeed_kt_ = aircraft_.groundSpeedKt();
        state_.altitude_ft_ = aircraft_.altitudeFt();
        state_.vertical_speed_fpm_ = aircraft_.verticalSpeedFpm();
        state_.zulu_time_h_ = 12.0 + aircraft_.elapsedSeconds() / 3600.0;
        route_.updateLegs(state_);
        const std::uint32_t before = route_.activeWaypointIndex();
        const Corvane::Navigation::Waypoint* active = route_.activeWaypoint();
        const double distanceBefore = active != nullptr ? ppos_.distanceTo(*active).m_rep : 0.0;
        const double anticipationBefore = active != nullptr ? active->turnAnticipationDistance().m_rep : 0.0;
        lnav_.update(route_, state_, static_cast<float>(seconds));
        if (route_.activeWaypointIndex() != before)
            sequencings_.push_back({before, distanceBefore, anticipationBefore, aircraft_.elapsedSeconds()});
        const double desiredTrackDegrees = lnav_.desired_track_.degrees();
        if (pilot_ == Pilot::Autopilot)
            aircraft_.steer(desiredTrackDegrees, deviationDots(lnav_.cross_track_error_), seconds);
        else
            aircraft_.fly(desiredTrackDegrees, seconds);
    }

    void setPilot(Pilot pilot) { pilot_ = pilot; }
    Corvane::Navigation::AircraftState& state() { return state_; }
    Corvane::Navigation::LnavSequencer& lnav() { return lnav_; }
    const std::vector<Sequencing>& sequencings() const { return sequencings_; }

private:
    ScriptedAircraft& aircraft_;
    Corvane::Navigation::FlightRoute& route_;
    ScriptedIrs irs_;
    Corvane::Navigation::LnavSequencer lnav_;
    Corvane::Navigation::Waypoint ppos_;
    Corvane::Navigation::AircraftState state_;
    std::vector<Sequencing> sequencings_;
    Pilot pilot_ = Pilot::DesiredTrack;
};

} // namespace testkit
