// Lateral guidance: flies the active route, computing the desired track, cross-track error and
// distance to go, and sequences the active waypoint (turn anticipation, arcs, holds, manual legs).
#pragma once

#include "nav/AircraftState.h"
#include "nav/Angle.h"
#include "nav/LatLonPair.h"
#include "util/DataRef.h"

namespace Corvane {

class IRS;

namespace Navigation {

class ArcLeg;
class FlightRoute;
class HMHoldingToManualTermination;
class Waypoint;

class LnavSequencer {
public:
    // Opens "sim/time/total_running_time_sec" and "sim/flightmodel/position/magpsi" for reading.
    explicit LnavSequencer(IRS* irs);

    // One guidance step on the route flown, which it sequences. Throws std::runtime_error "END OF ROUTE"
    // when the last waypoint is reached; errors of the route and angle operations leave the step too. The
    // elapsed time is not used.
    void update(FlightRoute& route, const AircraftState& state, float elapsedSeconds);

    IRS* irs_; // not owned
    LatLonPair abeam_point_;
    double cross_track_error_ = 0.0; // NM, positive right of the path
    Geometry::Angle<5> course_to_waypoint_;
    double along_track_distance_ = 0.0; // NM, negative behind the leg's start
    double distance_to_go_ = 0.0;       // NM
    double time_to_go_ = 0.0;           // minutes
    Geometry::Angle<5> desired_track_;  // true
    double track_error_ = 0.0;          // radians, desired track minus true track, not wrapped
    bool turn_latched_ = false;
    // A fix flown direct lay too close abeam to be turned to: the track is held until it is not.
    bool holding_track_for_fix_ = false;
    Sablek::DataRef<float> total_running_time_; // seconds
    Sablek::DataRef<float> magpsi_;             // degrees

private:
    void flyManualTermination(Geometry::Angle<5> desiredTrack, const LatLonPair& presentPosition);
    void flyArc(FlightRoute& route, const ArcLeg& arc, const LatLonPair& presentPosition,
                const AircraftState& state);
    void flyHold(FlightRoute& route, const HMHoldingToManualTermination& hold,
                 const LatLonPair& presentPosition, const AircraftState& state);
    // One frame of a hold: what every status reads.
    struct HoldFrame {
        FlightRoute& route;
        const HMHoldingToManualTermination& hold;
        std::size_t index; // of the hold in the route, which writes its status
        const AircraftState& state;
        LatLonPair presentPosition;
        float now;              // simulator time, seconds
        double magneticHeading; // degrees
        double turnStep;        // degrees, the hold's turn direction
    };
    double flyEntryTurn(const HoldFrame& frame);
    double flyEntryLeg(const HoldFrame& frame, double heading);
    double flyTurnOutbound(const HoldFrame& frame);
    double flyOutboundLeg(const HoldFrame& frame);
    double flyTurnInbound(const HoldFrame& frame);
    double flyInboundLeg(const HoldFrame& frame, double variationDegrees);
    // Within 10 degrees of the inbound track: on to the inbound leg, flying the track.
    double joinInboundTrack(const HoldFrame& frame, double heading);
    void flyLeg(FlightRoute& route, const Waypoint& from, const Waypoint& active,
                const HMHoldingToManualTermination* nextHold, const LatLonPair& presentPosition,
                const AircraftState& state);
    // Where the line of an ordinary leg into `active` starts.
    LatLonPair legStartFor(const Waypoint& from, const Waypoint& active, const AircraftState& state) const;
    // Makes the next waypoint active; "END OF ROUTE" when there is none.
    void sequence(FlightRoute& route, const AircraftState& state);
    void sequenceFromLeg(FlightRoute& route, const Waypoint& active,
                         const HMHoldingToManualTermination* nextHold, const AircraftState& state);
    // The entry into the hold just made active, from the heading.
    void chooseHoldEntry(FlightRoute& route) const;
};

// The wind triangle, in degrees and knots (the wind direction is where it blows from). False when
// the course cannot be held (crosswind stronger than the airspeed, no airspeed, or no ground speed
// left); the outputs are then not to be used.
bool windCorrection(double windSpeedKt, double trueAirspeedKt, double courseDegrees,
                    double windDirectionDegrees, double& headingDegrees, double& groundSpeedKt);

} // namespace Navigation
} // namespace Corvane
