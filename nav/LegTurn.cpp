#include "nav/LegTurn.h"

#include "nav/Waypoint.h"

#include <algorithm>
#include <cmath>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

namespace {

const double kSquareRootOfTwo = std::sqrt(2.0);

double degrees(double radians) {
    return radians * kDegreesPerRadian;
}
double radians(double degrees) {
    return degrees * kRadiansPerDegree;
}

// Turn radius in NM from the active flag, the next leg's length and the ground speed.
double turnRadiusNm(bool active, double nextLegNm, double groundSpeedKt) {
    if (active && nextLegNm > 3.0) {
        double minutesFor360 = 4.0;
        if (groundSpeedKt > 470.0)
            minutesFor360 = 7.0;
        else if (groundSpeedKt > 400.0)
            minutesFor360 = 6.5;
        else if (groundSpeedKt > 300.0)
            minutesFor360 = 5.5;
        return std::max(groundSpeedKt, 120.0) * minutesFor360 / (kTwoPi * 60.0);
    }
    if (active)
        return 1.432394487827058;
    return nextLegNm > 3.0 ? 2.1220659078919377 : 1.1671362493405657;
}

// A fly-by turn through X (radians, |X| <= 90 degrees) needs R tan(|X|/2) before the waypoint; a leg
// into it shorter than that leaves the turn only the leg's length, and the turn is then the tighter
// one that fits it, so that it starts and ends where the leg before and the leg after are cut.
struct FlyByTurn {
    double radiusNm;
    double anticipationNm;
};
FlyByTurn flyByTurn(double turnAngle, double radiusNm, double legLengthNm) {
    const double halfTurnTangent = std::tan(std::fabs(turnAngle) / 2.0);
    const double anticipation = radiusNm * halfTurnTangent;
    if (!(anticipation > legLengthNm) || !(halfTurnTangent > 0.0))
        return {radiusNm, anticipation};
    const double anticipationLeft = std::max(0.0, legLengthNm);
    return {anticipationLeft / halfTurnTangent, anticipationLeft};
}

// The centre of a fly-by turn through X (radians, |X| <= 90 degrees) on the bisector at the waypoint.
LatLonPair bisectorCentre(const LatLonPair& own, double track, double turnAngle, double radiusNm) {
    double x = degrees(turnAngle);
    double bearing = x > 0.0 ? (x + 180.0) / 2.0 : -(180.0 - x) / 2.0;
    double distance = std::min(radiusNm / std::sin(radians((180.0 - x) / 2.0)), radiusNm * kSquareRootOfTwo);
    return destinationPoint(own, track + radians(bearing), distance);
}

} // namespace

// The path into the waypoint is drawn and flown from where the turn at the previous one rejoined the
// leg (or from the previous waypoint, before that turn is known), and the path out along the next leg
// from here: the turn here begins and ends on them. So it is planned from the track on which that path
// arrives onto the course on which the next leg leaves, in the leg after the turn before. The recorded
// tracks can differ from those: a track is an initial course, off the arriving one on a long leg by
// the convergence of the meridians; an intercept leg records its magnetic course.
LegTurn::LegTurn(Waypoint& at, bool active, const AircraftState* state, const Waypoint* previous,
                 const Waypoint& next, const WayToNext* way)
    : at_(at), active_(active), state_(state), previous_(previous), next_(next), way_(way),
      next_leg_nm_(way != nullptr ? way->distanceNm : at.distanceTo(next).m_rep),
      inbound_{at.legData().trkToWpt, at.legData().trkAngleDiff, at.legData().distToWptNM.m_rep,
               next.legData().trkToWpt.rad()} {
    if (previous != nullptr && !at.hasOwnInboundTrack()) {
        LatLonPair from = previous->turnEntry();
        if (from.isPlaceholder())
            from = previous->position();
        inbound_.legLengthNm = from.distanceTo(at.position()).m_rep;
        if (inbound_.legLengthNm > Waypoint::kShortestLegWithDirectionNm)
            inbound_.track = Angle<5>(at.courseTo(from) + kPi);
    }
}

double LegTurn::courseToNext() const {
    return way_ != nullptr ? way_->courseRad : at_.courseTo(next_).rad();
}

// Where the route plans no turn (the first waypoint, a runway, a hold, the end of a radius to fix),
// none is made.
bool LegTurn::turnsOffRecordedTrack() const {
    return !(next_.position().isPlaceholder() || at_.legData().trkAngleDiff == 0.0 ||
             !(nextLegAheadNm() > Waypoint::kShortestLegWithDirectionNm));
}

