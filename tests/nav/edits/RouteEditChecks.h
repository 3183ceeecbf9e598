// The rules the campaign checks on a flight route after every step.
#pragma once

#include "RouteEditCampaign.h"

#include "nav/AircraftState.h"
#include "nav/FlightRoute.h"

#include <optional>
#include <string>

namespace routeedits {

// The route as its file holds it: what an edit changes, compared before and after a refused one.
std::string routeText(const Corvane::Navigation::FlightRoute& route);
// Where two texts first differ, with a little of each around it.
std::string firstDifference(const std::string& before, const std::string& after);

// What kind of leg it is, in a few words: a hold, an arc, an intercept, a course to an altitude...
std::string legKindOf(const Corvane::Navigation::Waypoint& leg);

// The indexes inside the route, no leg without a finite position.
std::optional<std::string> brokenInvariant(const Corvane::Navigation::FlightRoute& route);
// A leg whose link to the leg before it, or to the aircraft state, is to anything but a leg of this route
// or the state the route is computed with.
std::optional<std::string> linkToRemovedLeg(const Corvane::Navigation::FlightRoute& route,
                                            const Corvane::Navigation::AircraftState& state);
// With the aircraft still: the legs settle within a few frames; a copy computed once gives the same legs
// from the active one on; so does a copy whose legs start from other results of their own.
std::optional<Finding> checkComputation(Corvane::Navigation::FlightRoute& route,
                                        const Corvane::Navigation::AircraftState& state);

} // namespace routeedits
