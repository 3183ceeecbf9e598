// What the navigation library needs of the inertial reference system; the aircraft's IRS implements it.
#pragma once

#include "nav/Angle.h"
#include "nav/LatLonPair.h"

namespace Corvane {

namespace Navigation {
class Waypoint;
}

class IRS {
public:
    virtual ~IRS() = default;

    // The selected present position; the pointer stays valid as long as the IRS.
    virtual const Navigation::LatLonPair* position() const = 0;
    // The position entered by the crew on the POS INIT page.
    virtual void setInertialPosition(const Navigation::Waypoint& position) = 0;
    // Alignment state.
    virtual int state() const = 0;
    virtual Geometry::Angle<3> trueTrack() const = 0;
    virtual double groundSpeed() const = 0; // knots
};

} // namespace Corvane
