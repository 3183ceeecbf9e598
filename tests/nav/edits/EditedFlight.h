// The flight a run of the campaign edits: the aircraft and the flight plans (route 1, route 2 and the
// modification copy), and the steps a crew takes on them, drawn from a seed.
#pragma once

#include "RouteEditCampaign.h"

#include "nav/AircraftState.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/Waypoint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace routeedits {

class SampleWorld;

class EditedFlight {
    using FlightRoute = Corvane::Navigation::FlightRoute;
    using Waypoint = Corvane::Navigation::Waypoint;

public:
    explicit EditedFlight(SampleWorld& world);

    // `count` steps drawn from `seed`: an origin and a destination, ACTIVATE and EXEC, then any.
    static std::vector<Step> draw(std::uint64_t seed, std::size_t count);
    // Every operation a step can be, by the names kindOf gives; not the frames alone.
    static std::vector<std::string> operations();
    // What a step is, in a few words, before it is taken.
    static const char* kindOf(const Step& step);
    // The frames run after the step: none when the next step follows in the same frame.
    static int framesAfter(const Step& step);

    // The route a step edits as the pages choose it: by the flight plans' rule (beginning the
    // modification of the flown route), or the route shown for what the pages write into it as it is;
    // null for a step that edits none (ACTIVATE, EXEC, ERASE, RTE COPY, the aircraft's moves).
    FlightRoute* routeEditedBy(const Step& step);
    // The step, on `edited` when it edits a route, said in words: what it did, with what it read. A step
    // that is a key ends as the page manager ends each key: a route waiting for EXEC to become flown
    // follows its edits.
    std::string apply(const Step& step, FlightRoute* edited);
    // The frame the FMS runs: the legs of every route for the aircraft as it is now, the guidance on the
    // flown route and the predictions; then the aircraft flies on for a second.
    void frame();

    std::vector<FlightRoute*> routes();
    // Each route's legs by ident, the active one marked, and which route is shown, flown and waiting.
    std::string describeRoutes();
    // The flight as text: every route with its active leg, which route is shown, flown and waiting for
    // EXEC, and where the aircraft is; a step that changes none of it did nothing.
    std::string fingerprint();
    const Corvane::Navigation::AircraftState& state() const { return state_; }
    // What the step's edit did otherwise than it says, taken once read; empty when nothing.
    std::string takeBrokenPromise();

private:
    // The LEGS page's intercept course: proposed by a direct-to on the flown route, or typed over it,
    // and applied by the EXEC of that modification.
    struct InterceptCourse {
        int degrees;
        bool entered;
    };

    std::string applyToRoute(const Step& step, FlightRoute& route);
    std::string applyToThePlans(const Step& step);
    // The edits the CDU's pages make beyond the flight plan's own operations (PageKeys.cpp).
    std::string enterConstraint(const Step& step, FlightRoute& route);
    std::string deleteConstraint(const Step& step, FlightRoute& route);
    // The LEGS page's direct-to a fix typed on its first line.
    void directToOnLegs(FlightRoute& route, const Waypoint& fix);
    std::string directToWithInterceptCourse(const Step& step, FlightRoute& route);
    std::string editHold(const Step& step, FlightRoute& route);
    std::string toggleExitHold(FlightRoute& route);
    std::string holdAtPresentPosition(FlightRoute& route);
    std::string chooseOriginRunway(const Step& step, FlightRoute& route);
    std::string chooseOrClearDepartureRunway(const Step& step, FlightRoute& route);
    std::string enterOrigin(const Step& step, FlightRoute& route);
    std::string enterDestination(const Step& step, FlightRoute& route);
    std::string directWaypointOnRoutePage(const Step& step, FlightRoute& route);
    std::string deleteDirectWaypointOnRoutePage(const Step& step, FlightRoute& route);
    // The route an edit of the displayed route changes, as the page manager hands it out: a new
    // modification of the flown route forgets the intercept course of the last one.
    FlightRoute* routeToEdit();
    // The intercept course as EXEC on the LEGS page applies it to the modification.
    void applyInterceptCourse(FlightRoute& modification);
    // A hold built at the present position, not yet executed, stays half a mile ahead of the aircraft on
    // its heading, as the HOLD page keeps it.
    void followPresentPositionHold();
    // The guidance on the flown route: it sequences a fix the aircraft reaches, flies a hold it reaches
    // until its exit is armed.
    void guide();
    // What the performance object writes into a route on each of its passes, as it does it: each leg's
    // predicted altitude, speed, fuel and time, and the top of climb and of descent.
    void predict(FlightRoute& route);
    // A direct-to done: the route flies to its target from the present position.
    void expectFlyingDirectTo(const FlightRoute& route, const Waypoint& target);
    // EXEC of the flown route's modification: while it still flies to the waypoint it began with, the
    // flown route then flies to where it flew before EXEC, when the modification holds that further on.
    std::string execute(const Corvane::Navigation::LatLonPair& position);
    // Along its track, towards the active waypoint or anywhere near, with another speed, altitude or climb.
    std::string move(const Step& step);
    // Headed for the active waypoint, with the variation where the aircraft is.
    void aim();

    SampleWorld& world_;
    Waypoint present_;
    Corvane::Navigation::AircraftState state_;
    Corvane::Navigation::FlightPlans plans_;
    std::optional<InterceptCourse> intercept_;
    unsigned frames_ = 0;
    // The flown route's active waypoint when its modification began, as the crew saw it.
    std::shared_ptr<const Waypoint> modification_start_;
    std::uint32_t modification_start_index_ = 0;
    std::string broken_promise_;
};

} // namespace routeedits
