// The edits the CDU's pages make on the flight plans beyond the flight plan's own operations, made as the
// pages make them: a LEGS constraint and its deletion, a direct-to with its intercept course and the EXEC
// that applies it, a hold's course, turn, leg and speed and its exit, a hold at the present position that
// follows the aircraft until EXEC, a runway chosen or cleared alone, the origin and destination entered on
// RTE page 1 (again or anew), a direct waypoint entered or deleted on RTE page 2.
#include "EditedFlight.h"

#include "SampleWorld.h"

#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/Runway.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace routeedits {

using namespace Corvane::Navigation;

namespace {

constexpr double kHoldAheadOfAircraftNm = 0.5;
constexpr double kDegrees = Corvane::Geometry::kDegreesPerRadian;

// The indexes of the holds from the active waypoint on.
std::vector<std::size_t> holdsAhead(const FlightRoute& route) {
    std::vector<std::size_t> holds;
    for (std::size_t i = route.activeWaypointIndex(); i < route.size(); ++i)
        if (route.waypoints()[i].asHold() != nullptr)
            holds.push_back(i);
    return holds;
}

// A LEGS line that takes a constraint: lines 2 to 5 of the first page and the five of the second.
std::optional<std::size_t> constraintLine(const Step& step, const FlightRoute& route) {
    const std::size_t index = route.activeWaypointIndex() + 1 + step.a % 9;
    return index < route.size() ? std::optional(index) : std::nullopt;
}

// The entry of a direct-to proposed or typed as shown: magnetic, whole degrees.
int magneticDegrees(double trueRadians, double variationRadians) {
    return static_cast<int>(
        std::trunc(Corvane::Geometry::floorMod((trueRadians + variationRadians) * kDegrees, 360.0)));
}

// The same waypoint to fly to: equal, or a hold at the same fix as another hold (no waypoint equals a
// hold).
bool sameLeg(const Waypoint& a, const Waypoint& b) {
    if (a.isHold() || b.isHold())
        return a.isHold() && b.isHold() && a.id() == b.id() && a.distanceTo(b).m_rep <= 0.05;
    return a == b;
}

std::string text(units::Feet altitude, AltitudeRestriction type) {
    const char* letter = type == AltitudeRestriction::AtOrAbove   ? "A"
                         : type == AltitudeRestriction::AtOrBelow ? "B"
                                                                  : "";
    return std::to_string(static_cast<int>(altitude.m_rep)) + letter;
}

} // namespace

std::string EditedFlight::enterConstraint(const Step& step, FlightRoute& route) {
    const std::optional<std::size_t> index = constraintLine(step, route);
    if (!index)
        return "LEGS constraint on a line without a waypoint: nothing";
    const units::Knots speed(100.0 + step.c % 300);
    const units::Feet altitude(100.0 * (1 + (step.c / 300) % 450));
    const AltitudeRestriction type = static_cast<AltitudeRestriction>(1 + (step.b / 3) % 3);
    const bool withSpeed = step.b % 3 != 1, withAltitude = step.b % 3 != 0;
    if (withSpeed)
        route.setSpeedConstraint(*index, speed);
    if (withAltitude)
        route.setAltitudeConstraint(*index, altitude, type);
    const Waypoint::Restrictions& now = route.waypoints()[*index].restriction();
    if ((withSpeed && now.speed_restriction_kts_.m_rep != speed.m_rep) ||
        (withAltitude &&
         (now.altitude_restriction1_ft_.m_rep != altitude.m_rep || now.altitude_restriction_type_ != type)))
        broken_promise_ = "the constraint entered is not the leg's";
    return "LEGS constraint " + (withSpeed ? std::to_string(static_cast<int>(speed.m_rep)) : std::string()) +
           "/" + (withAltitude ? text(altitude, type) : std::string()) + " at leg " + std::to_string(*index) +
           " " + route.waypoints()[*index].id();
}

