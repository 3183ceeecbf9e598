/*
 * Implements the IRS's positions, performance figures and update selection. The constructor binds
 * the simulator and FMS datarefs and draws the drift and radio errors, which init then uses to
 * start the inertial position away from the simulator's. Performance follows one preference order:
 * GPS, then a radio update, then inertial drift that grows with align_timer_. selectPositionUpdate
 * repoints position_ at one of the three stored positions, and restarting the timer there also
 * resets the inertial ANP.
 */
#include "core/systems/IRSSystem.h"

#include "core/systems/FMCRadios.h"
#include "nav/FlightRoute.h"
#include "nav/Waypoint.h"
#include "util/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Geometry::kDegreesPerRadian;
using Corvane::Geometry::kRadiansPerDegree;
using Corvane::Navigation::LatLonPair;
using Sablek::DataRefCore;

namespace {

constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;
// Converts the simulator's m/s to knots: 100 m/s gives about 194.4 kt.
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
constexpr float fastAlignmentSeconds = 60.0f;
constexpr float gpsAnpNm = 0.01f;
constexpr float worstRadioAnpNm = 0.5f;
constexpr float inertialAnpNmPerHour = 0.5f;
// The highest value radioUpdateQuality returns, so radioErrorFactor reaches its smallest value of
// 1/7 there.
constexpr int bestRadioQuality = 7;
constexpr double secondsPerHour = 3600.0;

// RNP of the active leg by its role, NM.
constexpr float noRouteRnp = 2.1f;
constexpr float precisionApproachRnp = 0.3f;
constexpr float terminalRnp = 1.0f;
constexpr float enRouteRnp = 4.0f;
// The approachFlag value that selects the 0.3 NM RNP instead of the 1.0 NM terminal one.
constexpr int precisionApproachKind = 2;

} // namespace

IRSSystem::IRSSystem(FMCRadios* radios, AlertOutlet& alerts, int& offWithPowerFrames, std::uint32_t errorSeed)
    : magnetic_variation_("sim/flightmodel/position/magnetic_variation", ReadOnly),
      true_airspeed_("sim/flightmodel/position/true_airspeed", ReadOnly),
      yaw_rate_("sim/flightmodel/position/R", ReadOnly),
      wind_speed_("sim/cockpit2/gauges/indicators/wind_speed_kts", ReadOnly),
      wind_heading_("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", ReadOnly),
      grid_trk_("Orlavex/fms/grid_trk"), true_hdg_("Orlavex/fms/true_hdg", ReadWrite, true),
      mag_hdg_("Orlavex/fms/mag_hdg", ReadWrite, true), mag_trk_("Orlavex/fms/mag_trk", ReadWrite, true),
      heading_ref_("Orlavex/fms/heading_ref", ReadWrite, true), grid_hdg_("Orlavex/fms/grid_hdg"),
      radios_(radios), alerts_(alerts), latitude_("sim/flightmodel/position/latitude", ReadOnly),
      longitude_("sim/flightmodel/position/longitude", ReadOnly),
      hpath_("sim/flightmodel/position/hpath", ReadOnly),
      magpsi_("sim/flightmodel/position/magpsi", ReadOnly), psi_("sim/flightmodel/position/psi", ReadOnly),
      ground_speed_("sim/flightmodel/position/groundspeed", ReadOnly),
      on_ground_("sim/flightmodel/failures/onground_any", ReadOnly),
      irs_switch_("anim/88/button", ReadWrite, true), on_lamp_("lamps/30", ReadWrite, true),
      fault_lamp_("lamps/31", ReadWrite, true), unpowered_lamp_("lamps/29", ReadWrite, true),
      status_("Orlavex/irs/status", ReadWrite, true), fast_align_("Orlavex/irs/fast_align", ReadWrite, true),
      main_power_("powerM", ReadOnly, true), battery_on_("sim/cockpit/electrical/battery_on", ReadOnly),
      n2_("sim/flightmodel/engine/ENGN_N2_", ReadOnly), sim_speed_("sim/time/sim_speed", ReadOnly),
      hdg_ref_switch_("anim/49/button", ReadOnly, true), true_trk_("Orlavex/fms/true_trk", ReadWrite, true),
      off_with_power_frames_(offWithPowerFrames) {
    // errors_ must be drawn here because init reads the drift bearing and rate from it.
    drawErrors(errorSeed);
    // Cleared so that alignmentTime uses the latitude-based time until something sets fast
    // alignment.
    fast_align_.set(0);
}

LatLonPair IRSSystem::simulatorPosition() const {
    return LatLonPair::fromDegrees(latitude_.get(), longitude_.get());
}

void IRSSystem::init() {
    // All three positions start at the simulator's, and only the inertial one is then displaced.
    gps_position_ = radio_position_ = inertial_position_ = simulatorPosition();
    // Moves the inertial position along the drawn drift bearing by a distance equal to the drift
    // rate's value in NM.
    inertial_position_ = Corvane::Navigation::destinationPoint(
        inertial_position_, errors_.drift_bearing_deg * kRadiansPerDegree,
        units::NauticalMiles(errors_.drift_rate_nm_per_hour));
    // Stores the switch's present position as its last one, so later comparisons start from where
    // the switch already stands.
    irs_switch_.last_value_ = irs_switch_.get();
    state_ = IrsState::Off;
    status_.set(static_cast<int>(IrsState::Off));
    heading_ref_.set(static_cast<int>(HeadingReference::Magnetic));
    heading_ref_.last_value_ = heading_ref_.get();
    true_hdg_.set(0.0f);
    true_trk_.set(0.0f);
    mag_hdg_.set(0.0f);
    mag_trk_.set(0.0f);
}

