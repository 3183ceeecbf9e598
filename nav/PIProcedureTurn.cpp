/*
 * Builds a procedure-turn leg and draws it. The constructor stores the fix with the pattern's
 * tracks and distance, then derives two points: the end of the outbound leg from the fix, and a
 * point 5 NM along the turn-away course from there. appendDrawnPath joins those points from where
 * a planned turn begins, otherwise drawing a plain waypoint.
 */
#include "nav/PIProcedureTurn.h"

#include "nav/DrawnPath.h"

namespace Corvane {
namespace Navigation {

PIProcedureTurn::PIProcedureTurn() = default;

PIProcedureTurn::PIProcedureTurn(const std::string& ident, Geometry::Angle<1> latitude,
                                 Geometry::Angle<2> longitude, const Waypoint& fix,
                                 Geometry::Angle<5> firstTurn, units::NauticalMiles turnLimit,
                                 Geometry::Angle<5> outboundTrack, units::NauticalMiles outboundDistance,
                                 const std::string& name, const std::string& country)
    : Waypoint(ident, latitude, longitude, name, country), fix_(fix), first_turn_(firstTurn),
      turn_limit_(turnLimit), outbound_from_fix_track_(outboundTrack),
      outbound_from_fix_distance_(outboundDistance) {
    // Runs last, since both points are read from fix_ and the stored track, distance and turn.
    computeDrawnPoints();
}

PIProcedureTurn::~PIProcedureTurn() = default;

PIProcedureTurn* PIProcedureTurn::clone() const {
    return new PIProcedureTurn(*this);
}

bool PIProcedureTurn::isProcedureTurn() const {
    return true;
}

bool PIProcedureTurn::turnsOntoNextLeg() const {
    return false;
}

LatLonPair PIProcedureTurn::appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const {
    // An overfly restriction, or no positive turn anticipation, means no turn is planned here, so
    // nothing of the pattern is drawn.
    if (restriction_.overfly_restriction_ || !(turnAnticipationDistance().get() > 0))
        return Waypoint::appendDrawnPath(step, path);
    const std::optional<LatLonPair> turnStart = appendTurnBeforePattern(step, path);
    if (!turnStart)
        return Waypoint::appendDrawnPath(step, path);
    if (step.from)
        path.addLine(*step.from, *turnStart);
    path.addLine(*turnStart, outbound_end_);
    path.addLine(outbound_end_, first_turn_end_);
    return drawnPathAfterPattern(step, *turnStart);
}

// The stored angles are used as true courses, without a variation.
void PIProcedureTurn::computeDrawnPoints() {
    outbound_end_ = destinationPoint(fix_.position(), outbound_from_fix_track_, outbound_from_fix_distance_);
    first_turn_end_ = destinationPoint(outbound_end_, first_turn_, 5.0);
}

} // namespace Navigation
} // namespace Corvane