std::string EditedFlight::deleteConstraint(const Step& step, FlightRoute& route) {
    const std::optional<std::size_t> index = constraintLine(step, route);
    if (!index)
        return "LEGS constraint deleted on a line without a waypoint: nothing";
    route.setSpeedConstraint(*index, units::Knots(0.0));
    route.setAltitudeConstraint(*index, units::Feet(0.0), AltitudeRestriction::None);
    return "LEGS constraint deleted at leg " + std::to_string(*index) + " " + route.waypoints()[*index].id();
}

void EditedFlight::directToOnLegs(FlightRoute& route, const Waypoint& fix) {
    route.directTo(fix);
    expectFlyingDirectTo(route, fix);
    const Waypoint* target = route.activeWaypoint();
    if (target != nullptr && plans_.displaysActiveRoute())
        intercept_ = InterceptCourse{
            magneticDegrees(route.waypointAt(-1).courseTo(*target), state_.magnetic_variation_), false};
}

// The direct-to on LEGS, then the intercept course typed over the one proposed (R6 shows it only on the
// flown route's modification).
std::string EditedFlight::directToWithInterceptCourse(const Step& step, FlightRoute& route) {
    const Waypoint& fix = world_.fix(step.a);
    directToOnLegs(route, fix);
    if (!intercept_)
        return "direct to " + fix.id() + ", no intercept course on a route not flown";
    intercept_ = InterceptCourse{static_cast<int>(step.c % 361), true};
    return "direct to " + fix.id() + " with an intercept course of " + std::to_string(intercept_->degrees);
}

// As EXEC on the LEGS page applies it: the leg now starts where the aircraft is, and when; a course
// typed is flown to an intercept point halfway along the line to the active waypoint on that course.
void EditedFlight::applyInterceptCourse(FlightRoute& modification) {
    const std::optional<InterceptCourse> course = std::exchange(intercept_, std::nullopt);
    const Waypoint* active = modification.activeWaypoint();
    if (!course || modification.activeWaypointIndex() == 0 || active == nullptr)
        return;
    modification.startActiveLegAt(present_.position(), present_.actual().overfly_time_,
                                  units::Feet(state_.altitude_ft_));
    if (!course->entered)
        return;
    const double distanceNm = active->distanceTo(present_).m_rep;
    const double bearingDegrees =
        Corvane::Geometry::floorMod(course->degrees + 180.0, 360.0) - state_.magnetic_variation_ * kDegrees;
    const Waypoint onCourse = createPlaceBearingDistanceWaypoint(*active, bearingDegrees, distanceNm);
    Waypoint intercept = createAlongTrackWaypoint(onCourse, *active, 0.5);
    intercept.setId("INTC");
    modification.insertWaypoint(intercept, static_cast<int>(modification.activeWaypointIndex()), "DELETE",
                                true, false);
}

std::string EditedFlight::execute(const LatLonPair& position) {
    const FlightRoute* flown = plans_.activeRouteOrNull();
    const FlightRoute* modification = plans_.modifiesActiveRoute() ? plans_.modification() : nullptr;
    const std::unique_ptr<Waypoint> flownTo(
        flown != nullptr && flown->activeWaypoint() != nullptr ? flown->activeWaypoint()->clone() : nullptr);
    // The aircraft flew on since the modification began, which still flies to the waypoint it began with
    // and holds the one flown to further on.
    bool carries = false;
    if (modification != nullptr && !intercept_ && flownTo && modification_start_ &&
        flown->activeWaypointIndex() > modification_start_index_ &&
        modification->activeWaypoint() != nullptr && !sameLeg(*modification_start_, *flownTo) &&
        sameLeg(*modification->activeWaypoint(), *modification_start_))
        for (std::size_t i = modification->activeWaypointIndex() + 1; i < modification->size(); ++i)
            carries = carries || sameLeg(modification->waypoints()[i], *flownTo);
    if (!plans_.execute(&position, [this](FlightRoute& executed) { applyInterceptCourse(executed); }))
        return "EXEC with nothing pending";
    intercept_.reset();
    const Waypoint* nowTo = plans_.activeRoute()->activeWaypoint();
    if (carries && (nowTo == nullptr || !sameLeg(*nowTo, *flownTo)))
        broken_promise_ = "EXEC of a modification that still flies to " + modification_start_->id() +
                          " goes back there, not on to " + flownTo->id() + " where the aircraft flies";
    return "EXEC";
}

