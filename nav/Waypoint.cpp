#include "nav/Waypoint.h"

#include "nav/ArcLeg.h"
#include "nav/MagneticVariation.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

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

bool hasNoPosition(const Waypoint& waypoint) {
    return std::fabs(waypoint.latitude().degrees()) < 0.001 ||
           std::fabs(waypoint.longitude().degrees()) < 0.001;
}

} // namespace

Waypoint::Waypoint() = default;

Waypoint::Waypoint(const std::string& ident, Angle<1> latitude, Angle<2> longitude, const std::string& name,
                   const std::string& country)
    : lat_lon_(latitude, longitude), id_(ident), name_(name), country_id_(country) {}

Waypoint::Waypoint(const Waypoint& other) {
    *this = other;
}

Waypoint& Waypoint::operator=(const Waypoint& other) {
    if (this == &other)
        return *this;
    leg_cache_data_ = other.leg_cache_data_;
    restriction_ = other.restriction_;
    flag_ = other.flag_;
    special_flag_ = other.special_flag_;
    approach_flag_ = other.approach_flag_;
    is_active_leg_ = other.is_active_leg_;
    prev_wpt_ = nullptr;
    aircraft_state_ = nullptr;
    leg_start_point_ = other.leg_start_point_;
    turn_entry_point_ = other.turn_entry_point_;
    turn_anticipation_nm_ = other.turn_anticipation_nm_;
    turn_radius_nm_ = other.turn_radius_nm_;
    turn_centre_ = other.turn_centre_;
    active_track_set_ = other.active_track_set_;
    lat_lon_ = other.lat_lon_;
    id_ = other.id_;
    name_ = other.name_;
    country_id_ = other.country_id_;
    via_id_ = other.via_id_;
    actual_ = other.actual_;
    estimated_ = other.estimated_;
    return *this;
}

Waypoint::~Waypoint() = default;

void Waypoint::setEstimatedAltitude(units::Feet altitude) {
    estimated_.altitude_ft_ = altitude;
}

double Waypoint::variationAt(const AircraftState* state, const Waypoint& where) {
    if (state == nullptr || state->magnetic_model_ == nullptr)
        return 0.0;
    return state->magnetic_model_->variationAt(where);
}

void Waypoint::computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) {
    is_active_leg_ = active;
    aircraft_state_ = state;
    prev_wpt_ = previous;
    computeTurn(active, state, previous, next);
    if (active && state != nullptr && state->ppos_ != nullptr)
        computeActiveLegTrack(*state, next);
}

void Waypoint::computeTurn(bool active, const AircraftState* state, const Waypoint* previous,
                           const Waypoint* next) {
    // After a discontinuity the way in is not known (its placeholder lies at 0N 0E): no turn is planned
    // from it, and the next leg starts here.
    if (previous != nullptr && previous->flag_ == WaypointRole::Discontinuity) {
        leg_cache_data_.trkAngleDiff = Angle<0>(0.0);
        turn_radius_nm_ = units::NauticalMiles(0.0);
        turn_anticipation_nm_ = units::NauticalMiles(0.0);
        turn_centre_ = leg_start_point_ = turn_entry_point_ = lat_lon_;
        return;
    }
    const InboundPath inbound = inboundPath(state, previous, next);
    computeTurnCentre(active, state, previous, next, inbound);
    computeLegStartAndTurnEntry(next, inbound);
}

