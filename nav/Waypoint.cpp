#include "nav/Waypoint.h"

#include "nav/DrawnPath.h"
#include "nav/LegTurn.h"
#include "nav/MagneticVariation.h"

#include <cmath>
#include <sstream>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

namespace {

// A first drawn waypoint whose turn ended farther away than this is drawn from the waypoint itself.
constexpr double farthestDrawnLegStartNm = 10.0;
// A turn arc is drawn only where it meets the path into it and the path out of it.
constexpr double turnJoinToleranceNm = 0.05;
// Nearer than this to the active fix the leg takes the aircraft's altitude as its predicted one.
constexpr double takesAircraftAltitudeWithinNm = 0.3;

// Whether `centre` lies right of a way on `course` through `onCircle`; a way of no length has no right.
bool centreOnTheRight(const LatLonPair& from, const LatLonPair& to, double course, const LatLonPair& onCircle,
                      const LatLonPair& centre) {
    return from.distanceTo(to).get() > 0 && std::sin(onCircle.courseTo(centre) - course) > 0;
}

} // namespace

Waypoint::Waypoint() = default;

Waypoint::Waypoint(const std::string& ident, Angle<1> latitude, Angle<2> longitude, const std::string& name,
                   const std::string& country)
    : lat_lon_(latitude, longitude), id_(ident), name_(name), country_id_(country) {}

// Member by member, as the assignment below copies them: a route is copied whole on every edit.
Waypoint::Waypoint(const Waypoint& other)
    : leg_cache_data_(other.leg_cache_data_), restriction_(other.restriction_), flag_(other.flag_),
      special_flag_(other.special_flag_), approach_flag_(other.approach_flag_),
      is_active_leg_(other.is_active_leg_), leg_start_point_(other.leg_start_point_),
      turn_entry_point_(other.turn_entry_point_), turn_anticipation_nm_(other.turn_anticipation_nm_),
      turn_radius_nm_(other.turn_radius_nm_), turn_centre_(other.turn_centre_),
      active_track_set_(other.active_track_set_), lat_lon_(other.lat_lon_), id_(other.id_),
      name_(other.name_), country_id_(other.country_id_), via_id_(other.via_id_), actual_(other.actual_),
      estimated_(other.estimated_) {}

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
    // A route assigned over another mostly finds the same texts: a comparison costs less than a copy.
    if (id_ != other.id_)
        id_ = other.id_;
    if (name_ != other.name_)
        name_ = other.name_;
    if (country_id_ != other.country_id_)
        country_id_ = other.country_id_;
    if (via_id_ != other.via_id_)
        via_id_ = other.via_id_;
    actual_ = other.actual_;
    estimated_ = other.estimated_;
    return *this;
}

Waypoint::~Waypoint() = default;

bool Waypoint::takesEstimatedAltitude(units::Feet) const {
    return true;
}

void Waypoint::setEstimatedAltitude(units::Feet altitude) {
    if (takesEstimatedAltitude(altitude))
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
    computeTurn(active, state, previous, next, measured_way_to_next_);
    if (active && state != nullptr && state->ppos_ != nullptr)
        computeActiveLegTrack(*state, next);
}

void Waypoint::computeTurn(bool active, const AircraftState* state, const Waypoint* previous,
                           const Waypoint* next, const WayToNext* way) {
    // After a discontinuity the way in is not known (its placeholder lies at 0N 0E): no turn is planned
    // from it, and the next leg starts here.
    if (previous != nullptr && previous->flag_ == WaypointRole::Discontinuity) {
        leg_cache_data_.trkAngleDiff = Angle<0>(0.0);
        planNoTurn();
        return;
    }
    if (next == nullptr || !turnsOntoNextLeg()) {
        planNoTurn();
        return;
    }
    LegTurn turn(*this, active, state, previous, *next, way);
    next->planTurnOnto(turn);
}