// A turn the next leg requires the long way round keeps that way.
void LegTurn::aimAt(double courseOut) {
    const double recordedTurn = at_.legData().trkAngleDiff;
    double turn = Angle<5>(inbound_.track).signedDifference(courseOut);
    if (recordedTurn > kPi && turn < 0.0)
        turn += kTwoPi;
    else if (recordedTurn < -kPi && turn > 0.0)
        turn -= kTwoPi;
    inbound_.turnAngle = turn;
    inbound_.courseOut = courseOut;
}

void LegTurn::planOntoCourse(double sizingLengthNm) {
    const double trackToHere = inbound_.track;
    const double turnAngle = inbound_.turnAngle;
    double radius = 0.0;
    double anticipation = 0.0;
    if (!centreWithoutFlyBy(sizingLengthNm, radius)) {
        if (std::fabs(degrees(turnAngle)) > 5.0) {
            if (std::fabs(turnAngle) <= kHalfPi) {
                const FlyByTurn turn = flyByTurn(turnAngle, radius, inbound_.legLengthNm);
                radius = turn.radiusNm;
                anticipation = turn.anticipationNm;
                at_.turn_centre_ = bisectorCentre(at_.position(), trackToHere, turnAngle, radius);
            } else {
                // A turn the leg before is too short for starts where that leg starts: the tighter one.
                radius = std::min(radius, std::max(0.0, inbound_.legLengthNm));
                anticipation = radius;
                at_.turn_centre_ =
                    destinationPoint(at_.position(), trackToHere + radians(turnAngle > 0.0 ? 135.0 : -135.0),
                                     radius * kSquareRootOfTwo);
            }
        } else {
            radius = 0.0;
        }
    }
    store(radius, anticipation);

    if (next_.position().isPlaceholder()) {
        at_.leg_start_point_ = at_.turn_entry_point_ = at_.position();
    } else if (overflies()) {
        startAfterOverflying(turnAngle);
    } else if (std::fabs(turnAngle) <= kHalfPi) {
        // Along the next leg as it runs from here: its recorded length is 0 for a leg to a manual
        // termination, which still runs out on its course.
        const double anticipation = at_.turnAnticipationNm().m_rep;
        if (course_line_nm_)
            at_.leg_start_point_ = anticipation > 0.0
                                       ? destinationPoint(at_.position(), inbound_.courseOut, anticipation)
                                       : at_.position();
        else
            at_.leg_start_point_ =
                next_leg_nm_ > 1.0 / (1 << 23)
                    ? intermediatePoint(at_.position(), next_.position(), anticipation / next_leg_nm_)
                    : at_.position();
        at_.turn_entry_point_ = at_.legStart();
    } else {
        computeWideTurnExit();
    }
}

bool LegTurn::entersAlongTangent() const {
    return !(next_leg_nm_ <= Waypoint::kShortestLegWithDirectionNm) && !overflies() &&
           at_.legData().distToWptNM.m_rep > 1.0 && previous_ != nullptr &&
           !previous_->restriction().overfly_restriction_;
}

// The turn onto an arc is limited to 90 degrees; the waypoint records it as its turn angle.
void LegTurn::turnOntoTangent(double tangentCourse) {
    const double trackToHere = inbound_.track;
    double x = Angle<5>(trackToHere).signedDifference(tangentCourse);
    x = std::max(-kHalfPi, std::min(kHalfPi, x));
    at_.leg_cache_data_.trkAngleDiff = Angle<0>(x);
    const FlyByTurn turn = flyByTurn(x, radiusFor(next_leg_nm_), inbound_.legLengthNm);
    at_.turn_centre_ = bisectorCentre(at_.position(), trackToHere, x, turn.radiusNm);
    store(turn.radiusNm, turn.anticipationNm);
}

// Not joined along the arc's tangent, no turn onto the arc is planned here: the turn angle is none rather
// than whatever an earlier frame left, the route's refresh keeping it before an arc.
void LegTurn::centreOffTangent() {
    at_.leg_cache_data_.trkAngleDiff = Angle<0>(0.0);
    inbound_.turnAngle = 0.0;
    double radius = 0.0;
    if (!centreWithoutFlyBy(next_leg_nm_, radius))
        radius = 0.0;
    store(radius, 0.0);
}

