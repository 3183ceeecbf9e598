#include "nav/XIXCourseToIntercept.h"

#include "nav/ArcLeg.h"
#include "nav/LegGeometry.h"
#include "nav/LegTurn.h"

#include <algorithm>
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
    turn.ontoCourse(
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

template <int N>
void XIXCourseToIntercept<N>::computeLeg(bool active, const AircraftState* state, Waypoint* previous,
                                         Waypoint* next) {
    Waypoint::computeLeg(active, state, previous, next);
    if (previous == nullptr || next == nullptr)
        return;
    const Waypoint& from = *legOrigin(active, state, previous);
    switch (next->interceptedAs()) {
    case Interception::DmeArc:
        interceptArc(from, *next->asArc(), state);
        length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
        break;
    case Interception::HalfwayToFix:
        lat_lon_ = intermediatePoint(from.position(), next->position(), 0.5);
        length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
        break;
    case Interception::ArrivalCourse:
        interceptLeg(from, *next, state);
        break;
    }
    // The turn at the end just found, not at last frame's: the end moves with the turn before it.
    computeTurn(active, state, previous, next);
}

template <int N>
void XIXCourseToIntercept<N>::interceptArc(const Waypoint& from, const ArcLeg& arc,
                                           const AircraftState* state) {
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
        LatLonPair crossing;
        try {
            crossing = radialIntersection(from.position(), course, onArc,
                                          courseDifference(tangent + kPi, variation));
        } catch (const std::runtime_error&) {
            continue;
        }
        float miss = static_cast<float>(crossing.distanceTo(onArc).m_rep);
        if (miss < best) {
            best = miss;
            lat_lon_ = crossing;
            intercept_angle_ = std::max(-kHalfPi, std::min(kHalfPi, double(crs_.signedDifference(tangent))));
        }
    }
}

template <int N>
void XIXCourseToIntercept<N>::interceptLeg(const Waypoint& from, const Waypoint& next,
                                           const AircraftState* state) {
    const double variation = variationAt(state, from);
    const double course = courseDifference(crs_, variation);
    // The next leg's line, taken backwards from its end; asking for its arrival course can fail too
    // (an arc without a turn direction), which counts as a failed attempt.
    auto crossingFrom = [&](const LatLonPair& origin) {
        const double reverseArrival = courseDifference(Angle<5>(next.inboundCourse(1.0) + kPi), variation);
        return radialIntersection(origin, course, next.position(), reverseArrival);
    };
    try {
        try {
            LatLonPair crossing = crossingFrom(from.legStartPoint());
            if (from.distanceTo(crossing).m_rep > kInterceptRangeNm ||
                next.distanceTo(crossing).m_rep > kInterceptRangeNm)
                throw std::runtime_error("INTC shoot fault");
            lat_lon_ = crossing;
            try {
                length_from_previous_fix_nm_ = from.distanceTo(crossingFrom(from.position())).m_rep;
            } catch (const std::runtime_error&) {
                length_from_previous_fix_nm_ = from.distanceTo(crossing).m_rep;
            }
        } catch (const std::runtime_error&) {
            lat_lon_ = crossingFrom(from.position());
            length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
        }
        intercept_angle_ = crs_.signedDifference(next.inboundCourse(1.0));
        intercept_failure_.succeeded();
    } catch (const std::runtime_error& error) {
        intercept_failure_.failed("%s\n", error.what());
        lat_lon_ = destinationPoint(from.position(), from.courseTo(next), from.distanceTo(next) / 2.0);
        length_from_previous_fix_nm_ = from.distanceTo(*this).m_rep;
    }
}

template <int N> std::optional<Waypoint::CodedCourse> XIXCourseToIntercept<N>::codedCourse() const {
    return CodedCourse{N == 5 ? CodedCourse::Kind::Track : CodedCourse::Kind::Heading, crs_.rad()};
}

template class XIXCourseToIntercept<5>;
template class XIXCourseToIntercept<6>;

} // namespace detail
} // namespace Navigation
} // namespace Corvane
