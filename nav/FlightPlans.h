// FlightPlans: the two stored flight plans (route 1 and route 2) and the modification copy; which route
// is flown (active), which one the route pages show (displayed) and which one EXEC makes flown; ACTIVATE,
// the modification of the flown route, EXEC and ERASE; and what an edit does beyond its route.
//
// The rule of an edit, the same for every edit the crew makes, one entry or a whole route:
//  - An edit of the flown route goes into the modification copy, begun by the first edit: the flown
//    route changes on EXEC only, and ERASE gives it back as it was.
//  - An edit of another route changes that route itself, also while its own activation is pending (the
//    copy taken at ACTIVATE then follows it, so that EXEC keeps the edit).
//  - What an edit does beyond its route (a new origin starts the flight's performance data again and
//    clears FIX INFO, an airport gives its transition altitude) belongs to the flight of the edited
//    route: done at once while no route is flown (the plan is the flight being prepared); for the
//    modification, on its EXEC and never after ERASE; for a route not flown, owed to that route and done
//    on the EXEC that makes it the flown one. Nothing planned on a route not flown touches the flight in
//    progress.
#pragma once

#include "nav/FlightRoute.h"
#include "nav/LatLonPair.h"
#include "nav/RouteSlot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Navigation {

class MagneticVariation;
class Waypoint;

// The active waypoint of a route when a modification of it began: its index, ident and position.
struct ActiveLegAtStart {
    // Also marks that leg in `route`, so that its index follows the edits (FlightRoute::markLeg).
    static ActiveLegAtStart of(FlightRoute& route);
    // Whether `route`, edited since, still flies to it: the same ident, where it was, or the leg itself
    // that the route marked.
    bool heldBy(const FlightRoute& route) const;

    int index = -1;
    std::string ident;
    LatLonPair position;
};

class FlightPlans {
public:
    // What an edit does beyond the route it edits, done when the rule says.
    using Effect = std::function<void()>;
    // The last touch of the modification before it becomes the flown route.
    using Finish = std::function<void(FlightRoute&)>;

    // Three empty routes with the present-position waypoint and the magnetic model, neither owned.
    FlightPlans(Waypoint* presentPosition, MagneticVariation* magneticVariation);
    FlightPlans(const FlightPlans&) = delete;
    FlightPlans& operator=(const FlightPlans&) = delete;

    // Slots. "No active route" (std::runtime_error) wherever a slot needed is none.
    RouteSlot displayedSlot() const { return displayed_; }
    RouteSlot activeSlot() const { return active_; }
    RouteSlot slotToActivate() const { return to_activate_; }
    bool hasActiveRoute() const { return active_ != RouteSlot::None; }
    // A modification waits for EXEC.
    bool modificationPending() const { return pending_; }
    // The pending modification is the flown route's own, not another route's activation.
    bool modifiesActiveRoute() const { return pending_ && to_activate_ == active_; }
    bool displaysActiveRoute() const { return displayed_ == active_; }
    // The displayed route is flown, or is the one EXEC would make flown.
    bool displaysRouteToActivate() const { return displayed_ == to_activate_; }
    // A modification is pending that ERASE would drop.
    bool erasableModification() const { return pending_ && displaysRouteToActivate(); }
    // The route pages show that route; none changes nothing.
    void showRoute(RouteSlot slot);

    // Read access.
    const FlightRoute& storedRoute(RouteSlot slot) const;
    const FlightRoute* activeRoute() const { return &storedRoute(active_); }
    const FlightRoute* activeRouteOrNull() const { return hasActiveRoute() ? activeRoute() : nullptr; }
    // The modification copy while a modification is pending; null otherwise.
    const FlightRoute* modification() const { return pending_ ? &modification_ : nullptr; }
    const FlightRoute* modOrActiveRoute() const { return pending_ ? &modification_ : activeRoute(); }
    // The route shown for a slot: the modification copy while the flown route's own modification is
    // pending, else the slot's route itself.
    const FlightRoute* shownRoute(RouteSlot slot) const;
    const FlightRoute* shownRoute() const { return shownRoute(displayed_); }

    // Write access outside the rule.
    // A stored route as it stands: the FMS's own work on the route it flies (guidance, sequencing,
    // predictions) and setting up a route that is not flown.
    FlightRoute& routeInSlot(RouteSlot slot);
    FlightRoute* activeRouteInPlace() { return hasActiveRoute() ? &routeInSlot(active_) : nullptr; }
    // The pending modification for the FMS's own work on it (its legs computed every frame); null
    // while none is pending.
    FlightRoute* modificationInPlace() { return pending_ ? &modification_ : nullptr; }
    // The shown route for what only the display keeps in it (the plan display's shown waypoint).
    FlightRoute* shownRouteInPlace(RouteSlot slot);
    FlightRoute* shownRouteInPlace() { return shownRouteInPlace(displayed_); }

