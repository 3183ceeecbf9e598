// Abstract base of the arc legs (AF and RF).
#pragma once

#include "nav/Waypoint.h"

namespace Corvane {
namespace Navigation {

class ArcLeg : public Waypoint {
public:
    using Waypoint::Waypoint;
    ~ArcLeg() override;

    // Magnetic tangent course at `fraction` of the arc (0 at its start, 1 at its end).
    Geometry::Angle<5> inboundCourse(double fraction) const override;
    const ArcLeg* asArc() const override;
    bool hasOwnInboundTrack() const override;
    // Joined along its tangent at its start, the turn onto it limited to 90 degrees. That tangent
    // follows the variation at the centre and can fail (no turn direction): the turn onto an arc is
    // planned on every frame.
    void planTurnOnto(LegTurn& turn) const override;
    std::optional<TurnOntoInputs> turnOntoInputs(const Waypoint& at,
                                                 const AircraftState* state) const override;
    // Drawn on its circle up to where its turn onto the next leg begins, without a straight piece into it.
    LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const override;

    // Left or right; an arc given neither cannot be flown or drawn.
    TurnDirection direction() const { return restriction_.turn_restriction_; }

    virtual Waypoint centre() const = 0;
    virtual units::NauticalMiles radius() const = 0;
    virtual Geometry::Angle<5> startAngle() const = 0;
    virtual Geometry::Angle<5> endAngle() const = 0;

protected:
    ArcLeg() = default;
    ArcLeg(const ArcLeg&) = default;
    ArcLeg& operator=(const ArcLeg&) = default;

    // The tangent course lies 90 degrees left (left arc) or right (right arc) of the radial.
    // Throws std::runtime_error "No turn dir given ar AFLeg<ident>" when the turn direction is neither.
    double tangentOffset() const;
};

} // namespace Navigation
} // namespace Corvane
