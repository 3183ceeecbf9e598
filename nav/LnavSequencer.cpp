#include "nav/LnavSequencer.h"

#include "nav/ArcLeg.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/IRS.h"
#include "nav/MagneticVariation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

namespace {

// Degrees into [-180, 180]; both ends are kept as they are.
double wrapDegrees(double degrees) {
    if (degrees < -180.0 || degrees > 180.0)
        degrees = floorMod(degrees + 180.0, 360.0) - 180.0;
    return degrees;
}

bool within10Degrees(double targetDegrees, double headingDegrees) {
    return std::fabs(wrapDegrees(targetDegrees - headingDegrees)) < 10.0;
}

double radiansToDegrees(double radians) {
    return radians * kDegreesPerRadian;
}

double minutesToGo(double distanceNm, double groundSpeedKt) {
    return distanceNm / groundSpeedKt * 60.0;
}

// Outbound leg time of a hold, minutes. Without a speed limit the leg in miles is timed at the
// airspeed (or one minute when there is none), rather than never ending.
double holdLegMinutes(const HMHoldingToManualTermination& hold, const AircraftState& state) {
    if (hold.legLengthMinutes() > 0.01)
        return hold.legLengthMinutes();
    double speedKt = hold.speedLimitKts() > 0 ? hold.speedLimitKts() : state.true_airspeed_kt_;
    if (!(speedKt > 0.0))
        return 1.0;
    return minutesToGo(hold.legLengthNm(), speedKt);
}

// Radius (NM) of a turn at 25 degrees of bank at a ground speed: V^2 / (g tan 25), V in knots.
double turnRadiusAt25DegreesNm(double groundSpeedKt) {
    constexpr double knotsSquaredPerNmAt25Degrees = 31903.0;
    return groundSpeedKt * groundSpeedKt / knotsSquaredPerNmAt25Degrees;
}

// The radius of the turn that would take the aircraft from its track onto a fix (the circle tangent to
// the track through the fix), in radii of a turn at 25 degrees of bank: below 1 a turn towards the fix
// cannot reach it, and the course to it would keep the aircraft circling round it.
double turnToFixInRadii(const LatLonPair& presentPosition, const Angle<3>& trueTrack, const LatLonPair& fix,
                        double groundSpeedKt) {
    const double radiusNm = turnRadiusAt25DegreesNm(groundSpeedKt);
    const double offNose = std::fabs(std::sin(trueTrack.signedDifference(presentPosition.courseTo(fix))));
    if (!(radiusNm > 0.0) || offNose < 1e-9)
        return std::numeric_limits<double>::infinity();
    return presentPosition.distanceTo(fix).m_rep / (2.0 * offNose) / radiusNm;
}

} // namespace

LnavSequencer::LnavSequencer(IRS* irs)
    : irs_(irs), total_running_time_("sim/time/total_running_time_sec"),
      magpsi_("sim/flightmodel/position/magpsi") {}

void LnavSequencer::update(FlightRoute& route, const AircraftState& state, float) {
    if (irs_ == nullptr || irs_->position() == nullptr)
        return;
    const LatLonPair presentPosition = *irs_->position();
    const Waypoint* active = route.activeWaypoint();
    const Waypoint* from = route.fromWaypoint();
    if (route.size() < 2 || active == nullptr || from == nullptr)
        return;
    const HMHoldingToManualTermination* hold = active->asHold();
    const Waypoint* next = route.nextWaypoint();
    const HMHoldingToManualTermination* nextHold = next != nullptr ? next->asHold() : nullptr;

    if (const auto manualCourse = active->manualTerminationCourse())
        flyManualTermination(courseDifference(*manualCourse, state.magnetic_variation_), presentPosition);
    else if (const ArcLeg* arc = active->asArc())
        flyArc(route, *arc, presentPosition, state);
    else if (hold != nullptr)
        flyHold(route, *hold, presentPosition, state);
    else
        flyLeg(route, *from, *active, nextHold, presentPosition, state);
}

void LnavSequencer::flyManualTermination(Angle<5> desiredTrack, const LatLonPair& presentPosition) {
    desired_track_ = desiredTrack;
    course_to_waypoint_ = desiredTrack;
    cross_track_error_ = 0.0;
    track_error_ = 0.0;
    distance_to_go_ = 640.0;
    time_to_go_ = 960.0;
    abeam_point_ = presentPosition;
}

