// Computations shared by the leg classes whose end point depends on the aircraft.
#pragma once

#include "nav/AircraftState.h"
#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

namespace Corvane {
namespace Navigation {

class Navaid;

namespace detail {

// The waypoint a leg is flown from: the present position on the active leg, else the previous
// waypoint. Null when neither is known.
const Waypoint* legOrigin(bool active, const AircraftState* state, const Waypoint* previous);

// The signed distance (NM) over which the aircraft reaches the leg's target altitude: at its current
// flight-path angle when it is moving and climbing or descending, else at 5 degrees; capped at 15 NM
// on the flight-path angle. 0 when the target is below the aircraft or the restriction is "at or below".
double distanceToTargetAltitudeNm(const AircraftState& state, const Waypoint::Restrictions& restriction);

// The height difference to `targetFt` from `fromFt` flown at 5 degrees, in NM (signed).
double distanceAtFiveDegreesNm(double targetFt, double fromFt);

// A leg computation's failure, printed on the standard output once until the leg computes again:
// legs are computed on every frame, and a failing one would otherwise print on every frame.
class FailureReport {
public:
    // Prints `format` (with one %s for the message) unless this failure has been reported already.
    void failed(const char* format, const char* message);
    void succeeded() { reported_ = false; }

private:
    bool reported_ = false;
};

// Steps of 0.5 NM from start on trueCourse until the distance to the DME crosses dmeDistanceNm
// (inbound when the start lies outside it, outbound otherwise); the last of at most 99 steps.
LatLonPair stepToDmeDistance(const LatLonPair& start, double trueCourse, const Navaid& dme,
                             double startDistanceNm, double dmeDistanceNm);

} // namespace detail
} // namespace Navigation
} // namespace Corvane
