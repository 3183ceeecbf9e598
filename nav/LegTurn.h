// The turn at a waypoint of a route that joins the leg ending there to the next leg.
#pragma once

#include "nav/AircraftState.h"

#include <optional>

namespace Corvane {
namespace Navigation {

class Waypoint;

// The true course (radians) from a waypoint to the next one and the distance between them (NM), where
// the route has measured them already as the next leg's course and length.
struct WayToNext {
    double courseRad = 0.0;
    double distanceNm = 0.0;
};

// The turn at a waypoint that joins the leg ending there to the next leg: its radius, anticipation and
// centre, where the next leg starts after it and where the aircraft joins that leg, all written into the
// waypoint. The turn starts from the path on which the waypoint's leg arrives; the next leg plans the
// turn onto itself with one of the two joins below (Waypoint::planTurnOnto), so that each kind of leg
// answers for its own. A flight route keeps the turn of a leg while all that it reads stays the same
// (KeptLegs): whatever it comes to read must be compared there too.
class LegTurn {
public:
    // `way`, where given, is the way from `at` to `next` as measuring it gives it bit for bit.
    LegTurn(Waypoint& at, bool active, const AircraftState* state, const Waypoint* previous,
            const Waypoint& next, const WayToNext* way = nullptr);

    const Waypoint& at() const { return at_; }
    const AircraftState* state() const { return state_; }
    // From the waypoint to the next one's position.
    double nextLegNm() const { return next_leg_nm_; }
    // The true course (radians) from the waypoint to the next one's position.
    double courseToNext() const;

    // Onto a leg that leaves the waypoint on a course line: `courseOut()` gives that true course
    // (radians), asked only where a turn is planned; the radius is the one for a next leg of
    // `sizingLengthNm`.
    template <class CourseOut> void ontoCourse(CourseOut courseOut, double sizingLengthNm) {
        if (turnsOffRecordedTrack())
            aimAt(courseOut());
        planOntoCourse(sizingLengthNm);
    }
    // Onto a leg that leaves the waypoint on a course line and ends where that line meets something found
    // from where the turn ends (an intercept): as ontoCourse, but the leg starts on that line rather than
    // towards where the leg ended on an earlier frame.
    template <class CourseOut> void ontoCourseLine(CourseOut courseOut, double sizingLengthNm) {
        course_line_nm_ = sizingLengthNm;
        ontoCourse(courseOut, sizingLengthNm);
    }
    // Onto an arc, joined along its tangent at its start: `tangentCourse()` gives that true course
    // (radians), asked only where the turn is sized to it.
    template <class TangentCourse> void ontoTangent(TangentCourse tangentCourse) {
        if (entersAlongTangent())
            turnOntoTangent(tangentCourse());
        else
            centreOffTangent();
        startOnTangent();
    }

private:
    // The path by which the leg arrives at the waypoint: its track there, the turn from it onto the next
    // leg (radians, positive right), the length of the leg left after the turn before, and the true course
    // on which the next leg leaves.
    struct InboundPath {
        double track;
        double turnAngle;
        double legLengthNm;
        double courseOut;
    };

    bool turnsOffRecordedTrack() const;
    void aimAt(double courseOut);
    void planOntoCourse(double sizingLengthNm);
    bool entersAlongTangent() const;
    void turnOntoTangent(double tangentCourse);
    void centreOffTangent();
    void startOnTangent();

    // The length of the next leg as the turn onto it knows it: a course line's as that leg gives it, which
    // does not follow from where the leg ended on an earlier frame; else the way to the next waypoint.
    double nextLegAheadNm() const { return course_line_nm_ ? *course_line_nm_ : next_leg_nm_; }
    // Where no fly-by turn is planned (a next leg too short to have a direction, an overflown waypoint,
    // a leg before too short), the centre and radius of the turn; false, with the radius for a next leg
    // of `sizingLengthNm`, where one may be.
    bool centreWithoutFlyBy(double sizingLengthNm, double& radiusNm);
    double radiusFor(double sizingLengthNm) const;
    // After a leg too short to have a direction there is nowhere for a turn to begin.
    bool followsShortLeg() const;
    bool overflies() const;
    // The turn centre abeam an overflown waypoint; a turn of 5 degrees or less is none.
    void centreAbeam(double turnAngle, double& radiusNm);
    // Where the next leg starts after turning about that centre.
    void startAfterOverflying(double turnAngle);
    void computeWideTurnExit();
    void store(double radiusNm, double anticipationNm);

    Waypoint& at_;
    const bool active_;
    const AircraftState* const state_;
    const Waypoint* const previous_;
    const Waypoint& next_;
    const WayToNext* const way_;
    const double next_leg_nm_;
    InboundPath inbound_;
    std::optional<double> course_line_nm_; // onto a course line: its length
};

} // namespace Navigation
} // namespace Corvane