void LnavSequencer::flyArc(FlightRoute& route, const ArcLeg& arc, const LatLonPair& presentPosition,
                           const AircraftState& state) {
    const Waypoint centre = arc.centre();
    const double radiusNm = arc.radius().m_rep;
    const bool left = arc.direction() == TurnDirection::Left;
    const double radialDegrees = centre.courseTo(presentPosition).degrees();

    desired_track_ = courseFromDegrees(left ? radialDegrees - 90.0 : radialDegrees + 90.0);
    course_to_waypoint_ = desired_track_;
    const double fromCentreNm = centre.distanceTo(presentPosition).m_rep;
    cross_track_error_ = left ? fromCentreNm - radiusNm : radiusNm - fromCentreNm;
    distance_to_go_ = presentPosition.distanceTo(arc.position()).m_rep;
    const double groundSpeedKt = irs_->groundSpeed();
    time_to_go_ = groundSpeedKt > 0.0 ? minutesToGo(distance_to_go_, groundSpeedKt)
                                      : std::numeric_limits<double>::infinity();

    // The end radial is magnetic and the radial flown is true: compare both as true, across north.
    const double variation = state.magnetic_model_ != nullptr ? state.magnetic_model_->variationAt(centre)
                                                              : state.magnetic_variation_;
    const double trueEndRadialDegrees = arc.endAngle().degrees() - radiansToDegrees(variation);
    if (std::fabs(wrapDegrees(radialDegrees - trueEndRadialDegrees)) < 6.0)
        sequence(route, state);
}

void LnavSequencer::flyHold(FlightRoute& route, const HMHoldingToManualTermination& hold,
                            const LatLonPair& presentPosition, const AircraftState& state) {
    if (!hold.isValid() || hold.status() == HoldStatus::NotHolding)
        return;
    const double variationDegrees = radiansToDegrees(state.magnetic_variation_);
    const HoldFrame frame{route,
                          hold,
                          route.activeWaypointIndex(),
                          state,
                          presentPosition,
                          total_running_time_.get(),
                          state.magnetic_heading_.degrees(),
                          hold.leftTurns() ? -15.0 : 15.0};
    // A status that sets no heading keeps the present desired track, taken back to magnetic.
    double heading = desired_track_.degrees() + variationDegrees;
    switch (hold.status()) {
    case HoldStatus::EntryTurn:
        heading = flyEntryTurn(frame);
        break;
    case HoldStatus::EntryLeg:
        heading = flyEntryLeg(frame, heading);
        break;
    case HoldStatus::TurnOutbound:
        heading = flyTurnOutbound(frame);
        break;
    case HoldStatus::OutboundLeg:
        heading = flyOutboundLeg(frame);
        break;
    case HoldStatus::TurnInbound:
        heading = flyTurnInbound(frame);
        break;
    case HoldStatus::InboundLeg:
        heading = flyInboundLeg(frame, variationDegrees);
        break;
    default:
        std::printf("Invalid status %d\n", static_cast<int>(hold.status()));
        break;
    }
    cross_track_error_ = 0.0;
    desired_track_ = courseDifference(courseFromDegrees(heading), state.magnetic_variation_);
}

// Each status below returns the magnetic heading to fly, in degrees, and moves the hold on to its
// next status when its condition is met.

double LnavSequencer::flyEntryTurn(const HoldFrame& frame) {
    const HMHoldingToManualTermination& hold = frame.hold;
    double goal = hold.outboundTrack();
    if (hold.entry() == HoldEntry::Teardrop)
        goal = floorMod(hold.holdingTrack() + (hold.leftTurns() ? -135.0 : 135.0), 360.0);
    if (within10Degrees(goal, frame.magneticHeading))
        frame.route.setHoldStatus(frame.index, HoldStatus::EntryLeg, frame.now);
    return goal;
}