// The path into this waypoint is drawn and flown from where the turn at the previous one rejoined the
// leg (or from the previous waypoint, before that turn is known), and the path out along the next leg
// from here: the turn here begins and ends on them. So it is planned from the track on which that path
// arrives onto the course on which the next leg leaves, in the leg after the turn before. The recorded
// tracks can differ from those: a track is an initial course, off the arriving one on a long leg by
// the convergence of the meridians; an intercept leg records its magnetic course.
Waypoint::InboundPath Waypoint::inboundPath(const AircraftState* state, const Waypoint* previous,
                                            const Waypoint* next) const {
    InboundPath inbound{leg_cache_data_.trkToWpt, leg_cache_data_.trkAngleDiff,
                        leg_cache_data_.distToWptNM.m_rep,
                        next != nullptr ? next->leg_cache_data_.trkToWpt.rad() : 0.0};
    if (previous != nullptr && !hasOwnInboundTrack()) {
        LatLonPair from = previous->turn_entry_point_;
        if (std::fabs(from.latitude().degrees()) < 0.001 || std::fabs(from.longitude().degrees()) < 0.001)
            from = previous->lat_lon_;
        inbound.legLengthNm = from.distanceTo(lat_lon_).m_rep;
        if (inbound.legLengthNm > kShortestLegWithDirectionNm)
            inbound.track = Angle<5>(courseTo(from) + kPi);
    }
    // Where the route plans no turn (the first waypoint, a runway, a hold, the end of a radius to fix),
    // none is made; a turn the next leg requires the long way round keeps that way.
    const double recordedTurn = leg_cache_data_.trkAngleDiff;
    if (next == nullptr || next->asArc() != nullptr || hasNoPosition(*next) || recordedTurn == 0.0 ||
        !(distanceTo(*next).m_rep > kShortestLegWithDirectionNm))
        return inbound;
    // An intercept leg ends where its course meets the leg after it, which it finds from where this turn
    // ends: it leaves on that course (true here), else its end and this turn would chase each other.
    const auto intercept = next->interceptCourse();
    const double courseOut =
        intercept ? courseDifference(Angle<5>(intercept->courseRadians), variationAt(state, *this)).rad()
                  : courseTo(*next).rad();
    double turn = Angle<5>(inbound.track).signedDifference(courseOut);
    if (recordedTurn > kPi && turn < 0.0)
        turn += kTwoPi;
    else if (recordedTurn < -kPi && turn > 0.0)
        turn -= kTwoPi;
    inbound.turnAngle = turn;
    inbound.courseOut = courseOut;
    return inbound;
}

void Waypoint::computeTurnCentre(bool active, const AircraftState* state, const Waypoint* previous,
                                 const Waypoint* next, const InboundPath& inbound) {
    const double trackToHere = inbound.track;
    const double legLengthNm = inbound.legLengthNm;
    const ArcLeg* nextArc = next != nullptr ? next->asArc() : nullptr;
    double radius = 0.0;
    double anticipation = 0.0;
    // A procedure turn reverses onto the next leg on its own pattern: no fly-by turn is planned at its
    // fix, so the next leg starts there, on its published course.
    const double nextLegNm = next != nullptr ? distanceTo(*next).m_rep : 0.0;
    if (next == nullptr || nextLegNm <= kShortestLegWithDirectionNm || isProcedureTurn()) {
        turn_centre_ = lat_lon_;
    } else {
        const auto nextIntercept = next->interceptCourse();
        radius = turnRadiusNm(active, nextIntercept ? nextIntercept->lengthFromPreviousFixNm : nextLegNm,
                              state != nullptr ? state->ground_speed_kt_ : 0.0);
        const double turnAngle = inbound.turnAngle;
        if (restriction_.overfly_restriction_) {
            if (std::fabs(degrees(turnAngle)) > 5.0)
                turn_centre_ =
                    destinationPoint(lat_lon_, trackToHere + radians(turnAngle > 0.0 ? 90.0 : -90.0), radius);
            else
                radius = 0.0;
        } else if (nextArc != nullptr && leg_cache_data_.distToWptNM.m_rep > 1.0 && previous != nullptr &&
                   !previous->restriction_.overfly_restriction_) {
            double arcStart =
                courseDifference(next->inboundCourse(0.0), variationAt(state, nextArc->centre()));
            double x = Angle<5>(trackToHere).signedDifference(arcStart);
            x = std::max(-kHalfPi, std::min(kHalfPi, x));
            leg_cache_data_.trkAngleDiff = Angle<0>(x);
            const FlyByTurn turn = flyByTurn(x, radius, legLengthNm);
            radius = turn.radiusNm;
            anticipation = turn.anticipationNm;
            turn_centre_ = bisectorCentre(lat_lon_, trackToHere, x, radius);
        } else if (previous != nullptr && !hasOwnInboundTrack() &&
                   !(legLengthNm > kShortestLegWithDirectionNm)) {
            // After a leg too short to have a direction there is nowhere for a turn to begin: the path
            // turns at this fix.
            radius = 0.0;
            turn_centre_ = lat_lon_;
        } else if (std::fabs(degrees(turnAngle)) > 5.0 && nextArc == nullptr) {
            if (std::fabs(turnAngle) <= kHalfPi) {
                const FlyByTurn turn = flyByTurn(turnAngle, radius, legLengthNm);
                radius = turn.radiusNm;
                anticipation = turn.anticipationNm;
                turn_centre_ = bisectorCentre(lat_lon_, trackToHere, turnAngle, radius);
            } else {
                // A turn the leg before is too short for starts where that leg starts: the tighter one.
                radius = std::min(radius, std::max(0.0, legLengthNm));
                anticipation = radius;
                turn_centre_ =
                    destinationPoint(lat_lon_, trackToHere + radians(turnAngle > 0.0 ? 135.0 : -135.0),
                                     radius * kSquareRootOfTwo);
            }
        } else {
            radius = 0.0;
        }
    }
    turn_radius_nm_ = radius;
    turn_anticipation_nm_ = anticipation;
}

