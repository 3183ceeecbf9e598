// The flight a run of the campaign edits: the aircraft and the flight plans (route 1, route 2 and the
// modification copy), and the steps a crew takes on them, drawn from a seed.
#pragma once

#include "RouteEditCampaign.h"

#include "nav/AircraftState.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/Waypoint.h"

#include <cstdint>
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
    // The frames run after the step.
    static int framesAfter(const Step& step);

    // The route a step edits as the flight plans' rule has it (beginning the modification of the flown
    // route); null for a step that edits none (ACTIVATE, EXEC, ERASE, RTE COPY, the aircraft's moves).
    FlightRoute* routeEditedBy(const Step& step);
    // The step, on `edited` when it edits a route, said in words: what it did, with what it read.
    std::string apply(const Step& step, FlightRoute* edited);
    // The frame the FMS runs: the legs of every route for the aircraft as it is now.
    void frame();

    std::vector<FlightRoute*> routes();
    // The flight as text: every route with its active leg, which route is shown, flown and waiting for
    // EXEC, and where the aircraft is; a step that changes none of it did nothing.
    std::string fingerprint();
    const Corvane::Navigation::AircraftState& state() const { return state_; }
    // What the step's edit did otherwise than it says, taken once read; empty when nothing.
    std::string takeBrokenPromise();

private:
    std::string applyToThePlans(const Step& step);
    // A direct-to done: the route flies to its target from the present position.
    void expectFlyingDirectTo(const FlightRoute& route, const Waypoint& target);
    // Along its track, towards the active waypoint or anywhere near, with another speed, altitude or climb.
    std::string move(const Step& step);
    // Headed for the active waypoint, with the variation where the aircraft is.
    void aim();

    SampleWorld& world_;
    Waypoint present_;
    Corvane::Navigation::AircraftState state_;
    Corvane::Navigation::FlightPlans plans_;
    std::string broken_promise_;
};

} // namespace routeedits