double LnavSequencer::flyEntryLeg(const HoldFrame& frame, double heading) {
    const HMHoldingToManualTermination& hold = frame.hold;
    const bool teardrop = hold.entry() == HoldEntry::Teardrop;
    // The teardrop turns the hold's way back to the inbound track, the parallel entry against it.
    if (teardrop && frame.now - hold.statusChangedAtSeconds() > 60.0f)
        heading = frame.magneticHeading + frame.turnStep;
    else if (!teardrop && frame.now - hold.statusChangedAtSeconds() > 90.0f)
        heading = frame.magneticHeading - frame.turnStep;
    return joinInboundTrack(frame, heading);
}

double LnavSequencer::flyTurnOutbound(const HoldFrame& frame) {
    const HMHoldingToManualTermination& hold = frame.hold;
    double heading = frame.magneticHeading + frame.turnStep;
    if (within10Degrees(hold.outboundTrack(), frame.magneticHeading)) {
        const double course = hold.outboundTrack();
        const AircraftState& state = frame.state;
        double correctedHeading = 0.0, groundSpeedKt = 0.0;
        heading = course;
        if (windCorrection(state.wind_speed_kt_, state.true_airspeed_kt_, course,
                           state.wind_direction_.degrees(), correctedHeading, groundSpeedKt))
            heading = course + 3.0 * (correctedHeading - course);
        frame.route.setHoldStatus(frame.index, HoldStatus::OutboundLeg, frame.now);
    }
    return heading;
}

double LnavSequencer::flyOutboundLeg(const HoldFrame& frame) {
    const HMHoldingToManualTermination& hold = frame.hold;
    if (frame.now - hold.statusChangedAtSeconds() > holdLegMinutes(hold, frame.state) * 60.0)
        frame.route.setHoldStatus(frame.index, HoldStatus::TurnInbound);
    return hold.outboundTrack();
}

double LnavSequencer::flyTurnInbound(const HoldFrame& frame) {
    return joinInboundTrack(frame, frame.magneticHeading + frame.turnStep);
}

double LnavSequencer::joinInboundTrack(const HoldFrame& frame, double heading) {
    const HMHoldingToManualTermination& hold = frame.hold;
    if (!within10Degrees(hold.holdingTrack(), frame.magneticHeading))
        return heading;
    frame.route.setHoldStatus(frame.index, HoldStatus::InboundLeg, frame.now);
    return hold.holdingTrack();
}

double LnavSequencer::flyInboundLeg(const HoldFrame& frame, double variationDegrees) {
    const HMHoldingToManualTermination& hold = frame.hold;
    const AircraftState& state = frame.state;
    const double course = variationDegrees + frame.presentPosition.courseTo(hold.position()).degrees();
    double correctedHeading = 0.0, groundSpeedKt = 0.0;
    const double heading = windCorrection(state.wind_speed_kt_, state.true_airspeed_kt_, course,
                                          state.wind_direction_.degrees(), correctedHeading, groundSpeedKt)
                               ? correctedHeading
                               : course;
    if (hold.distanceTo(frame.presentPosition).m_rep < 0.15) {
        if (hold.exitArmed()) {
            frame.route.setHoldStatus(frame.index, HoldStatus::NotHolding);
            sequence(frame.route, state);
        } else {
            frame.route.setHoldStatus(frame.index, HoldStatus::TurnOutbound);
        }
    }
    return heading;
}