    // The rule.
    // The route an edit of the displayed route changes: the modification copy when the displayed route
    // is flown (begun unless it is pending), else the displayed route itself.
    FlightRoute* routeToEdit();
    // `effect` of an edit of `edited` (a route given by routeToEdit or replaceDisplayedRoute): now, on
    // EXEC, or owed to the route, as the rule says. std::invalid_argument for a route not held here.
    void afterEdit(const FlightRoute& edited, Effect effect);
    // A whole route in place of the displayed one (a company route): a modification when the displayed
    // route is flown (flying on in the air from the leg ahead of `airbornePosition`, null on the ground),
    // else the route itself. Returns the route that took it.
    FlightRoute& replaceDisplayedRoute(const FlightRoute& replacement, const LatLonPair* airbornePosition) {
        return replaceRoute(displayed_, replacement, airbornePosition);
    }
    // The same in place of the route of `slot`, displayed or not (a company route asked for while it was).
    FlightRoute& replaceRoute(RouteSlot slot, const FlightRoute& replacement,
                              const LatLonPair* airbornePosition);
    // RTE COPY: the stored displayed route (never a pending copy of it) over the other route, as
    // replaceDisplayedRoute does; what the copied route owes goes with it.
    void copyDisplayedRoute(const LatLonPair* airbornePosition);
    // ACTIVATE: the route's copy becomes the pending modification, the route the one EXEC makes flown.
    // In the air (`airbornePosition` not null) it flies on from the leg ahead of the aircraft, as it
    // does again on EXEC from where the aircraft is then, unless the crew chose another active
    // waypoint of the route meanwhile (a direct-to stands).
    void activate(RouteSlot slot, const LatLonPair* airbornePosition);
    // The first edit of the flown route: its copy becomes the pending modification (and the route to
    // activate the flown one, should another's activation be pending). Returns the copy.
    FlightRoute* beginModification();
    // ERASE: drops the pending modification when it belongs to the displayed route; false otherwise.
    bool erase();
    // EXEC: the modification (after `finish`) becomes the flown route, carrying over what the aircraft
    // flew meanwhile, and the effects waiting for it are done. False with nothing pending.
    bool execute(const LatLonPair* airbornePosition, const Finish& finish = {});
    // While a route waits for EXEC to become flown, its copy follows its edits in place.
    void keepActivationInStep();
    // A direct-to waiting for EXEC is flown, once executed, from where the aircraft is then: the present
    // position it put into the pending modification follows `presentPosition` (with its time) until the
    // EXEC, so that the modification draws, lists and predicts its first leg as the route will fly it. One
    // that an earlier EXEC put into the flown route stays where it was made.
    void keepDirectToOnAircraft(const Waypoint& presentPosition);
    // The route a request made on `requested` now goes into: EXEC while the request waited made the
    // modification it was made on (or the route being activated) the flown route, which the request then
    // edits through a new modification.
    FlightRoute* routeForRequest(FlightRoute* requested);

    // How many effects wait for EXEC and are owed to a slot's route, for the checks of the rule.
    std::size_t effectsWaitingForExec() const { return waiting_.size(); }
    std::size_t effectsOwed(RouteSlot slot) const { return owed_.at(routeSlotIndex(slot)).size(); }

private:
    FlightRoute route1_;
    FlightRoute route2_;
    FlightRoute modification_;
    RouteSlot displayed_ = RouteSlot::Route1; // never none
    RouteSlot active_ = RouteSlot::None;
    RouteSlot to_activate_ = RouteSlot::None;
    bool pending_ = false;
    // The modification holds a whole route put in place of the flown one, not an edit of it.
    bool replaces_route_ = false;
    // Where the aircraft was at an ACTIVATE in the air: the copy of the route being activated flies on
    // from the leg ahead of it whenever it follows the route's edits.
    std::optional<LatLonPair> activation_position_;
    // Where the modification began: the active waypoint of the route it copies, so that EXEC knows
    // whether the crew changed it.
    ActiveLegAtStart start_active_;
    std::vector<Effect> waiting_;
    std::array<std::vector<Effect>, 2> owed_;

    FlightRoute& stored(RouteSlot slot);
    FlightRoute& replaceActiveRoute(const FlightRoute& replacement, const LatLonPair* airbornePosition);
    void rememberModificationStart();
    // The route being activated still flies to the waypoint it flew to at ACTIVATE.
    bool activationKeepsItsStart() const;
    void forgetModificationState();
    std::vector<Effect>& owedTo(RouteSlot slot) { return owed_.at(routeSlotIndex(slot)); }
};

} // namespace Corvane::Navigation
