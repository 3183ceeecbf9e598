#include "nav/XIXCourseToIntercept.h"

#include "nav/ArcLeg.h"
#include "nav/LegGeometry.h"
#include "nav/LegTurn.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Corvane {
namespace Navigation {
namespace detail {

using namespace Geometry;

namespace {
// Beyond this an intersection from the leg start point is taken as a miss.
const double kInterceptRangeNm = 100.0;
} // namespace

template <int N> XIXCourseToIntercept<N>::XIXCourseToIntercept() = default;

template <int N>
XIXCourseToIntercept<N>::XIXCourseToIntercept(const std::string& ident, Angle<1> latitude, Angle<2> longitude,
                                              Angle<N> course, const Navaid* recommendedNavaid,
                                              const std::string& name, const std::string& country)
    : WaypointWithRecNavaid(ident, latitude, longitude, recommendedNavaid, name, country), crs_(course) {}

template <int N> XIXCourseToIntercept<N>::~XIXCourseToIntercept() = default;

template <int N> XIXCourseToIntercept<N>* XIXCourseToIntercept<N>::clone() const {
    return new XIXCourseToIntercept<N>(*this);
}

template <int N> std::optional<Waypoint::InterceptCourse> XIXCourseToIntercept<N>::interceptCourse() const {
    return InterceptCourse{crs_.rad(), intercept_angle_};
}

template <int N> void XIXCourseToIntercept<N>::planTurnOnto(LegTurn& turn) const {
    turn.ontoCourseLine(
        [&turn, this] { return courseDifference(crs_.rad(), variationAt(turn.state(), turn.at())).rad(); },
        length_from_previous_fix_nm_);
}

template <int N>
std::optional<Waypoint::TurnOntoInputs>
XIXCourseToIntercept<N>::turnOntoInputs(const Waypoint& at, const AircraftState* state) const {
    return TurnOntoInputs{crs_.rad(), length_from_previous_fix_nm_, variationAt(state, at)};
}

template <int N> bool XIXCourseToIntercept<N>::computesItsOwnLeg(bool) const {
    return true;
}

// The end follows from the leg it starts from, the next leg as it is known before this one ends, and the
// aircraft: nothing of its own end of an earlier frame, nor of the next leg's links to its neighbours.
template <int N>
void XIXCourseToIntercept<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                         Waypoint* next) {
    Waypoint::computeLeg(active, state, previous, next);
    const Waypoint* from = legOrigin(active, state, previous);
    if (from == nullptr)
        return;
    // The course is turned into a true one by the variation at the fix the leg starts from, active or not:
    // taken where the aircraft is, it would step from one cell of the magnetic model to the next as the
    // aircraft flies, and the end with it.
    const double variation = variationAt(state, previous != nullptr ? *previous : *from);
    switch (next != nullptr ? next->interceptedAs() : Interception::AtItsStart) {
    case Interception::DmeArc:
        interceptArc(*from, *next, state);
        break;
    case Interception::HalfwayToFix:
        lat_lon_ = intermediatePoint(from->position(), next->position(), 0.5);
        length_from_previous_fix_nm_ = from->distanceTo(*this).m_rep;
        turnOntoCourseTo(*next, variation);
        break;
    case Interception::ArrivalCourse:
        interceptLeg(*from, *next, variation);
        break;
    case Interception::AtItsStart:
        lat_lon_ = from->position();
        intercept_angle_ = 0.0;
        length_from_previous_fix_nm_ = 0.0;
        break;
    }
    // The turn at the end just found, not at last frame's: the end moves with the turn before it.
    computeTurn(active, state, previous, next);
}

template <int N> void XIXCourseToIntercept<N>::turnOntoCourseTo(const Waypoint& next, double variation) {
    const Angle<5> onward(courseSum(lat_lon_.courseTo(next.position()), variation));
    intercept_angle_ = crs_.signedDifference(onward);
}

template <int N>
void XIXCourseToIntercept<N>::interceptArc(const Waypoint& from, const Waypoint& next,
                                           const AircraftState* state) {
    const ArcLeg& arc = *next.asArc();
    const double start = arc.startAngle(), end = arc.endAngle();
    const TurnDirection turn = arc.direction();
    if (turn != TurnDirection::Left && turn != TurnDirection::Right)
        throw std::runtime_error("No turn dir given ar AFLeg" + id_);
    const double tangentOffset = turn == TurnDirection::Left ? -kHalfPi : kHalfPi;
    const Waypoint centre = arc.centre();
    const double variation = variationAt(state, centre);
    const double course = courseDifference(crs_, variation);
    float best = 10000.0f;
    for (int i = 0; i < 10; ++i) {
        // Radials from the arc's end back towards its start, in tenths of the arc.
        double radial;
        if (turn == TurnDirection::Left && start < end)
            radial = end + i * (kTwoPi - (end - start)) / 10.0;
        else if (turn == TurnDirection::Right && start > end)
            radial = end - i * (kTwoPi - (start - end)) / 10.0;
        else
            radial = end - i * (end - start) / 10.0;
        const Angle<5> candidate(radial);
        LatLonPair onArc =
            destinationPoint(centre.position(), courseDifference(candidate, variation), arc.radius());
        // The tangent is the radial turned by 90 degrees; interpolating the end tangents would go the
        // wrong way round whenever they straddle north differently from the radials.
        const Angle<5> tangent = courseSum(candidate, tangentOffset);
        const std::optional<LatLonPair> crossing = findRadialIntersection(
            from.position(), course, onArc, courseDifference(tangent + kPi, variation));
        if (!crossing)
            continue;
        float miss = static_cast<float>(crossing->distanceTo(onArc).m_rep);
        if (miss < best) {
            best = miss;
            lat_lon_ = *crossing;
            intercept_angle_ = std::max(-kHalfPi, std::min(kHalfPi, double(crs_.signedDifference(tangent))));
        }
    }
    // No sample radial met: the end of a failed intercept, rather than wherever an earlier frame left it.
    if (best < 10000.0f)
        intercept_failure_.succeeded();
    else
        endMidway(from, next, variationAt(state, from), "Arc intercept failed");
    length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
}

template <int N>
void XIXCourseToIntercept<N>::interceptLeg(const Waypoint& from, const Waypoint& next, double variation) {
    const double course = courseDifference(crs_, variation);
    // Asking the next leg for its arrival course can fail (an arc without a turn direction), which counts
    // as a failed attempt. It is the leg's own course: it reads nothing of where this leg ended on an
    // earlier frame.
    Angle<5> arrival;
    try {
        arrival = next.inboundCourse(1.0);
    } catch (const std::runtime_error& error) {
        endMidway(from, next, variation, error.what());
        return;
    }
    // The next leg's line, taken backwards from its end. A miss is an ordinary answer here, found without
    // an exception: an active leg that misses does so on every frame.
    const double reverseArrival = courseDifference(Angle<5>(arrival + kPi), variation);
    // The length that sizes the turn onto this leg is never found from where that turn ends: it is the
    // leg flown from the fix itself, to where its course meets the next leg or, meeting it nowhere,
    // midway to the next leg's end. Found from whichever attempt met, the turn and the attempt that meets
    // would change each other on every frame.
    const char* missedFromFix = nullptr;
    const std::optional<LatLonPair> fromFix =
        findRadialIntersection(from.position(), course, next.position(), reverseArrival, &missedFromFix);
    std::optional<LatLonPair> crossing =
        findRadialIntersection(from.legStartPoint(), course, next.position(), reverseArrival);
    // Beyond range the crossing from the leg start is a miss too.
    if (crossing && (from.distanceTo(*crossing).m_rep > kInterceptRangeNm ||
                     next.distanceTo(*crossing).m_rep > kInterceptRangeNm))
        crossing.reset();
    if (!crossing)
        crossing = fromFix;
    if (!crossing) {
        endMidway(from, next, variation, missedFromFix);
        return;
    }
    lat_lon_ = *crossing;
    length_from_previous_fix_nm_ = from.distanceTo(fromFix ? *fromFix : midway(from, next)).m_rep;
    intercept_angle_ = crs_.signedDifference(arrival);
    intercept_failure_.succeeded();
}

template <int N> LatLonPair XIXCourseToIntercept<N>::midway(const Waypoint& from, const Waypoint& next) {
    return destinationPoint(from.position(), from.courseTo(next), from.distanceTo(next) / 2.0);
}

// A failed intercept ends midway to the next leg's end and turns there onto the course to it.
template <int N>
void XIXCourseToIntercept<N>::endMidway(const Waypoint& from, const Waypoint& next, double variation,
                                        const char* why) {
    intercept_failure_.failed("%s\n", why);
    lat_lon_ = midway(from, next);
    length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
    turnOntoCourseTo(next, variation);
}

template <int N> std::optional<Waypoint::CodedCourse> XIXCourseToIntercept<N>::codedCourse() const {
    return CodedCourse{N == 5 ? CodedCourse::Kind::Track : CodedCourse::Kind::Heading, crs_.rad()};
}

template class XIXCourseToIntercept<5>;
template class XIXCourseToIntercept<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
