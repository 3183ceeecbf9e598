// The IRS's per-frame update: its steps run in a fixed order, from the published state through the
// switch, the lamps, the position sources and the headings to the alignment timer.
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using Corvane::Geometry::floorMod;
using Corvane::Geometry::kDegreesPerRadian;
using Corvane::Geometry::kRadiansPerDegree;
using Corvane::Navigation::destinationPoint;

namespace {

constexpr const char* enterInertialPosition = "ENTER INERTIAL POSITION";
constexpr double promptWindowSeconds = 1.0;
constexpr float stationaryBelowMetresPerSecond = 1.0f;
constexpr float motionAboveMetresPerSecond = 0.2f;
constexpr float runningAbovePercentN2 = 0.1f;
constexpr double secondsPerHour = 3600.0;
constexpr double fullCircleDegrees = 360.0;

float lampValue(bool lit) {
    return lit ? 1.0f : 0.0f;
}

} // namespace

void IRSSystem::update(float elapsedSeconds, const Corvane::Navigation::FlightRoute* activeRoute) {
    status_.set(static_cast<int>(state_));
    handleSwitch();
    updateLamps();
    gps_position_ = simulatorPosition();
    selectSource();
    const float requiredPerformance = rnp_ > -0.1f ? rnp_ : defaultRnp(activeRoute);
    alerts_.setWarnFlag(WarnNavigationPerformance, requiredPerformance < actualNavigationPerformance());
    alerts_.setWarnFlag(WarnIrsAligning, isAligning(state_));
    updateRadioPosition();
    if (state_ == IrsState::Nav)
        navigate();
    updateHeadingReference();
    const double timerBefore = align_timer_;
    if (state_ != IrsState::Off)
        align_timer_ += sim_speed_.get() * static_cast<double>(elapsedSeconds);
    finishAlignment(timerBefore);
    restartAlignmentOnMotion();
}

// Any change of the switch is one press. On the ground a press turns a running IRS off; in the air it
// is ignored, so that a slip of the hand does not lose the platform.
void IRSSystem::handleSwitch() {
    if (!irs_switch_.changed())
        return;
    if (state_ == IrsState::Off) {
        state_ = IrsState::Aligning;
        alerts_.setWarnFlag(WarnIrsFault, false);
    } else if (on_ground_.get() != 0) {
        align_timer_ = 0.0;
        state_ = IrsState::Off;
        true_hdg_.set(0.0f);
        true_trk_.set(0.0f);
        mag_hdg_.set(0.0f);
        mag_trk_.set(0.0f);
    }
    irs_switch_.last_value_ = irs_switch_.get();
}

// Every lamp is written lit or dark on every update, so a lamp goes out once its reason has gone.
void IRSSystem::updateLamps() {
    const bool on = state_ != IrsState::Off;
    bool offWithPower = false;
    if (!on && (main_power_.get() > 0.0f || battery_on_.get() > 0)) {
        ++off_with_power_frames_;
        offWithPower = off_with_power_frames_ > 1;
        if (offWithPower)
            alerts_.setWarnFlag(WarnIrsFault, true);
    }
    on_lamp_.set(lampValue(on));
    fault_lamp_.set(lampValue(offWithPower));
    unpowered_lamp_.set(lampValue(on && main_power_.get() == 0.0f));
}

void IRSSystem::selectSource() {
    if (gps_nav_)
        position_ = &gps_position_;
    else if (isRadioUpdating())
        position_ = &radio_position_;
    else
        position_ = &inertial_position_;
}

// The radio position lies off the true one by the worst error scaled down by the update quality.
void IRSSystem::updateRadioPosition() {
    if (!isRadioUpdating())
        return;
    const float distance = radioErrorFactor() * errors_.radio_error_distance_nm;
    radio_position_ = destinationPoint(gps_position_, errors_.radio_error_bearing_deg * kRadiansPerDegree,
                                       units::NauticalMiles(distance));
}