void Waypoint::planNoTurn() {
    turn_radius_nm_ = units::NauticalMiles(0.0);
    turn_anticipation_nm_ = units::NauticalMiles(0.0);
    turn_centre_ = leg_start_point_ = turn_entry_point_ = lat_lon_;
}

bool Waypoint::activeLegReadsAircraftPlace(const AircraftState& state) const {
    return state.ppos_ != nullptr &&
           (!active_track_set_ || state.ppos_->distanceTo(*this).m_rep < takesAircraftAltitudeWithinNm);
}

void Waypoint::computeActiveLegTrack(const AircraftState& state, const Waypoint* next) {
    const Waypoint& presentPosition = *state.ppos_;
    if (presentPosition.distanceTo(*this).m_rep < takesAircraftAltitudeWithinNm)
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
LatLonPair Waypoint::drawnPathStart() const {
    const LatLonPair legStart = legStartPoint();
    return legStart.distanceTo(position()).get() <= farthestDrawnLegStartNm ? legStart : position();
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
    if (flag_ == WaypointRole::Discontinuity || isManualTermination())
        return Interception::AtItsStart;
    // A course from a fix of its own, a course to its fix, an arc between radials: known beforehand.
    if (startFix() != nullptr || courseToFix() || asArc() != nullptr)
        return Interception::ArrivalCourse;
    // Any other course or heading starts where the leg before it ends.
    if (codedCourse())
        return Interception::AtItsStart;
    return Interception::HalfwayToFix;
}
bool Waypoint::hasOwnInboundTrack() const {
    return false;
}
bool Waypoint::keepsOwnTurnAngle() const {
    return false;
}
bool Waypoint::computesItsOwnLeg(bool) const {
    return false;
}
std::optional<Waypoint::OwnLegInputs> Waypoint::ownLegInputs(bool, const Waypoint*) const {
    return std::nullopt;
}
bool Waypoint::turnsOntoNextLeg() const {
    return true;
}
void Waypoint::planTurnOnto(LegTurn& turn) const {
    turn.ontoCourse([&turn] { return turn.courseToNext(); }, turn.nextLegNm());
}
std::optional<Waypoint::TurnOntoInputs> Waypoint::turnOntoInputs(const Waypoint&,
                                                                 const AircraftState*) const {
    return TurnOntoInputs();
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

// The from-waypoint's leg lies behind the aircraft: the path starts where its turn ends, unless that
// lies far off. A discontinuity lies at 0N 0E: nothing is drawn to it or across the world from it. An
// overflown waypoint turns from itself; a waypoint with a turn turns its anticipation before itself,
// and the path in ends there.
LatLonPair Waypoint::appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const {
    if (step.first) {
        if (step.index >= 2 && step.next != nullptr)
            appendDrawnTurn(step, drawnTurnStart(*step.previous), path);
        return drawnPathStart();
    }
    if (flag_ == WaypointRole::Discontinuity)
        return position();
    if (restriction_.overfly_restriction_) {
        appendDrawnTurn(step, position(), path);
        if (step.from)
            path.addLine(*step.from, position());
        return step.next != nullptr ? turnEntryPoint() : position();
    }
    if (turnAnticipationDistance().get() > 0) {
        const LatLonPair turnStart = *appendTurnBeforePattern(step, path);
        if (step.from)
            path.addLine(*step.from, turnStart);
        return drawnPathAfterPattern(step, turnStart);
    }
    if (step.from)
        path.addLine(*step.from, position());
    return position();
}

bool Waypoint::breaksDrawnPath() const {
    return flag_ == WaypointRole::Discontinuity;
}

std::optional<LatLonPair> Waypoint::appendTurnBeforePattern(const DrawnPathStep& step,
                                                            DrawnPath& path) const {
    if (step.first || flag_ == WaypointRole::Discontinuity)
        return std::nullopt;
    const LatLonPair turnStart = drawnTurnStart(*step.previous);
    appendDrawnTurn(step, turnStart, path);
    // A turn of more than 90 degrees ends heading for the next leg, which it joins further on.
    const LatLonPair turnEnd = legStartPoint(), join = turnEntryPoint();
    if (step.next != nullptr && turnEnd != join)
        path.addLine(turnEnd, join);
    return turnStart;
}

LatLonPair Waypoint::drawnPathAfterPattern(const DrawnPathStep& step, const LatLonPair& patternStart) const {
    return step.next != nullptr ? turnEntryPoint() : patternStart;
}

LatLonPair Waypoint::drawnPathStartAfter(const Waypoint& previous) {
    const LatLonPair rejoin = previous.turnEntryPoint();
    return rejoin.isPlaceholder() ? previous.position() : rejoin;
}

LatLonPair Waypoint::drawnTurnStart(const Waypoint& previous) const {
    const LatLonPair from = drawnPathStartAfter(previous);
    const std::optional<double> share =
        turnStartFraction(static_cast<float>(from.distanceTo(position()).get()),
                          static_cast<float>(turnAnticipationDistance().get()));
    return share ? intermediatePoint(from, position(), *share) : from;
}

// The turn is drawn from where it begins to where the leg after it starts, the way the aircraft turns:
// the side of its path in on which the centre lies, or of its path out where the path in is too short
// to have a direction. A turn that would not meet both (its points from a computation that did not join
// them) is not drawn, rather than drawn loose.
void Waypoint::appendDrawnTurn(const DrawnPathStep& step, const LatLonPair& begins, DrawnPath& path) const {
    const double radiusNm = turnRadius().get();
    if (!(radiusNm > 0))
        return;
    const LatLonPair centre(turnCentreLatitude(), turnCentreLongitude());
    const LatLonPair ends = legStartPoint();
    if (!(std::fabs(centre.distanceTo(begins).get() - radiusNm) <= turnJoinToleranceNm) ||
        !(std::fabs(centre.distanceTo(ends).get() - radiusNm) <= turnJoinToleranceNm))
        return;
    const LatLonPair pathIn = drawnPathStartAfter(*step.previous), join = turnEntryPoint();
    const LatLonPair nextPosition = step.next != nullptr ? step.next->position() : position();
    const bool right =
        pathIn.distanceTo(position()).get() > kShortestLegWithDirectionNm
            ? centreOnTheRight(pathIn, position(), position().courseTo(pathIn) + kPi, begins, centre)
        : ends != join ? centreOnTheRight(ends, join, ends.courseTo(join), ends, centre)
                       : centreOnTheRight(ends, nextPosition, ends.courseTo(nextPosition), ends, centre);
    path.add(PathTurn{centre, radiusNm, begins, ends, right});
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
    LatLonPair position =
        destinationPoint(reference.position(), courseFromDegrees(bearingDegrees), distanceNm);
    std::ostringstream ident;
    ident << reference.id() << "/" << static_cast<int>(bearingDegrees) << "/" << distanceNm;
    return createWaypoint(position, ident.str());
}

Waypoint createPlaceBearingPlaceBearingWaypoint(const Waypoint& first, double firstBearingDegrees,
                                                const Waypoint& second, double secondBearingDegrees) {
    LatLonPair position = radialIntersection(first.position(), courseFromDegrees(firstBearingDegrees),
                                             second.position(), courseFromDegrees(secondBearingDegrees));
    std::ostringstream ident;
    ident << first.id() << "/" << static_cast<int>(firstBearingDegrees) << "/" << second.id() << "/"
          << static_cast<int>(secondBearingDegrees);
    return createWaypoint(position, ident.str());
}

Waypoint createAlongTrackWaypoint(const Waypoint& from, const Waypoint& to, double fraction) {
    LatLonPair position = intermediatePoint(from.position(), to.position(), fraction);
    std::ostringstream ident;
    ident << from.id() << "/" << to.id() << "/" << static_cast<int>(from.distanceTo(to).m_rep * fraction);
    return createWaypoint(position, ident.str());
}

} // namespace Navigation
} // namespace Corvane