void LnavSequencer::flyLeg(FlightRoute& route, const Waypoint& from, const Waypoint& active,
                           const HMHoldingToManualTermination* nextHold, const LatLonPair& presentPosition,
                           const AircraftState& state) {
    const LatLonPair waypoint = active.position();
    const LatLonPair legStart = legStartFor(from, active, state);
    const Angle<3> trueTrack = irs_->trueTrack();
    const double groundSpeedKt = irs_->groundSpeed();

    course_to_waypoint_ = presentPosition.courseTo(waypoint);
    distance_to_go_ = presentPosition.distanceTo(waypoint).m_rep;
    const double offNose = std::fabs(course_to_waypoint_.signedDifference(trueTrack));
    if (distance_to_go_ <= 0.2 && !(offNose > kHalfPi && groundSpeedKt > 100.0)) {
        sequenceFromLeg(route, active, nextHold, state);
        return;
    }

    time_to_go_ = groundSpeedKt > 40.0 ? minutesToGo(distance_to_go_, groundSpeedKt)
                                       : std::numeric_limits<double>::infinity();
    // A leg that starts where it ends (a procedure turn at the fix just reached) was reached with that
    // fix: flying back to it would turn round to a fix just passed.
    if (legStart == waypoint) {
        sequenceFromLeg(route, active, nextHold, state);
        return;
    }
    const double fromStartNm = legStart.distanceTo(presentPosition).m_rep;
    const Angle<5> legCourse = legStart.courseTo(waypoint);
    const double offLeg = legCourse.signedDifference(legStart.courseTo(presentPosition));
    cross_track_error_ = std::sin(offLeg) * fromStartNm;
    // Along-track distance from the great-circle right triangle, negative while the aircraft is still
    // behind the leg's start, so that a fix ahead is never taken for one reached; rounding must not push
    // acos past 1.
    const double cosineRatio =
        std::cos(fromStartNm / kEarthRadiusNm) / std::cos(cross_track_error_ / kEarthRadiusNm);
    along_track_distance_ = std::acos(std::min(1.0, std::max(-1.0, cosineRatio))) * kEarthRadiusNm;
    if (std::cos(offLeg) < 0.0)
        along_track_distance_ = -along_track_distance_;
    const double legLengthNm = legStart.distanceTo(waypoint).m_rep;
    const float fraction = static_cast<float>(along_track_distance_ / legLengthNm);
    abeam_point_ = destinationPoint(legStart, legCourse, along_track_distance_);
    // Along the leg from the abeam point to the fix; below zero once the fix is passed.
    const double alongTrackToGoNm = legLengthNm - along_track_distance_;

    Angle<5> courseToFly = legCourse;
    if (fraction > 0.0f && fraction < 1.0f)
        courseToFly = abeam_point_.courseTo(waypoint);

    // A turn in a required direction: keep turning that way, 15 degrees ahead of the track, until the
    // course to fly lies that way by less than 165 degrees, so that a shortest-way autopilot turns the
    // required way onto it (latching only once the course is more than 15 degrees that way would turn the
    // wrong way when it lies behind, and circle when it lies just ahead).
    const TurnDirection turn = active.restriction().turn_restriction_;
    // Flown direct from where the aircraft is, a fix too close abeam is reached by holding the track until
    // a turn much wider than the nominal one reaches it (the actual turn is wider while rolling in, in a
    // tailwind or at a smaller bank).
    if (active.directStartPoint()) {
        const double needed = turnToFixInRadii(presentPosition, trueTrack, waypoint, groundSpeedKt);
        holding_track_for_fix_ = holding_track_for_fix_ ? needed < 2.5 : needed < 1.2;
    } else {
        holding_track_for_fix_ = false;
    }
    if (holding_track_for_fix_) {
        desired_track_ = Angle<5>(trueTrack.rad());
        cross_track_error_ = 0.0;
    } else if (turn == TurnDirection::Left || turn == TurnDirection::Right) {
        const double side = turn == TurnDirection::Left ? -1.0 : 1.0;
        const double courseThatWayDegrees = radiansToDegrees(trueTrack.signedDifference(courseToFly)) * side;
        if (turn_latched_ || (courseThatWayDegrees >= 0.0 && courseThatWayDegrees < 165.0)) {
            desired_track_ = courseToFly;
            turn_latched_ = true;
        } else {
            desired_track_ = courseFromDegrees(trueTrack.degrees() + 15.0 * side);
            cross_track_error_ = 0.0;
        }
    } else {
        desired_track_ = courseToFly;
    }
    track_error_ = desired_track_ - trueTrack;

    // Reached (the turn anticipation included) while heading for it, or passed.
    const double anticipationNm = std::max(0.2, active.turnAnticipationDistance().m_rep);
    const bool reached = anticipationNm > alongTrackToGoNm || anticipationNm > distance_to_go_;
    if ((reached && offNose < kHalfPi) || alongTrackToGoNm < 0.0)
        sequenceFromLeg(route, active, nextHold, state);
}