void Waypoint::computeLegStartAndTurnEntry(const Waypoint* next, const InboundPath& inbound) {
    const double x =
        next != nullptr && next->asArc() != nullptr ? leg_cache_data_.trkAngleDiff.rad() : inbound.turnAngle;
    if (next == nullptr || hasNoPosition(*next) || isProcedureTurn()) {
        leg_start_point_ = turn_entry_point_ = lat_lon_;
    } else if (restriction_.overfly_restriction_) {
        if (std::fabs(degrees(x)) > 5.0)
            leg_start_point_ =
                destinationPoint(turn_centre_, turn_centre_.courseTo(lat_lon_) + x, turn_radius_nm_);
        else
            leg_start_point_ = lat_lon_;
        turn_entry_point_ = leg_start_point_;
    } else if (next->asArc() != nullptr) {
        // An arc starts here on its tangent: the turn onto it ends along that tangent, not on the chord
        // to the arc's end.
        leg_start_point_ = turn_anticipation_nm_.m_rep > 0.0
                               ? destinationPoint(lat_lon_, inbound.track + x, turn_anticipation_nm_.m_rep)
                               : lat_lon_;
        turn_entry_point_ = leg_start_point_;
    } else if (std::fabs(x) <= kHalfPi) {
        // Along the next leg as it runs from here: its recorded length is 0 for a leg to a manual
        // termination, which still runs out on its course.
        const double nextLegNm = distanceTo(*next).m_rep;
        leg_start_point_ =
            nextLegNm > 1.0 / (1 << 23)
                ? intermediatePoint(lat_lon_, next->lat_lon_, turn_anticipation_nm_.m_rep / nextLegNm)
                : lat_lon_;
        turn_entry_point_ = leg_start_point_;
    } else {
        computeWideTurnExit(*next, inbound);
    }
}

void Waypoint::computeWideTurnExit(const Waypoint& next, const InboundPath& inbound) {
    const double x = inbound.turnAngle;
    const double xDegrees = degrees(x);
    const double radius = turn_radius_nm_.m_rep;
    const bool right = x > 0.0;
    LatLonPair turnBegins = destinationPoint(lat_lon_, inbound.track + kPi, radius);
    double byForty = right ? xDegrees + 40.0 : xDegrees - 40.0;
    double byRatio = xDegrees + 1.4 * (right ? xDegrees - 90.0 : xDegrees + 90.0);
    double sweep = std::fabs(byForty) < std::fabs(byRatio) ? byForty : byRatio;
    LatLonPair turnEnds =
        destinationPoint(turn_centre_, turn_centre_.courseTo(turnBegins) + radians(sweep), radius);
    leg_start_point_ = turnEnds;
    double interceptHeading = degrees(inbound.courseOut) + (right ? 40.0 : -40.0);
    double direct = turnEnds.courseTo(next.lat_lon_).degrees();
    double heading = floorMod(interceptHeading, 360.0);
    if ((right && heading < direct) || (!right && heading > direct)) {
        turn_entry_point_ = turnEnds;
    } else {
        // The next leg lies behind its end point: its line is the great circle back from there.
        turn_entry_point_ = findRadialIntersection(turnEnds, radians(interceptHeading), next.lat_lon_,
                                                   next.lat_lon_.courseTo(lat_lon_))
                                .value_or(leg_start_point_);
    }
}

void Waypoint::computeActiveLegTrack(const AircraftState& state, const Waypoint* next) {
    const Waypoint& presentPosition = *state.ppos_;
    if (presentPosition.distanceTo(*this).m_rep < 0.3)
        setEstimatedAltitude(units::Feet(state.altitude_ft_));
    if (active_track_set_)
        return;
    active_track_set_ = true;
    leg_cache_data_.trkToWpt = Angle<3>(presentPosition.courseTo(*this));
    if (next != nullptr)
        leg_cache_data_.trkAngleDiff =
            leg_cache_data_.trkToWpt.signedDifference(next->leg_cache_data_.trkToWpt);
}

Angle<5> Waypoint::inboundCourse(double fraction) const {
    if (prev_wpt_ == nullptr)
        return Angle<5>(0.0);
    Angle<5> leaving = prev_wpt_->courseTo(*this);
    Angle<5> arriving(courseTo(*prev_wpt_) + kPi);
    Angle<5> change(arriving - leaving);
    Angle<5> course(leaving + Angle<5>(change * fraction));
    double variation = aircraft_state_ != nullptr ? aircraft_state_->magnetic_variation_ : 0.0;
    return courseSum(course, variation);
}

