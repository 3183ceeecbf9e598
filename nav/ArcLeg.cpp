#include "nav/ArcLeg.h"

#include "nav/LegTurn.h"

#include <stdexcept>

namespace Corvane {
namespace Navigation {

using namespace Geometry;

ArcLeg::~ArcLeg() = default;

const ArcLeg* ArcLeg::asArc() const {
    return this;
}

bool ArcLeg::hasOwnInboundTrack() const {
    return true;
}

void ArcLeg::planTurnOnto(LegTurn& turn) const {
    turn.ontoTangent([&turn, this] {
        return courseDifference(inboundCourse(0.0), variationAt(turn.state(), centre())).rad();
    });
}

std::optional<Waypoint::TurnOntoInputs> ArcLeg::turnOntoInputs(const Waypoint&, const AircraftState*) const {
    return std::nullopt;
}

double ArcLeg::tangentOffset() const {
    if (direction() == TurnDirection::Left)
        return -kHalfPi;
    if (direction() == TurnDirection::Right)
        return kHalfPi;
    throw std::runtime_error("No turn dir given ar AFLeg" + id_);
}

Angle<5> ArcLeg::inboundCourse(double fraction) const {
    double offset = tangentOffset();
    Angle<5> atStart(startAngle() + offset);
    Angle<5> atEnd(endAngle() + offset);
    Angle<5> sweep(atEnd - atStart);
    return Angle<5>(atStart + Angle<5>(sweep * fraction));
}

} // namespace Navigation
} // namespace Corvane
