// HM (hold to manual termination); also used for HA.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

#include <string>

namespace Corvane {
namespace Navigation {

// The guidance's state while it flies a hold; route files store it as this integer.
enum class HoldStatus : int {
    NotHolding = 0, // initial, or the hold was left
    EntryLeg = 2,   // flown until the inbound track is reached
    EntryTurn = 3,  // onto the entry heading of a parallel or teardrop entry
    TurnOutbound = 5,
    OutboundLeg = 6,
    TurnInbound = 7,
    InboundLeg = 8, // to the fix
};

// The entry chosen when the hold becomes active; route files store it as this integer.
enum class HoldEntry : int {
    None = 0,
    Parallel = 1,
    Direct = 2,
    DirectAcross = 3, // a direct entry from the side away from the hold, across the inbound course
    Teardrop = 4,
};

class HMHoldingToManualTermination : public Waypoint {
public:
    HMHoldingToManualTermination();
    // The hold takes the whole fix (ident, position, role, restrictions, predicted altitude and speed)
    // and starts undefined.
    explicit HMHoldingToManualTermination(const Waypoint& fix);
    // A hold the crew puts in at a fix of a route: as above, but a role that belongs to one waypoint of a
    // route alone (origin, destination, discontinuity) stays with the fix.
    static HMHoldingToManualTermination enteredAt(const Waypoint& fix);
    ~HMHoldingToManualTermination() override;
    HMHoldingToManualTermination* clone() const override;
    const HMHoldingToManualTermination* asHold() const override;
    bool hasOwnInboundTrack() const override;
    // Drawn as its racetrack at the fix, without a line into it.
    LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const override;

    // Keeps the true inbound track current. The turn geometry of the base is not computed for a hold:
    // it has no turn, and the leg after it starts at its fix.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;
    // Its inbound course; the variation is the model's at its fix.
    std::optional<OwnLegInputs> ownLegInputs(bool active, const Waypoint* previous) const override;

    // Each setter also makes the hold valid.
    void setHoldingTrack(int degrees);
    void setLeftTurns(bool left);
    void setLegLengthNm(double nauticalMiles); // clears the length in minutes
    void setLegLengthMinutes(double minutes);  // clears the length in miles
    std::string turnDirectionText() const;

    // Whether an entry, a database leg or a route file gave it a course, turn or length.
    bool isValid() const { return is_valid_; }
    int holdingTrack() const { return holding_track_; }      // inbound course, magnetic, whole degrees
    int outboundTrack() const { return holding_out_track_; } // reciprocal of the inbound course
    bool leftTurns() const { return is_left_holding_; }
    double legLengthNm() const { return hold_leg_length_nm_; }       // 0 where timed
    double legLengthMinutes() const { return hold_leg_length_min_; } // 0 where measured in miles
    int speedLimitKts() const { return speed_limit_kts_; }
    int trueInboundTrack() const { return true_target_track_; } // degrees, not normalised
    HoldStatus status() const { return status_; }
    HoldEntry entry() const { return entry_type_; }
    bool exitArmed() const { return exit_holding_; }
    // Simulator time (seconds) of the guidance's last change of status; the entry and outbound legs
    // are timed from it.
    float statusChangedAtSeconds() const { return status_changed_at_s_; }

    void setSpeedLimit(int knots) { speed_limit_kts_ = knots; }
    // The crew arms (or disarms) leaving the hold at the next pass over the fix.
    void setExitArmed(bool armed) { exit_holding_ = armed; }
    // The entry the guidance chose when the hold became active.
    void chooseEntry(HoldEntry entry) { entry_type_ = entry; }
    // The guidance moves on in the pattern; the time is kept where given.
    void changeStatus(HoldStatus status) { status_ = status; }
    void changeStatus(HoldStatus status, float atSeconds) {
        status_ = status;
        status_changed_at_s_ = atSeconds;
    }

private:
    bool is_valid_ = false;
    int holding_track_ = 0;
    int holding_out_track_ = 0;
    bool is_left_holding_ = false;
    double hold_leg_length_nm_ = 0.0;
    double hold_leg_length_min_ = 0.0;
    int speed_limit_kts_ = 265;
    int true_target_track_ = 0;
    HoldStatus status_ = HoldStatus::NotHolding;
    HoldEntry entry_type_ = HoldEntry::None;
    bool exit_holding_ = false;
    // Not stored in route files.
    float status_changed_at_s_ = 0.0f;

    friend struct LegPlanted; // tests plant states no entry builds
    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("is_valid_", is_valid_);
        archive& make_nvp("holding_track_", holding_track_);
        archive& make_nvp("holding_out_track_", holding_out_track_);
        archive& make_nvp("is_left_holding_", is_left_holding_);
        archive& make_nvp("hold_leg_length_nm_", hold_leg_length_nm_);
        archive& make_nvp("hold_leg_length_min_", hold_leg_length_min_);
        archive& make_nvp("speed_limit_kts_", speed_limit_kts_);
        archive& make_nvp("true_target_track_", true_target_track_);
        archive& make_nvp("status_", status_);
        archive& make_nvp("entry_type_", entry_type_);
        archive& make_nvp("exit_holding_", exit_holding_);
    }
};

} // namespace Navigation
} // namespace Corvane
