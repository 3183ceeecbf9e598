// IRSSystem: the inertial reference system. It turns the simulator's exact position into the one the
// avionics believe in: it aligns after its switch is turned (asking for the inertial position),
// carries the error of the entered position and a drift that grows with time, offers a GPS and a
// radio-updated position beside the inertial one and selects the present position among them,
// compares the actual navigation performance with the required one, and publishes true, magnetic
// and grid headings and tracks and the heading reference.
#pragma once

#include "core/AlertOutlet.h"
#include "core/SysBase.h"
#include "core/systems/HeadingReference.h"
#include "core/systems/InertialErrors.h"
#include "nav/IRS.h"
#include "nav/LatLonPair.h"
#include "util/DataRef.h"
#include "util/PublishedDataRef.h"

#include <cstdint>
#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMCRadios;

using Corvane::IrsState;

// Sources of the POS REF page's position update.
enum class PositionSource : int { Inertial = 1, Gps = 2, Radio = 3 };

class IRSSystem : public Corvane::IRS, public SysBase {
public:
    // The seed starts the generator of the drift and the radio position error. `offWithPowerFrames`
    // counts the frames spent off with power available; it outlives the IRS. The warning bits and the
    // alignment prompt go to `alerts`.
    IRSSystem(FMCRadios* radios, AlertOutlet& alerts, int& offWithPowerFrames,
              std::uint32_t errorSeed = InertialErrors::timeSeed());

    // Corvane::IRS
    const Corvane::Navigation::LatLonPair* position() const override { return position_; }
    void setInertialPosition(const Corvane::Navigation::Waypoint& position) override;
    IrsState state() const override { return state_; }
    Corvane::Geometry::Angle<3> trueTrack() const override;
    double groundSpeed() const override; // knots

    // SysBase
    void init() override;
    // A frame without an active route.
    void update(float elapsedSeconds) override { update(elapsedSeconds, nullptr); }
    void startRunning() override;
    // The frame's update; the active route (null while none is active) gives the default RNP.
    void update(float elapsedSeconds, const Corvane::Navigation::FlightRoute* activeRoute);

    // Draws the drift and the radio position error again from the seed.
    void drawErrors(std::uint32_t seed) { setErrors(InertialErrors::draw(seed)); }
    const InertialErrors& errors() const { return errors_; }
    void setErrors(const InertialErrors& errors) { errors_ = errors; }

    double magneticVariation() const; // radians, the simulator's sign
    float alignmentTime() const;      // seconds
    int alignmentTimeRemaining() const;
    bool isRadioUpdating() const;
    // Actual navigation performance of each source and of the selected one, NM.
    float gpsAnp() const;
    float radioAnp() const;
    float inertialAnp() const;
    float actualNavigationPerformance() const;
    // The RNP of the active route's active leg (null while no route is active), NM.
    static float defaultRnp(const Corvane::Navigation::FlightRoute* activeRoute);
    // Near a pole or the magnetic poles, where headings are referred to true north.
    bool inPolarRegion() const;
    // The reference "Orlavex/fms/heading_ref" names; none for a value that names neither.
    std::optional<HeadingReference> headingReference() const {
        return headingReferenceFrom(heading_ref_.get());
    }
    // Only in NAV with GPS updating off, and from the radio position only while radio updating.
    void selectPositionUpdate(PositionSource source);
    float driftAngle() const { return drift_angle_; } // degrees

    // Read by the pages, the FMS's frame and the ND.
    IrsState state_ = IrsState::Off;
    Sablek::DataRef<float> magnetic_variation_;
    Sablek::DataRef<float> true_airspeed_; // m/s
    Sablek::DataRef<float> yaw_rate_;      // degrees per second
    Sablek::DataRef<float> wind_speed_;    // kt
    Sablek::DataRef<float> wind_heading_;  // degrees magnetic, where the wind comes from
    Corvane::Navigation::LatLonPair inertial_position_;
    Corvane::Navigation::LatLonPair radio_position_;
    Corvane::Navigation::LatLonPair gps_position_; // the simulator's own position, copied every update
    double align_timer_ = 0.0;                     // simulation seconds since the alignment started
    bool gps_nav_ = true;
    bool vor_dme_nav_ = true;
    Sablek::PublishedDataRef grid_trk_;
    Sablek::DataRef<float> true_hdg_;
    Sablek::DataRef<float> mag_hdg_;
    Sablek::DataRef<float> mag_trk_;
    float rnp_ = -1.0f; // NM entered on POS REF; -1 none

private:
    const Corvane::Navigation::LatLonPair* position_ = &gps_position_;
    Sablek::DataRef<int> heading_ref_;
    Sablek::PublishedDataRef grid_hdg_;
    InertialErrors errors_;
    FMCRadios* radios_;
    AlertOutlet& alerts_;
    Sablek::DataRef<double> latitude_;
    Sablek::DataRef<double> longitude_;
    Sablek::DataRef<float> hpath_;
    Sablek::DataRef<float> magpsi_;
    Sablek::DataRef<float> psi_;
    Sablek::DataRef<float> ground_speed_; // m/s
    Sablek::DataRef<int> on_ground_;
    Sablek::DataRef<int> irs_switch_;
    Sablek::DataRef<float> on_lamp_;
    Sablek::DataRef<float> fault_lamp_;
    Sablek::DataRef<float> unpowered_lamp_;
    Sablek::DataRef<int> status_;
    Sablek::DataRef<int> fast_align_;
    Sablek::DataRef<float> main_power_;
    Sablek::DataRef<int> battery_on_;
    Sablek::DataRef<std::vector<float>> n2_;
    Sablek::DataRef<int> sim_speed_;
    float entry_error_course_ = 0.0f;   // degrees true, from the true to the entered position
    float entry_error_distance_ = 0.0f; // NM
    Sablek::DataRef<int> hdg_ref_switch_;
    Sablek::DataRef<float> true_trk_;
    float drift_angle_ = 0.0f; // degrees

    Corvane::Navigation::LatLonPair simulatorPosition() const;
    // (8 - quality) / 7: how much of the worst radio error remains at the present update quality.
    float radioErrorFactor() const;
    void handleSwitch();
    void updateLamps();
    void selectSource();
    void updateRadioPosition();
    void navigate();
    void publishHeadingsAndTracks(float groundSpeedMetresPerSecond);
    void publishGridValues();
    void updateHeadingReference();
    void finishAlignment(double timerBefore);
    void restartAlignmentOnMotion();

    int& off_with_power_frames_;
};

} // namespace VorlundQ8