std::string EditedFlight::editHold(const Step& step, FlightRoute& route) {
    const std::vector<std::size_t> holds = holdsAhead(route);
    if (holds.empty())
        return "no hold to edit";
    const std::size_t index = holds[step.a % holds.size()];
    const std::string at =
        " of the hold at leg " + std::to_string(index) + " " + route.waypoints()[index].id();
    switch (step.b % 5) {
    case 0:
        route.setHoldInboundCourse(index, static_cast<int>(step.c % 360));
        return "inbound course " + std::to_string(step.c % 360) + at;
    case 1:
        route.setHoldTurnDirection(index, step.c % 2 == 0);
        return std::string(step.c % 2 == 0 ? "left" : "right") + " turns" + at;
    case 2:
        route.setHoldLegLengthMinutes(index, 0.5 + (step.c % 30) / 10.0);
        return "leg time" + at;
    case 3:
        route.setHoldLegLengthNm(index, 1.0 + (step.c % 200) / 10.0);
        return "leg distance" + at;
    default:
        route.setHoldSpeedLimit(index, static_cast<int>(100 + step.c % 300));
        return "speed limit" + at;
    }
}

// Only while the guidance flies the hold; on the route the HOLD page shows, as it is.
std::string EditedFlight::toggleExitHold(FlightRoute& route) {
    for (std::size_t index : holdsAhead(route)) {
        const HMHoldingToManualTermination& hold = *route.waypoints()[index].asHold();
        if (hold.status() == HoldStatus::NotHolding)
            continue;
        route.setHoldExitArmed(index, !hold.exitArmed());
        return std::string(hold.exitArmed() ? "EXIT ARMED" : "EXIT HOLD") + " at leg " +
               std::to_string(index);
    }
    return "EXIT HOLD with no hold flown: nothing";
}

// FPLN HOLD's PPOS>: the present position and a hold there before the active waypoint, on the heading.
std::string EditedFlight::holdAtPresentPosition(FlightRoute& route) {
    const int active = static_cast<int>(route.activeWaypointIndex());
    const Waypoint presentPosition = route.waypointAt(-1);
    route.insertWaypoint(presentPosition, active, "", false, false);
    route.insertWaypoint(HMHoldingToManualTermination::enteredAt(presentPosition), active + 1, "", false,
                         false);
    const auto at = static_cast<std::size_t>(active + 1);
    route.setHoldInboundCourse(at, magneticDegrees(state_.magnetic_heading_.rad(), 0.0));
    route.setHoldLegLengthMinutes(at, 1.5);
    route.setHoldTurnDirection(at, false);
    return "hold at the present position, leg " + std::to_string(at);
}

void EditedFlight::followPresentPositionHold() {
    FlightRoute* modification = plans_.modifiesActiveRoute() ? plans_.modificationInPlace() : nullptr;
    if (modification == nullptr)
        return;
    for (std::size_t index : holdsAhead(*modification)) {
        const Waypoint& hold = modification->waypoints()[index];
        if (index == 0 || hold.id() != present_.id() ||
            modification->waypoints()[index - 1].id() != present_.id())
            continue;
        const double headingDegrees =
            (state_.magnetic_heading_.rad() - state_.magnetic_variation_) * kDegrees;
        const Waypoint ahead =
            createPlaceBearingDistanceWaypoint(present_, headingDegrees, kHoldAheadOfAircraftNm);
        const int quadrant = static_cast<int>(Corvane::Geometry::floorMod(headingDegrees, 360.0)) / 90;
        modification->movePresentPositionHold(index, ahead.position(),
                                              static_cast<HoldEntry>(1 + quadrant % 4));
        return;
    }
}

// RTE page 1's runway: only chosen at the origin, or refused when the origin has no runway of that ident.
std::string EditedFlight::chooseOriginRunway(const Step& step, FlightRoute& route) {
    const Airport* origin = route.origin();
    if (origin == nullptr || origin->runway_map_.empty())
        return "runway without an origin: nothing";
    auto runway = origin->runway_map_.begin();
    std::advance(runway, static_cast<long>(step.b % origin->runway_map_.size()));
    if (!route.selectOriginRunway(runway->first))
        broken_promise_ = "runway " + runway->first + " of " + origin->id() + " not chosen";
    return "origin runway " + runway->first;
}

