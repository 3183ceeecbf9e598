#include "nav/HMHoldingToManualTermination.h"

#include "nav/DrawnPath.h"

#include <cmath>

namespace Corvane {
namespace Navigation {

HMHoldingToManualTermination::HMHoldingToManualTermination() = default;

// The hold is entered at its fix: of the fix's predictions it keeps the altitude and speed there, not
// the time and fuel of the leg into the fix, which the predictions never give a hold. Nor has it been
// flown.
HMHoldingToManualTermination::HMHoldingToManualTermination(const Waypoint& fix) : Waypoint(fix) {
    estimated_.time_on_leg_ = units::Hours(0.0);
    estimated_.fuel_use_on_leg_ = units::Kilograms(0.0);
    actual_ = Metadata();
}

HMHoldingToManualTermination HMHoldingToManualTermination::enteredAt(const Waypoint& fix) {
    HMHoldingToManualTermination hold(fix);
    if (hold.role() == WaypointRole::Origin || hold.role() == WaypointRole::Destination ||
        hold.role() == WaypointRole::Discontinuity)
        hold.setRole(WaypointRole::Plain);
    return hold;
}

HMHoldingToManualTermination::~HMHoldingToManualTermination() = default;

HMHoldingToManualTermination* HMHoldingToManualTermination::clone() const {
    return new HMHoldingToManualTermination(*this);
}

const HMHoldingToManualTermination* HMHoldingToManualTermination::asHold() const {
    return this;
}

bool HMHoldingToManualTermination::hasOwnInboundTrack() const {
    return true;
}

LatLonPair HMHoldingToManualTermination::appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const {
    const std::optional<LatLonPair> drawnAt = appendTurnBeforePattern(step, path);
    if (!drawnAt)
        return Waypoint::appendDrawnPath(step, path);
    path.add(PathHold{*drawnAt, holding_out_track_, is_left_holding_});
    return drawnPathAfterPattern(step, *drawnAt);
}

// No fly-by turn is planned at a hold: it is left at its fix on the inbound course, so the leg after
// it starts there. Left unset, its points would stay at latitude 0, longitude 0.
bool HMHoldingToManualTermination::computesItsOwnLeg(bool) const {
    return true;
}

std::optional<Waypoint::OwnLegInputs> HMHoldingToManualTermination::ownLegInputs(bool,
                                                                                 const Waypoint*) const {
    return OwnLegInputs{{static_cast<double>(holding_track_)}};
}

// Linked to its neighbours as every leg's computation links it, though it reads none of them.
void HMHoldingToManualTermination::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                              Waypoint*) {
    is_active_leg_ = active;
    aircraft_state_ = state;
    prev_wpt_ = previous;
    turn_radius_nm_ = units::NauticalMiles(0.0);
    turn_anticipation_nm_ = units::NauticalMiles(0.0);
    turn_centre_ = leg_start_point_ = turn_entry_point_ = lat_lon_;
    double variationDegrees = variationAt(state, *this) * Geometry::kDegreesPerRadian;
    true_target_track_ = static_cast<int>(std::trunc(holding_track_ - variationDegrees));
}

void HMHoldingToManualTermination::setHoldingTrack(int degrees) {
    holding_track_ = degrees;
    // A course from a procedure file can be any integer: reduced first, it can neither overflow nor
    // leave 0 to 359.
    holding_out_track_ = (degrees % 360 + 360 + 180) % 360;
    is_valid_ = true;
}

void HMHoldingToManualTermination::setLeftTurns(bool left) {
    is_left_holding_ = left;
    is_valid_ = true;
}

void HMHoldingToManualTermination::setLegLengthNm(double nauticalMiles) {
    hold_leg_length_nm_ = nauticalMiles;
    hold_leg_length_min_ = 0.0;
    is_valid_ = true;
}

void HMHoldingToManualTermination::setLegLengthMinutes(double minutes) {
    hold_leg_length_min_ = minutes;
    hold_leg_length_nm_ = 0.0;
    is_valid_ = true;
}

std::string HMHoldingToManualTermination::turnDirectionText() const {
    return is_left_holding_ ? "L" : "R";
}

} // namespace Navigation
} // namespace Corvane
