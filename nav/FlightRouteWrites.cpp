// What the crew, the guidance and the performance object change in the flight plan's waypoints
// between frames. The route writes it and notes it, so that a frame computes again what read it and
// nothing else: no frame looks through the legs for changes.
#include "nav/FlightRoute.h"

#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"

namespace Corvane {
namespace Navigation {

// Every write to a waypoint ends here. The kept legs forget what read the waypoint at index, and
// the route takes a new serial. The index is not checked here, so callers pass one already in
// range.
void FlightRoute::written(std::size_t index) {
    kept_legs_.written(index, wpt_list_[index]);
    noteEdit();
}

// Called when a leg's computation changed its predicted altitude. The kept legs are told only if
// this waypoint or the one after it computes its own leg; otherwise nothing is noted.
void FlightRoute::predictedAltitudeChanged(std::size_t index) {
    const bool read = wpt_list_[index].computesItsOwnLeg(false) ||
                      (index + 1 < wpt_list_.size() && wpt_list_[index + 1].computesItsOwnLeg(false));
    if (read)
        kept_legs_.altitudeWritten(index);
}

// The edit and plan serials move together here. keepActiveLegStartOnAircraft then puts the plan
// serial back.
void FlightRoute::noteEdit() {
    // Every route's edits draw from one count, so a route never takes a serial another route had.
    edit_serial_ = nextSerial();
    plan_serial_ = edit_serial_;
}

// Null for an index past the end; otherwise whatever asHold gives for the waypoint there.
HMHoldingToManualTermination* FlightRoute::editableHold(std::size_t index) {
    return index < wpt_list_.size() ? wpt_list_[index].asHold() : nullptr;
}

// at() throws std::out_of_range for a bad index before anything is written or noted.
void FlightRoute::setSpeedConstraint(std::size_t index, units::Knots speed) {
    wpt_list_.at(index).setSpeedRestrictionKts(speed);
    written(index);
}

void FlightRoute::setAltitudeConstraint(std::size_t index, units::Feet altitude, AltitudeRestriction type) {
    Waypoint& waypoint = wpt_list_.at(index);
    waypoint.setAltitudeRestriction1Ft(altitude);
    waypoint.setAltitudeRestrictionType(type);
    written(index);
}

// Clearing writes 0 ft with type None, so it is noted like any other altitude write.
void FlightRoute::clearAltitudeConstraint(std::size_t index) {
    setAltitudeConstraint(index, units::Feet(0.0), AltitudeRestriction::None);
}

// False when there is no editable origin or the airport does not select the ident.
bool FlightRoute::selectOriginRunway(const std::string& ident) {
    Airport* airport = editableOrigin();
    return airport != nullptr && airport->selectRunway(ident);
}

bool FlightRoute::selectDestinationRunway(const std::string& ident) {
    Airport* airport = editableDestination();
    return airport != nullptr && airport->selectRunway(ident);
}

void FlightRoute::clearOriginRunway() {
    if (Airport* airport = editableOrigin())
        airport->active_runway_ = nullptr;
}

void FlightRoute::clearDestinationRunway() {
    if (Airport* airport = editableDestination())
        airport->active_runway_ = nullptr;
}

// The VIA/TO list shows the airways: it is built again.
void FlightRoute::clearAirway(std::size_t index) {
    wpt_list_.at(index).setViaId("");
    kept_legs_.forgetViaToList();
}

// The active leg starts at the waypoint before the active one. With active index 0 or past the end
// there is no such start, and nothing changes. Example: with active index 3, waypoint 2 moves and
// its times are marked changed from index 2 on.
void FlightRoute::startActiveLegAt(const LatLonPair& position, std::optional<units::Hours> overflyTime,
                                   std::optional<units::Feet> altitude) {
    if (active_waypoint_index_ == 0 || active_waypoint_index_ >= size())
        return;
    const std::size_t from = active_waypoint_index_ - 1;
    Waypoint& start = wpt_list_[from];
    start.setPosition(position);
    if (overflyTime)
        start.setActual(withField(start.actual(), &Metadata::overfly_time_, *overflyTime));
    if (altitude)
        start.setEstimatedAltitude(*altitude);
    written(from);
    kept_legs_.timesChangedFrom(from);
}

// Restoring the plan serial means following the aircraft each frame counts as a write, so the legs
// compute again, but not as a change of plan. The edit serial still moves.
void FlightRoute::keepActiveLegStartOnAircraft(const LatLonPair& position, units::Hours overflyTime) {
    const std::uint64_t plan = plan_serial_;
    startActiveLegAt(position, overflyTime, std::nullopt);
    plan_serial_ = plan;
}

// The waypoint before the hold takes the same position, so the leg into the hold ends at its fix.
// Both waypoints are noted. At index 0 there is no waypoint before it, so nothing is done.
void FlightRoute::movePresentPositionHold(std::size_t index, const LatLonPair& position, HoldEntry entry) {
    HMHoldingToManualTermination* hold = editableHold(index);
    if (hold == nullptr || index == 0)
        return;
    hold->setPosition(position);
    hold->chooseEntry(entry);
    wpt_list_[index - 1].setPosition(position);
    written(index - 1);
    written(index);
}

// The edit runs, and is noted, only when index names a hold; otherwise the call does nothing.
void FlightRoute::editHold(std::size_t index,
                           const std::function<void(HMHoldingToManualTermination&)>& edit) {
    if (HMHoldingToManualTermination* hold = editableHold(index)) {
        edit(*hold);
        written(index);
    }
}

// The outbound track follows: for example, 90 gives (90 + 360 + 180) % 360 = 270.
void FlightRoute::setHoldInboundCourse(std::size_t index, int degrees) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setHoldingTrack(degrees); });
}

void FlightRoute::setHoldTurnDirection(std::size_t index, bool left) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setLeftTurns(left); });
}

void FlightRoute::setHoldLegLengthMinutes(std::size_t index, double minutes) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setLegLengthMinutes(minutes); });
}

void FlightRoute::setHoldLegLengthNm(std::size_t index, double nauticalMiles) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setLegLengthNm(nauticalMiles); });
}

void FlightRoute::setHoldSpeedLimit(std::size_t index, int knots) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setSpeedLimit(knots); });
}

void FlightRoute::setHoldExitArmed(std::size_t index, bool armed) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.setExitArmed(armed); });
}

void FlightRoute::setHoldEntry(std::size_t index, HoldEntry entry) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.chooseEntry(entry); });
}

void FlightRoute::setHoldStatus(std::size_t index, HoldStatus status) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.changeStatus(status); });
}

// Also records when the status changed; the entry and outbound legs are timed from it.
void FlightRoute::setHoldStatus(std::size_t index, HoldStatus status, float atSeconds) {
    editHold(index, [&](HMHoldingToManualTermination& hold) { hold.changeStatus(status, atSeconds); });
}

} // namespace Navigation
} // namespace Corvane