// DEPARTURES: a runway chosen alone goes in as the departure's first waypoint, made active; the one
// chosen is cleared with the departure. Each as one edit of a copy of the route.
std::string EditedFlight::chooseOrClearDepartureRunway(const Step& step, FlightRoute& route) {
    const Airport* origin = route.origin();
    if (origin == nullptr || origin->runway_map_.empty())
        return "departure runway without an origin: nothing";
    FlightRoute edited(route);
    if (origin->active_runway_ != nullptr) {
        edited.clearSid();
        edited.clearOriginRunway();
        route = edited;
        return "departure runway cleared";
    }
    auto chosen = origin->runway_map_.begin();
    std::advance(chosen, static_cast<long>(step.b % origin->runway_map_.size()));
    // Its name is kept apart: the route's copy of the airport it came from goes with the assignment below.
    const std::string name = chosen->first;
    if (!edited.selectOriginRunway(name))
        throw std::runtime_error("No runway " + name);
    Runway runway = *edited.origin()->active_runway_;
    runway.setRole(WaypointRole::Sid);
    runway.setEstimatedAltitude(runway.threshold_elevation_ft_);
    edited.insertWaypoint(runway, edited.originIndex() + 1, "", false, false);
    edited.setActiveWaypointIndex(1);
    route = edited;
    return "departure runway " + name;
}

// RTE page 1's origin: the route is emptied and starts again from it, the same airport or another.
std::string EditedFlight::enterOrigin(const Step& step, FlightRoute& route) {
    const Airport* again =
        step.b % 2 == 0 && route.origin() != nullptr ? world_.airportNamed(route.origin()->id()) : nullptr;
    const Airport& airport = again != nullptr ? *again : world_.airport(step.a);
    if (route.origin() != nullptr)
        route.clear();
    route.insertOrigin(airport);
    route.setActiveWaypointIndex(0);
    return std::string(again != nullptr ? "origin entered again: " : "origin entered: ") + airport.id();
}

// RTE page 1's destination, once there is an origin: it takes the place of the one there, the same
// airport or another.
std::string EditedFlight::enterDestination(const Step& step, FlightRoute& route) {
    if (route.origin() == nullptr)
        return "destination without an origin: nothing";
    const Airport* again = step.b % 2 == 0 && route.destination() != nullptr
                               ? world_.airportNamed(route.destination()->id())
                               : nullptr;
    const Airport& airport = again != nullptr ? *again : world_.airport(step.a);
    if (route.destination() != nullptr)
        route.deleteWaypoint(route.destinationIndex());
    route.appendDestination(airport);
    return std::string(again != nullptr ? "destination entered again: " : "destination entered: ") +
           airport.id();
}

// RTE page 2's TO column: a waypoint goes before the destination, flown direct.
std::string EditedFlight::directWaypointOnRoutePage(const Step& step, FlightRoute& route) {
    if (route.destinationIndex() <= 0)
        return "direct waypoint without a destination: nothing";
    const Waypoint& fix = world_.fix(step.a);
    route.insertWaypoint(fix, route.destinationIndex(), "", false, false);
    return "direct " + fix.id() + " before the destination";
}

// RTE page 2's DELETE on a DIRECT line: every direct waypoint of that ident goes, but the origin and the
// destination, and the waypoint after each becomes direct.
std::string EditedFlight::deleteDirectWaypointOnRoutePage(const Step& step, FlightRoute& route) {
    const std::vector<std::string> list = route.viaToList();
    std::vector<std::string> direct;
    for (std::size_t pair = 0; pair + 1 < list.size(); pair += 2)
        if (list[pair] == "DIRECT")
            direct.push_back(list[pair + 1]);
    if (direct.empty())
        return "no direct waypoint to delete";
    const std::string ident = direct[step.b % direct.size()];
    route.deleteDirectWaypoints(ident);
    return "direct " + ident + " deleted";
}

} // namespace routeedits