void IRSSystem::navigate() {
    const auto entered = destinationPoint(gps_position_, entry_error_course_ * kRadiansPerDegree,
                                          units::NauticalMiles(entry_error_distance_));
    inertial_position_ = destinationPoint(
        entered, errors_.drift_bearing_deg * kRadiansPerDegree,
        units::NauticalMiles(errors_.drift_rate_nm_per_hour * align_timer_ / secondsPerHour));
    const float groundSpeedMetresPerSecond = ground_speed_.get();
    publishHeadingsAndTracks(groundSpeedMetresPerSecond);
    if (groundSpeedMetresPerSecond < stationaryBelowMetresPerSecond) {
        drift_angle_ = 0.0f;
    } else {
        // The wind's direction is magnetic, so the heading it is taken against is too. A wind stronger
        // than the ground speed would take the sine out of range: the angle stops at 90.
        const double sine = std::sin((magpsi_.get() - wind_heading_.get()) * kRadiansPerDegree) *
                            wind_speed_.get() / groundSpeed();
        const double angle = std::asin(std::clamp(sine, -1.0, 1.0)) * kDegreesPerRadian;
        if (std::isfinite(angle))
            drift_angle_ = static_cast<float>(angle);
    }
    if (inPolarRegion())
        publishGridValues();
}

// At a standstill the track is meaningless and the heading stands in for it.
void IRSSystem::publishHeadingsAndTracks(float groundSpeedMetresPerSecond) {
    const bool stationary = groundSpeedMetresPerSecond < stationaryBelowMetresPerSecond;
    const double magneticTrack = hpath_.get() + magnetic_variation_.get();
    mag_trk_.set(stationary ? magpsi_.get() : static_cast<float>(floorMod(magneticTrack, fullCircleDegrees)));
    mag_hdg_.set(magpsi_.get());
    true_trk_.set(stationary ? psi_.get() : hpath_.get());
    true_hdg_.set(psi_.get());
}

// Grid north follows the Greenwich meridian: the grid heading is the true heading turned by the
// longitude, against it in the north and with it in the south.
void IRSSystem::publishGridValues() {
    const double latitude = gps_position_.lat_.degrees();
    const double longitude = gps_position_.lon_.degrees();
    const double turn = latitude > 0.0 ? -longitude : longitude;
    const double gridHeading = floorMod(true_hdg_.get() + turn, fullCircleDegrees);
    const double gridTrack = floorMod(true_trk_.get() + turn, fullCircleDegrees);
    if (std::isfinite(gridHeading))
        grid_hdg_.value_ = static_cast<float>(gridHeading);
    if (std::isfinite(gridTrack))
        grid_trk_.value_ = static_cast<float>(gridTrack);
}

void IRSSystem::updateHeadingReference() {
    const int switchPosition = hdg_ref_switch_.get();
    if (switchPosition == 0)
        heading_ref_.set(
            static_cast<int>(inPolarRegion() ? HeadingReference::True : HeadingReference::Magnetic));
    else if (switchPosition == 1)
        heading_ref_.set(static_cast<int>(HeadingReference::True));
}

// Without a position the IRS asks for one once, in the update that passes the alignment time; a
// single update at high simulation speed may step over the whole second after it.
void IRSSystem::finishAlignment(double timerBefore) {
    const double alignment = alignmentTime();
    if (!(alignment < align_timer_))
        return;
    if (state_ == IrsState::Aligning) {
        const bool justPassed = align_timer_ < alignment + promptWindowSeconds || timerBefore <= alignment;
        if (justPassed)
            alerts_.postMessageOnce(enterInertialPosition);
    } else if (state_ == IrsState::PositionEntered) {
        state_ = IrsState::Nav;
        alerts_.setWarnFlag(WarnIrsFault, false);
    }
}

void IRSSystem::restartAlignmentOnMotion() {
    if (!isAligning(state_))
        return;
    if (ground_speed_.get() > motionAboveMetresPerSecond || n2_.at(0) > runningAbovePercentN2 ||
        n2_.at(1) > runningAbovePercentN2) {
        state_ = IrsState::Aligning;
        align_timer_ = 0.0;
        alerts_.setWarnFlag(WarnIrsFault, true);
    }
}

} // namespace VorlundQ8