LatLonPair LnavSequencer::legStartFor(const Waypoint& from, const Waypoint& active,
                                      const AircraftState& state) const {
    if (const auto directStart = active.directStartPoint())
        return *directStart;
    LatLonPair legStart = from.legStartPoint();
    if (legStart.distanceTo(from.position()).m_rep > 7.0)
        legStart = from.position();
    // A course to a fix is flown on its published course through the fix, whatever line the turn before
    // it was planned onto: desired track, deviation and sequencing all refer to that line, which starts
    // here as far back from the fix as the planned leg (at least a mile, to give it a direction).
    if (const auto courseToFix = active.courseToFix()) {
        const double variation = state.magnetic_model_ != nullptr ? state.magnetic_model_->variationAt(active)
                                                                  : state.magnetic_variation_;
        const Angle<5> trueCourse = courseDifference(*courseToFix, variation);
        const double lengthNm = std::max(1.0, legStart.distanceTo(active.position()).m_rep);
        legStart = destinationPoint(active.position(), trueCourse + kPi, lengthNm);
    }
    return legStart;
}

void LnavSequencer::sequence(FlightRoute& route, const AircraftState& state) {
    if (route.nextWaypoint() == nullptr)
        throw std::runtime_error("END OF ROUTE");
    route.sequenceTo(route.nextWaypointIndex(), state.zulu_time_h_);
}

void LnavSequencer::sequenceFromLeg(FlightRoute& route, const Waypoint& active,
                                    const HMHoldingToManualTermination* nextHold,
                                    const AircraftState& state) {
    if (route.nextWaypoint() == nullptr)
        throw std::runtime_error("END OF ROUTE");
    std::printf("%s turn anticipation %.1f\n", active.id().c_str(), active.turnAnticipationDistance().m_rep);
    sequence(route, state);
    turn_latched_ = false;
    holding_track_for_fix_ = false;
    if (nextHold != nullptr)
        chooseHoldEntry(route);
}

void LnavSequencer::chooseHoldEntry(FlightRoute& route) const {
    const std::size_t index = route.activeWaypointIndex();
    const HMHoldingToManualTermination& hold = *route.holdAt(static_cast<int>(index));
    // The reciprocal of the heading against the inbound track.
    const double reciprocal = magpsi_.get() + 180.0;
    const double k =
        wrapDegrees((reciprocal >= 360.0 ? floorMod(reciprocal, 360.0) : reciprocal) - hold.holdingTrack());
    HoldEntry entry;
    if (!hold.leftTurns()) {
        if (k >= 0.0 && k < 110.0)
            entry = HoldEntry::Parallel;
        else if (k > -70.0 && k < 0.0)
            entry = HoldEntry::Teardrop;
        else if (k >= 110.0 || k <= -150.0)
            entry = HoldEntry::Direct;
        else
            entry = HoldEntry::DirectAcross;
    } else {
        if (k >= 0.0 && k < 70.0)
            entry = HoldEntry::Teardrop;
        else if (k > -110.0 && k < 0.0)
            entry = HoldEntry::Parallel;
        else if (k <= -110.0 || k >= 150.0)
            entry = HoldEntry::Direct;
        else
            entry = HoldEntry::DirectAcross;
    }
    route.setHoldEntry(index, entry);
    // Direct entries go straight into the outbound turn.
    const bool direct = entry == HoldEntry::Direct || entry == HoldEntry::DirectAcross;
    route.setHoldStatus(index, direct ? HoldStatus::TurnOutbound : HoldStatus::EntryTurn);
}

bool windCorrection(double windSpeedKt, double trueAirspeedKt, double courseDegrees,
                    double windDirectionDegrees, double& headingDegrees, double& groundSpeedKt) {
    // No airspeed: no triangle to solve.
    if (!(trueAirspeedKt > 0.0))
        return false;
    const double windAngle = (windDirectionDegrees - courseDegrees) * kRadiansPerDegree;
    const double sine = std::sin(windAngle) * windSpeedKt / trueAirspeedKt;
    if (!(std::fabs(sine) <= 1.0))
        return false;
    headingDegrees = courseDegrees + radiansToDegrees(std::asin(sine));
    if (headingDegrees < 0.0)
        headingDegrees += 360.0;
    else if (headingDegrees > 360.0)
        headingDegrees -= 360.0;
    groundSpeedKt = trueAirspeedKt * std::sqrt(1.0 - sine * sine) - windSpeedKt * std::cos(windAngle);
    return groundSpeedKt >= 0.0;
}

} // namespace Navigation
} // namespace Corvane