units::NauticalMiles Waypoint::turnAnticipationDistance() const {
    return turn_anticipation_nm_;
}
units::NauticalMiles Waypoint::turnRadius() const {
    return turn_radius_nm_;
}
Angle<1> Waypoint::turnCentreLatitude() const {
    return turn_centre_.lat_;
}
Angle<2> Waypoint::turnCentreLongitude() const {
    return turn_centre_.lon_;
}
LatLonPair Waypoint::legStartPoint() const {
    return leg_start_point_;
}
Angle<1> Waypoint::legStartLatitude() const {
    return leg_start_point_.lat_;
}
Angle<2> Waypoint::legStartLongitude() const {
    return leg_start_point_.lon_;
}
Angle<1> Waypoint::turnEntryLatitude() const {
    return turn_entry_point_.lat_;
}
Angle<2> Waypoint::turnEntryLongitude() const {
    return turn_entry_point_.lon_;
}

Waypoint* Waypoint::clone() const {
    return new Waypoint(*this);
}

const Airport* Waypoint::asAirport() const {
    return nullptr;
}
const Runway* Waypoint::asRunway() const {
    return nullptr;
}
const ArcLeg* Waypoint::asArc() const {
    return nullptr;
}
const HMHoldingToManualTermination* Waypoint::asHold() const {
    return nullptr;
}
const Navaid* Waypoint::asNavaid() const {
    return nullptr;
}
bool Waypoint::isProcedureTurn() const {
    return false;
}
bool Waypoint::endsAtAltitude() const {
    return false;
}
std::optional<Angle<5>> Waypoint::manualTerminationCourse() const {
    return std::nullopt;
}
std::optional<Angle<5>> Waypoint::courseToFix() const {
    return std::nullopt;
}
std::optional<Waypoint::InterceptCourse> Waypoint::interceptCourse() const {
    return std::nullopt;
}
Waypoint::Interception Waypoint::interceptedAs() const {
    return Interception::ArrivalCourse;
}
bool Waypoint::hasOwnInboundTrack() const {
    return false;
}
bool Waypoint::keepsOwnTurnAngle() const {
    return false;
}
std::optional<Waypoint::CodedCourse> Waypoint::codedCourse() const {
    return std::nullopt;
}
const Waypoint* Waypoint::startFix() const {
    return nullptr;
}
std::optional<LatLonPair> Waypoint::directStartPoint() const {
    return std::nullopt;
}

bool Waypoint::operator==(const Waypoint& other) const {
    auto neverEqual = [](const Waypoint& waypoint) {
        return waypoint.isHold() || waypoint.isProcedureTurn();
    };
    if (neverEqual(*this) || neverEqual(other))
        return false;
    return id_ == other.id_ && distanceTo(other).m_rep <= 0.05;
}

Waypoint createWaypoint(const LatLonPair& position, const std::string& ident) {
    return Waypoint(ident, position.lat_, position.lon_, "", "");
}

Waypoint createPlaceBearingDistanceWaypoint(const Waypoint& reference, double bearingDegrees,
                                            double distanceNm) {
    LatLonPair position = destinationPoint(reference.lat_lon_, courseFromDegrees(bearingDegrees), distanceNm);
    std::ostringstream ident;
    ident << reference.id_ << "/" << static_cast<int>(bearingDegrees) << "/" << distanceNm;
    return createWaypoint(position, ident.str());
}

Waypoint createPlaceBearingPlaceBearingWaypoint(const Waypoint& first, double firstBearingDegrees,
                                                const Waypoint& second, double secondBearingDegrees) {
    LatLonPair position = radialIntersection(first.lat_lon_, courseFromDegrees(firstBearingDegrees),
                                             second.lat_lon_, courseFromDegrees(secondBearingDegrees));
    std::ostringstream ident;
    ident << first.id_ << "/" << static_cast<int>(firstBearingDegrees) << "/" << second.id_ << "/"
          << static_cast<int>(secondBearingDegrees);
    return createWaypoint(position, ident.str());
}

Waypoint createAlongTrackWaypoint(const Waypoint& from, const Waypoint& to, double fraction) {
    LatLonPair position = intermediatePoint(from.lat_lon_, to.lat_lon_, fraction);
    std::ostringstream ident;
    ident << from.id_ << "/" << to.id_ << "/" << static_cast<int>(from.distanceTo(to).m_rep * fraction);
    return createWaypoint(position, ident.str());
}

} // namespace Navigation
} // namespace Corvane