// An arc starts here on its tangent: the turn onto it ends along that tangent, not on the chord to the
// arc's end.
void LegTurn::startOnTangent() {
    const double x = at_.legData().trkAngleDiff.rad();
    if (next_.position().isPlaceholder()) {
        at_.leg_start_point_ = at_.turn_entry_point_ = at_.position();
    } else if (overflies()) {
        startAfterOverflying(x);
    } else {
        at_.leg_start_point_ =
            at_.turnAnticipationNm().m_rep > 0.0
                ? destinationPoint(at_.position(), inbound_.track + x, at_.turnAnticipationNm().m_rep)
                : at_.position();
        at_.turn_entry_point_ = at_.legStart();
    }
}

bool LegTurn::centreWithoutFlyBy(double sizingLengthNm, double& radiusNm) {
    radiusNm = 0.0;
    if (nextLegAheadNm() <= Waypoint::kShortestLegWithDirectionNm) {
        at_.turn_centre_ = at_.position();
        return true;
    }
    radiusNm = radiusFor(sizingLengthNm);
    if (overflies()) {
        centreAbeam(inbound_.turnAngle, radiusNm);
        return true;
    }
    if (followsShortLeg()) {
        radiusNm = 0.0;
        at_.turn_centre_ = at_.position();
        return true;
    }
    return false;
}

double LegTurn::radiusFor(double sizingLengthNm) const {
    return turnRadiusNm(active_, sizingLengthNm, state_ != nullptr ? state_->ground_speed_kt_ : 0.0);
}

bool LegTurn::followsShortLeg() const {
    return previous_ != nullptr && !at_.hasOwnInboundTrack() &&
           !(inbound_.legLengthNm > Waypoint::kShortestLegWithDirectionNm);
}

bool LegTurn::overflies() const {
    return at_.restriction().overfly_restriction_;
}

void LegTurn::centreAbeam(double turnAngle, double& radiusNm) {
    if (std::fabs(degrees(turnAngle)) > 5.0)
        at_.turn_centre_ = destinationPoint(
            at_.position(), inbound_.track + radians(turnAngle > 0.0 ? 90.0 : -90.0), radiusNm);
    else
        radiusNm = 0.0;
}

void LegTurn::startAfterOverflying(double turnAngle) {
    if (std::fabs(degrees(turnAngle)) > 5.0)
        at_.leg_start_point_ = destinationPoint(
            at_.turnCentre(), at_.turnCentre().courseTo(at_.position()) + turnAngle, at_.turnRadiusNm());
    else
        at_.leg_start_point_ = at_.position();
    at_.turn_entry_point_ = at_.legStart();
}

void LegTurn::computeWideTurnExit() {
    const double x = inbound_.turnAngle;
    const double xDegrees = degrees(x);
    const double radius = at_.turnRadiusNm().m_rep;
    const bool right = x > 0.0;
    LatLonPair turnBegins = destinationPoint(at_.position(), inbound_.track + kPi, radius);
    double byForty = right ? xDegrees + 40.0 : xDegrees - 40.0;
    double byRatio = xDegrees + 1.4 * (right ? xDegrees - 90.0 : xDegrees + 90.0);
    double sweep = std::fabs(byForty) < std::fabs(byRatio) ? byForty : byRatio;
    LatLonPair turnEnds =
        destinationPoint(at_.turnCentre(), at_.turnCentre().courseTo(turnBegins) + radians(sweep), radius);
    at_.leg_start_point_ = turnEnds;
    double interceptHeading = degrees(inbound_.courseOut) + (right ? 40.0 : -40.0);
    double direct = turnEnds.courseTo(next_.position()).degrees();
    double heading = floorMod(interceptHeading, 360.0);
    if ((right && heading < direct) || (!right && heading > direct)) {
        at_.turn_entry_point_ = turnEnds;
    } else {
        // The next leg lies behind its end point: its line is the great circle back from there.
        at_.turn_entry_point_ = findRadialIntersection(turnEnds, radians(interceptHeading), next_.position(),
                                                       next_.position().courseTo(at_.position()))
                                    .value_or(at_.legStart());
    }
}

// Without a turn its centre is the waypoint itself, not what an earlier turn there left.
void LegTurn::store(double radiusNm, double anticipationNm) {
    at_.turn_radius_nm_ = radiusNm;
    at_.turn_anticipation_nm_ = anticipationNm;
    if (!(radiusNm > 0.0))
        at_.turn_centre_ = at_.position();
}

} // namespace Navigation
} // namespace Corvane
