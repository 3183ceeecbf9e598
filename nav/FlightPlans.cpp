#include "nav/FlightPlans.h"

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace Corvane::Navigation {

namespace {

// The waypoint flown to, found in another route: an equal one, or a hold at the same fix, which no
// waypoint equals (so that a route tells a fix from the hold there) but which is flown all the same.
bool sameWaypointFlown(const Waypoint& candidate, const Waypoint& flownTo) {
    if (candidate.isHold() || flownTo.isHold())
        return candidate.isHold() && flownTo.isHold() && candidate.id() == flownTo.id() &&
               candidate.position() == flownTo.position();
    return candidate == flownTo;
}

// The aircraft may have flown on while the modification waited: its active waypoint moves on to
// the one the flown route now flies to, when the modification still holds that one further on.
// Only while the modification flies to the waypoint it began with: a direct-to in it stands. That
// waypoint is known by its ident and where it lies, or as the leg the modification marked, whose index
// follows the legs put in and taken out behind it: all there is of a leg whose end follows the aircraft. With
// no leg flown there is nothing to carry: a later copy of the active waypoint (a missed approach back to the
// arrival's fix) is not the one flown to.
void carrySequencing(const FlightRoute& flown, FlightRoute& modification, const ActiveLegAtStart& start) {
    const Waypoint* flownTo = flown.activeWaypoint();
    const Waypoint* modificationTo = modification.activeWaypoint();
    if (flownTo == nullptr || modificationTo == nullptr ||
        static_cast<int>(flown.activeWaypointIndex()) <= start.index || !start.heldBy(modification))
        return;
    for (std::uint32_t index = modification.activeWaypointIndex() + 1; index < modification.size(); ++index)
        if (sameWaypointFlown(modification.waypointAt(static_cast<int>(index)), *flownTo)) {
            modification.setActiveWaypointIndex(index);
            return;
        }
}

// In flight, a route put in place of the flown one flies on from the leg ahead of the aircraft.
void flyOnFromLegAhead(FlightRoute& route, const LatLonPair* airbornePosition) {
    if (airbornePosition == nullptr)
        return;
    if (const std::optional<std::uint32_t> ahead = route.legAheadOf(*airbornePosition))
        route.takeOverAt(*ahead);
}

void runAll(const std::vector<FlightPlans::Effect>& effects) {
    for (const FlightPlans::Effect& effect : effects)
        effect();
}

} // namespace

FlightPlans::FlightPlans(Waypoint* presentPosition, MagneticVariation* magneticVariation)
    : route1_(presentPosition, magneticVariation), route2_(presentPosition, magneticVariation),
      modification_(presentPosition, magneticVariation) {}

FlightRoute& FlightPlans::stored(RouteSlot slot) {
    switch (slot) {
    case RouteSlot::Route1:
        return route1_;
    case RouteSlot::Route2:
        return route2_;
    case RouteSlot::None:
        break;
    }
    throw std::runtime_error("No active route");
}

const FlightRoute& FlightPlans::storedRoute(RouteSlot slot) const {
    return const_cast<FlightPlans*>(this)->stored(slot);
}

FlightRoute& FlightPlans::routeInSlot(RouteSlot slot) {
    return stored(slot);
}

void FlightPlans::showRoute(RouteSlot slot) {
    if (slot != RouteSlot::None)
        displayed_ = slot;
}

const FlightRoute* FlightPlans::shownRoute(RouteSlot slot) const {
    return const_cast<FlightPlans*>(this)->shownRouteInPlace(slot);
}

FlightRoute* FlightPlans::shownRouteInPlace(RouteSlot slot) {
    if (slot == active_ && modifiesActiveRoute())
        return &modification_;
    return &stored(slot);
}

FlightRoute* FlightPlans::routeToEdit() {
    if (!displaysActiveRoute())
        return &stored(displayed_);
    return modifiesActiveRoute() ? &modification_ : beginModification();
}

void FlightPlans::afterEdit(const FlightRoute& edited, Effect effect) {
    if (pending_ && &edited == &modification_)
        waiting_.push_back(std::move(effect));
    else if (&edited != &route1_ && &edited != &route2_)
        throw std::invalid_argument("Not a flight plan");
    else if (!hasActiveRoute() || &edited == &stored(active_))
        effect();
    else
        owedTo(&edited == &route1_ ? RouteSlot::Route1 : RouteSlot::Route2).push_back(std::move(effect));
}

FlightRoute& FlightPlans::replaceActiveRoute(const FlightRoute& replacement,
                                             const LatLonPair* airbornePosition) {
    FlightRoute* modification = modifiesActiveRoute() ? &modification_ : beginModification();
    *modification = replacement;
    replaces_route_ = true;
    flyOnFromLegAhead(*modification, airbornePosition);
    rememberModificationStart();
    return *modification;
}

FlightRoute& FlightPlans::replaceRoute(RouteSlot slot, const FlightRoute& replacement,
                                       const LatLonPair* airbornePosition) {
    if (slot == active_)
        return replaceActiveRoute(replacement, airbornePosition);
    return stored(slot) = replacement;
}

void FlightPlans::copyDisplayedRoute(const LatLonPair* airbornePosition) {
    const RouteSlot other = otherRouteSlot(displayed_);
    const FlightRoute& copied = stored(displayed_);
    const std::vector<Effect> owed = owedTo(displayed_);
    if (other == active_) {
        replaceActiveRoute(copied, airbornePosition);
        waiting_.insert(waiting_.end(), owed.begin(), owed.end());
    } else {
        stored(other) = copied;
        owedTo(other) = owed;
    }
}

void FlightPlans::activate(RouteSlot slot, const LatLonPair* airbornePosition) {
    FlightRoute& route = stored(slot);
    to_activate_ = slot;
    // The route itself takes the edits while its activation is pending: it marks where it began too.
    ActiveLegAtStart::of(route);
    modification_ = route;
    pending_ = true;
    rememberModificationStart();
    forgetModificationState();
    if (airbornePosition != nullptr)
        activation_position_ = *airbornePosition;
    flyOnFromLegAhead(modification_, airbornePosition);
}

// Setting the route to activate matters only while another route's activation is pending: an edit
// of the flown route then starts its own modification instead of editing the other route's copy.
FlightRoute* FlightPlans::beginModification() {
    modification_ = stored(active_);
    to_activate_ = active_;
    pending_ = true;
    rememberModificationStart();
    forgetModificationState();
    return &modification_;
}

bool FlightPlans::erase() {
    if (!erasableModification())
        return false;
    to_activate_ = active_;
    pending_ = false;
    forgetModificationState();
    return true;
}

bool FlightPlans::execute(const LatLonPair* airbornePosition, const Finish& finish) {
    if (!pending_)
        return false;
    keepActivationInStep();
    FlightRoute& target = stored(to_activate_);
    if (finish)
        finish(modification_);
    const bool activation = to_activate_ != active_;
    if (activation) {
        // Activated in the air, a route flies on from where the aircraft is, not from its origin.
        if (activationKeepsItsStart())
            flyOnFromLegAhead(modification_, airbornePosition);
    } else if (replaces_route_) {
        if (start_active_.heldBy(modification_))
            flyOnFromLegAhead(modification_, airbornePosition);
    } else {
        carrySequencing(target, modification_, start_active_);
    }
    active_ = to_activate_;
    target = modification_;
    pending_ = false;
    std::vector<Effect> effects = std::move(waiting_);
    if (activation) {
        std::vector<Effect>& owed = owedTo(active_);
        effects.insert(effects.begin(), owed.begin(), owed.end());
        owed.clear();
    }
    forgetModificationState();
    runAll(effects);
    return true;
}

void FlightPlans::keepActivationInStep() {
    if (!pending_ || to_activate_ == active_)
        return;
    modification_ = stored(to_activate_);
    if (activation_position_ && activationKeepsItsStart())
        flyOnFromLegAhead(modification_, &*activation_position_);
}

bool FlightPlans::activationKeepsItsStart() const {
    return start_active_.heldBy(storedRoute(to_activate_));
}

void FlightPlans::keepDirectToOnAircraft(const Waypoint& presentPosition) {
    if (!pending_)
        return;
    const std::uint32_t active = modification_.activeWaypointIndex();
    if (active == 0 || active >= modification_.size())
        return;
    const Waypoint& start = modification_.waypoints()[active - 1];
    if (start.id() != presentPosition.id())
        return;
    if (const FlightRoute* flown = activeRouteOrNull())
        for (const Waypoint& executed : flown->waypoints())
            if (executed.id() == start.id() && executed.position() == start.position())
                return;
    modification_.keepActiveLegStartOnAircraft(presentPosition.position(),
                                               presentPosition.actual().overfly_time_);
}

// A request is made on the route an edit of the displayed route changes, and only EXEC can change that
// while the request waits: it leaves the requested route's waypoints where they were.
FlightRoute* FlightPlans::routeForRequest(FlightRoute* requested) {
    if (requested == nullptr)
        return nullptr;
    const bool executedModification = requested == &modification_ && !pending_;
    const bool nowActive = requested != &modification_ && displaysActiveRoute() && requested == activeRoute();
    return executedModification || nowActive ? routeToEdit() : requested;
}

void FlightPlans::rememberModificationStart() {
    start_active_ = ActiveLegAtStart::of(modification_);
}

ActiveLegAtStart ActiveLegAtStart::of(FlightRoute& route) {
    const Waypoint* active = route.activeWaypoint();
    route.markLeg(active != nullptr ? std::optional<std::uint32_t>(route.activeWaypointIndex())
                                    : std::nullopt);
    return {static_cast<int>(route.activeWaypointIndex()), active != nullptr ? active->id() : std::string(),
            active != nullptr ? active->position() : LatLonPair()};
}

bool ActiveLegAtStart::heldBy(const FlightRoute& route) const {
    const Waypoint* active = route.activeWaypoint();
    return active != nullptr && active->id() == ident &&
           (route.markedLeg() == route.activeWaypointIndex() || active->position() == position);
}

void FlightPlans::forgetModificationState() {
    replaces_route_ = false;
    activation_position_.reset();
    waiting_.clear();
}

} // namespace Corvane::Navigation