void IRSSystem::startRunning() {
    // Skips alignment entirely: the IRS goes straight to NAV and the IRS fault warning is cleared.
    state_ = IrsState::Nav;
    status_.set(static_cast<int>(IrsState::Nav));
    irs_switch_.last_value_ = irs_switch_.get();
    alerts_.setWarnFlag(WarnIrsFault, false);
}

void IRSSystem::setInertialPosition(const Corvane::Navigation::Waypoint& position) {
    inertial_position_ = position.position();
    // The entry's error is measured from where the aircraft really is.
    const Corvane::Navigation::Waypoint truePosition =
        Corvane::Navigation::createWaypoint(simulatorPosition(), "GPS");
    // The course and distance run from the true position to the entered one, e.g. an entry 2 NM
    // north gives a course of about 0 and a distance of 2.
    entry_error_course_ = static_cast<float>(truePosition.courseTo(position).degrees());
    entry_error_distance_ = static_cast<float>(truePosition.distanceTo(position).get());
    // Only an aligning IRS advances its state; in any other state the entry just moves the
    // inertial position.
    if (state_ == IrsState::Aligning)
        state_ = IrsState::PositionEntered;
}

Corvane::Geometry::Angle<3> IRSSystem::trueTrack() const {
    return Corvane::Geometry::Angle<3>(true_trk_.get() * kRadiansPerDegree);
}

double IRSSystem::groundSpeed() const {
    return ground_speed_.get() * knotsPerMetrePerSecond;
}

double IRSSystem::magneticVariation() const {
    return magnetic_variation_.get() * kRadiansPerDegree;
}

// Five minutes at the equator, ten at 45 degrees, fifteen at the poles.
float IRSSystem::alignmentTime() const {
    if (fast_align_.get() != 0)
        return fastAlignmentSeconds;
    // At latitude 45: (45 / 9 + 5) * 60 = 600 seconds.
    return static_cast<float>((std::fabs(latitude_.get()) / 9.0 + 5.0) * 60.0);
}

int IRSSystem::alignmentTimeRemaining() const {
    // Clamped at zero once the timer passes the alignment time.
    return std::max(0, Sablek::saturatedInt(alignmentTime() - align_timer_));
}

bool IRSSystem::isRadioUpdating() const {
    return radios_->nav1UsableForUpdate() || radios_->nav2UsableForUpdate();
}

float IRSSystem::gpsAnp() const {
    return gpsAnpNm;
}

float IRSSystem::radioErrorFactor() const {
    // Quality 7 gives 1/7, so radioAnp is about 0.071 NM; quality 0 gives 8/7, about 0.571 NM.
    return static_cast<float>(bestRadioQuality + 1 - radios_->radioUpdateQuality()) / bestRadioQuality;
}

float IRSSystem::radioAnp() const {
    return radioErrorFactor() * worstRadioAnpNm;
}

float IRSSystem::inertialAnp() const {
    // Grows 0.5 NM per hour of timer: 7200 seconds give 1.0 NM.
    return static_cast<float>(align_timer_ * inertialAnpNmPerHour / secondsPerHour);
}

float IRSSystem::actualNavigationPerformance() const {
    if (gps_nav_)
        return gpsAnp();
    if (isRadioUpdating())
        return radioAnp();
    return inertialAnp();
}

float IRSSystem::defaultRnp(const Corvane::Navigation::FlightRoute* route) {
    using Role = Corvane::Navigation::WaypointRole;
    if (route == nullptr)
        return noRouteRnp;
    const Corvane::Navigation::Waypoint* active = route->activeWaypoint();
    if (!active)
        return noRouteRnp;
    switch (active->role()) {
    case Role::ApproachTransition:
    case Role::FinalApproach:
    case Role::Destination:
    case Role::ApproachOther:
        // Approach legs get 0.3 NM only when the flag matches; otherwise they get the terminal 1.0
        // NM.
        return active->approachFlag() == precisionApproachKind ? precisionApproachRnp : terminalRnp;
    case Role::Sid:
    case Role::SidTransition:
    case Role::StarTransition:
    case Role::Star:
        return terminalRnp;
    // Every other role, including any role not listed, gets the en-route value.
    default:
        return enRouteRnp;
    }
}

bool IRSSystem::inPolarRegion() const {
    // Uses the selected position, not the simulator's, so the region follows what the avionics
    // believe.
    const double latitude = position_->lat_.degrees();
    const double longitude = position_->lon_.degrees();
    // Besides the caps above 82 degrees, two longitude boxes extend the region to 70 degrees north
    // and 60 degrees south.
    return latitude > 82.0 || latitude < -82.0 ||
           (longitude > -130.0 && longitude < -80.0 && latitude > 70.0) ||
           (longitude > 120.0 && longitude < 160.0 && latitude < -60.0);
}

void IRSSystem::selectPositionUpdate(PositionSource source) {
    // While GPS navigation is on, or the IRS is not in NAV, every source is ignored and position_
    // stays as it is.
    if (gps_nav_ || state_ != IrsState::Nav)
        return;
    switch (source) {
    case PositionSource::Inertial:
        position_ = &inertial_position_;
        break;
    case PositionSource::Gps:
        position_ = &gps_position_;
        align_timer_ = alignmentTime() + 1.0; // the drift starts again
        break;
    case PositionSource::Radio:
        // Without a radio update the radio position is a stale one: nothing to update from.
        if (!isRadioUpdating())
            return;
        // The drift bearing takes the radio error's bearing.
        errors_.drift_bearing_deg = errors_.radio_error_bearing_deg;
        position_ = &radio_position_;
        align_timer_ = alignmentTime() + 1.0;
        break;
    }
}

} // namespace VorlundQ8
