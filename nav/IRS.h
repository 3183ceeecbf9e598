// What the navigation library needs of the inertial reference system; the aircraft's IRS implements it.
#pragma once

#include "nav/Angle.h"
#include "nav/LatLonPair.h"

namespace Corvane {

namespace Navigation {
class Waypoint;
}

// Alignment states, as "Orlavex/irs/status" publishes them; 1 and 2 are never entered.
enum class IrsState : int {
    Off = 0,
    Aligning = 3, // no position entered yet
    PositionEntered = 4,
    Nav = 5,
};

// Aligning, with or without the crew's position.
constexpr bool isAligning(IrsState state) {
    return state == IrsState::Aligning || state == IrsState::PositionEntered;
}

class IRS {
public:
    virtual ~IRS() = default;

    // The selected present position; the pointer stays valid as long as the IRS.
    virtual const Navigation::LatLonPair* position() const = 0;
    // The position entered by the crew on the POS INIT page.
    virtual void setInertialPosition(const Navigation::Waypoint& position) = 0;
    virtual IrsState state() const = 0;
    virtual Geometry::Angle<3> trueTrack() const = 0;
    virtual double groundSpeed() const = 0; // knots
};

} // namespace Corvane
