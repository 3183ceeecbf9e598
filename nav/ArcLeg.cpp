#include "nav/ArcLeg.h"

#include "nav/DrawnPath.h"
#include "nav/LegTurn.h"
#include "nav/MagneticVariation.h"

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

// Its radials are magnetic, as the guidance flies them; the map is true, so they turn by the variation
// at the arc's centre, else the arc would be drawn beside the fixes it joins. It ends where the turn
// after it begins.
LatLonPair ArcLeg::appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const {
    const std::optional<LatLonPair> arcStart = appendTurnBeforePattern(step, path);
    if (!arcStart)
        return Waypoint::appendDrawnPath(step, path);
    const Waypoint arcCentre = centre();
    const double variationDegrees =
        step.variation != nullptr ? step.variation->variationAt(arcCentre) * kDegreesPerRadian : 0.0;
    path.add(PathArc{arcCentre.position(), radius().get(), startAngle().degrees() - variationDegrees,
                     endAngle().degrees() - variationDegrees, direction(), turnAnticipationDistance().get()});
    return drawnPathAfterPattern(step, *arcStart);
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
