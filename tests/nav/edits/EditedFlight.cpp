/*
 * Drives a randomized flight-management scenario for tests. draw turns a seed into a weighted list
 * of steps. apply sends each step either to a route (applyToRoute) or to the plans as a whole
 * (applyToThePlans), and frame advances the simulated aircraft by one second, sequencing the flown
 * route and writing predictions. present_ and state_ hold the aircraft's position and motion,
 * shared by frame, move and aim; aim runs after every position change so the track keeps pointing
 * at the active waypoint. fingerprint and describeRoutes read all routes in a fixed order, and
 * takeBrokenPromise hands out the last mismatch found after a direct-to.
 */
#include "EditedFlight.h"

#include "RouteEditChecks.h"
#include "SampleWorld.h"

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/MagneticVariation.h"
#include "nav/RouteFile.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "tests/kit/FlightRoutePlanted.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>

namespace routeedits {

using namespace Corvane::Navigation;
using Corvane::Geometry::courseFromDegrees;

namespace {

// What a crew does; the guidance's sequencing and the aircraft's moves.
enum Kind : std::uint32_t {
    // The order matters: each value indexes kKinds, and draw picks a kind by its position in that
    // table, so a kind added here goes into kKinds at the same place, and KindCount stays last as
    // the table's size.
    InsertFix,
    InsertLegOfTheRoute,
    DirectToNewFix,
    DeleteLeg,
    DirectTo,
    Hold,
    Airway,
    DeleteAirway,
    // draw opens every sequence with an Origin and a Destination step, then Activate and Exec.
    Origin,
    Destination,
    Departure,
    DepartureTransition,
    ClearDeparture,
    Arrival,
    ArrivalTransition,
    ClearArrival,
    ApproachStep,
    ApproachTransition,
    ClearApproach,
    Divert,
    InterceptCourseStep,
    HoldEdit,
    PresentPositionHold,
    OriginRunway,
    DepartureRunway,
    RteOrigin,
    RteDestination,
    Rte2Direct,
    Rte2DeleteDirect,
    LegsConstraint,
    LegsConstraintDeleted,
    ExitHold,
    ShowOtherRoute,
    Activate,
    Exec,
    Erase,
    Copy,
    SaveAndRead,
    Sequence,
    ActiveLeg,
    MoveAircraft,
    // Never listed by operations; framesAfter turns it into one to five frames.
    Frames,
    KindCount
};

// What a step edits: the route the flight plans' rule gives, the route shown as it is, or none.
enum class Edits { RouteToEdit, ShownRoute, Nothing };

// One row per Kind, read through infoOf.
struct KindInfo {
    const char* name;
    // The weights sum to 130, so an insert a fix step is drawn about 8 times in 130.
    std::uint32_t weight; // how often, against the sum of all
    Edits edits;
    // False only for EXEC, sequence, active leg, move the aircraft and frames; apply calls
    // keepActivationInStep just for the others.
    bool key; // a CDU key, after which the page manager keeps an activation in step
};

// Sized KindCount, so a shorter list would leave trailing rows value-initialized, with a null name
// and weight zero.
const KindInfo kKinds[KindCount] = {
    {"insert a fix", 8, Edits::RouteToEdit, true},
    {"insert a leg of the route", 4, Edits::RouteToEdit, true},
    {"direct to a new fix", 3, Edits::RouteToEdit, true},
    {"delete a leg", 7, Edits::RouteToEdit, true},
    {"direct to a leg", 5, Edits::RouteToEdit, true},
    {"hold", 3, Edits::RouteToEdit, true},
    {"airway", 4, Edits::RouteToEdit, true},
    {"delete an airway", 1, Edits::RouteToEdit, true},
    {"origin", 2, Edits::RouteToEdit, true},
    {"destination", 2, Edits::RouteToEdit, true},
    {"departure", 5, Edits::RouteToEdit, true},
    {"departure transition", 3, Edits::RouteToEdit, true},
    {"clear departure", 1, Edits::RouteToEdit, true},
    {"arrival", 5, Edits::RouteToEdit, true},
    {"arrival transition", 3, Edits::RouteToEdit, true},
    {"clear arrival", 1, Edits::RouteToEdit, true},
    {"approach", 5, Edits::RouteToEdit, true},
    {"approach transition", 4, Edits::RouteToEdit, true},
    {"clear approach", 1, Edits::RouteToEdit, true},
    {"divert", 1, Edits::RouteToEdit, true},
    {"direct to with an intercept course", 3, Edits::RouteToEdit, true},
    {"hold edited", 4, Edits::RouteToEdit, true},
    {"hold at the present position", 2, Edits::RouteToEdit, true},
    {"origin runway", 2, Edits::RouteToEdit, true},
    {"departure runway chosen or cleared", 3, Edits::RouteToEdit, true},
    {"origin entered on RTE", 2, Edits::RouteToEdit, true},
    {"destination entered on RTE", 2, Edits::RouteToEdit, true},
    {"direct waypoint on RTE 2", 3, Edits::RouteToEdit, true},
    {"direct waypoint deleted on RTE 2", 2, Edits::RouteToEdit, true},
    {"LEGS constraint", 4, Edits::ShownRoute, true},
    {"LEGS constraint deleted", 2, Edits::ShownRoute, true},
    {"EXIT HOLD", 2, Edits::ShownRoute, true},
    {"RTE 1 or RTE 2 shown", 2, Edits::Nothing, true},
    {"ACTIVATE", 2, Edits::Nothing, true},
    {"EXEC", 4, Edits::Nothing, false},
    {"ERASE", 2, Edits::Nothing, true},
    {"RTE COPY", 2, Edits::Nothing, true},
    {"save and read", 2, Edits::Nothing, true},
    {"sequence", 5, Edits::Nothing, false},
    {"active leg", 3, Edits::Nothing, false},
    {"move the aircraft", 5, Edits::Nothing, false},
    {"frames", 4, Edits::Nothing, false},
};

// The modulo maps any step.kind, even one outside the enum, onto a row of the table.
const KindInfo& infoOf(const Step& step) {
    return kKinds[step.kind % KindCount];
}

// Four significant digits in the default notation: 0.5 gives "0.5", 480 gives "480", and 35000
// gives "3.5e+04".
std::string number(double value) {
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

} // namespace

// plans_ keeps the address of present_, which is only assigned in the body; the address stays the
// same, so plans_ sees the waypoint set below.
EditedFlight::EditedFlight(SampleWorld& world) : world_(world), plans_(&present_, &world.model()) {
    present_ = createWaypoint(LatLonPair::fromDegrees(47.45, -122.31), "PPOS");
    state_.ppos_ = &present_;
    state_.magnetic_model_ = &world.model();
    state_.ground_speed_kt_ = 250.0;
    state_.true_airspeed_kt_ = 270.0;
    state_.altitude_ft_ = 8000.0;
    state_.zulu_time_h_ = 12.0;
    // Sets the magnetic variation and heading from the starting position; the track changes only
    // if a route is already flown.
    aim();
}

// The same seed always yields the same steps, since mt19937_64 is deterministic; a count below
// four still returns the four opening steps.
std::vector<Step> EditedFlight::draw(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 random(seed);
    std::uint32_t total = 0;
    for (const KindInfo& kind : kKinds)
        total += kind.weight;
    std::vector<Step> steps;
    // A route between two airports to begin with, as a crew plans one, and flown.
    steps.push_back({Origin, static_cast<std::uint32_t>(random()), 0, 0});
    steps.push_back({Destination, static_cast<std::uint32_t>(random()), 0, 0});
    steps.push_back({Activate, 0, 0, 0});
    steps.push_back({Exec, 0, 0, 0});
    // Weighted draw: pick falls in [0, total) and the weights are subtracted in table order until
    // pick lies inside one. For pick 14: 14 minus 8 leaves 6, 6 minus 4 leaves 2, and 2 is below
    // 3, so the kind is DirectToNewFix.
    while (steps.size() < count) {
        std::uint32_t pick = static_cast<std::uint32_t>(random() % total);
        std::uint32_t kind = 0;
        while (pick >= kKinds[kind].weight)
            pick -= kKinds[kind++].weight;
        // Three fresh numbers per step; each kind reads a, b and c in its own way, mostly through
        // a modulo.
        steps.push_back({kind, static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                         static_cast<std::uint32_t>(random())});
    }
    return steps;
}

// Every kind's name in table order, without Frames.
std::vector<std::string> EditedFlight::operations() {
    std::vector<std::string> names;
    for (std::uint32_t kind = 0; kind < KindCount; ++kind)
        if (kind != Frames)
            names.push_back(kKinds[kind].name);
    return names;
}

const char* EditedFlight::kindOf(const Step& step) {
    return infoOf(step).name;
}

// A third of the steps are followed by the next one in the same frame, as one key makes several edits
// (DIVERT NOW, a direct-to, an approach with its transition, a hold entered and edited): what a route
// keeps of its last frame must follow every one of them. Drawn from the step's own numbers, mixed, so that
// the seeds draw what they drew before.
int EditedFlight::framesAfter(const Step& step) {
    // A Frames step gives 1 to 5 frames; a = 7 gives 3.
    if (step.kind % KindCount == Frames)
        return 1 + static_cast<int>(step.a % 5);
    // The products wrap in 32 bits; only the three fields feed the result, so the same step always
    // gets the same count.
    const std::uint32_t mixed = (step.a * 2654435761u) ^ (step.b * 2246822519u) ^ (step.c * 3266489917u);
    // Bits above 16 choose: about one remainder in three gives 0 frames, the rest 1.
    return (mixed >> 16) % 3 == 0 ? 0 : 1;
}

// A null result marks a kind that edits no route, which apply then sends to applyToThePlans.
FlightRoute* EditedFlight::routeEditedBy(const Step& step) {
    switch (infoOf(step).edits) {
    case Edits::RouteToEdit:
        return routeToEdit();
    case Edits::ShownRoute:
        return plans_.shownRouteInPlace();
    case Edits::Nothing:
        break;
    }
    return nullptr;
}

// The flown route's active waypoint as an edit begins its modification, as the crew saw it.
FlightRoute* EditedFlight::routeToEdit() {
    // The snapshot is taken only while the active route is shown and no modification exists yet,
    // before plans_.routeToEdit is called; a clone is kept so later edits to the route can't
    // change it.
    if (plans_.displaysActiveRoute() && !plans_.modifiesActiveRoute()) {
        intercept_.reset();
        const Waypoint* flownTo = plans_.activeRoute()->activeWaypoint();
        modification_start_.reset(flownTo != nullptr ? flownTo->clone() : nullptr);
        modification_start_index_ = plans_.activeRoute()->activeWaypointIndex();
    }
    return plans_.routeToEdit();
}

// edited is the route given by routeEditedBy for this step, or null.
std::string EditedFlight::apply(const Step& step, FlightRoute* edited) {
    const std::string what = edited != nullptr ? applyToRoute(step, *edited) : applyToThePlans(step);
    // With no modification pending after the edit, the snapshot from routeToEdit no longer
    // applies.
    if (!plans_.modifiesActiveRoute())
        modification_start_.reset();
    if (infoOf(step).key)
        plans_.keepActivationInStep();
    return what;
}

std::string EditedFlight::applyToRoute(const Step& step, FlightRoute& route) {
    switch (step.kind % KindCount) {
    case InsertFix: {
        const Waypoint& fix = world_.fix(step.a);
        const int line = 1 + static_cast<int>(step.b % 6);
        const int at = std::min<int>(route.activeWaypointIndex() + line - 1, route.size());
        route.insertWaypoint(fix, at, "DELETE", true, true);
        return "insert " + fix.id() + " at " + std::to_string(at);
    }
    case InsertLegOfTheRoute: {
        if (route.size() == 0)
            return "insert a leg of an empty route: nothing";
        // from is an existing leg in [0, size), and at runs up to size, so the copy may also go at
        // the end.
        const int from = static_cast<int>(step.a % route.size());
        const int at = static_cast<int>(step.b % (route.size() + 1));
        const std::string ident = route.waypointAt(from).id();
        // The two flags come from c; both are set when c is a multiple of 6.
        route.insertWaypoint(route.waypointAt(from), at, "", step.c % 2 == 0, step.c % 3 == 0);
        return "insert a copy of leg " + std::to_string(from) + " " + ident + " at " + std::to_string(at);
    }
    case DirectToNewFix: {
        // The LEGS page's direct-to a fix typed on its first line, which proposes its course for an
        // intercept.
        const Waypoint& fix = world_.fix(step.a);
        directToOnLegs(route, fix);
        return "direct to new fix " + fix.id();
    }
    case DeleteLeg: {
        // The index runs to size inclusive, so one past the last leg is drawn too.
        const int index = static_cast<int>(step.a % (route.size() + 1));
        route.deleteWaypoint(index);
        return "delete leg " + std::to_string(index);
    }
    case DirectTo: {
        const int index = static_cast<int>(step.a % (route.size() + 1));
        // Compared with the active index before the direct-to moves it.
        const std::string ahead =
            static_cast<unsigned>(index) >= route.activeWaypointIndex() ? "ahead" : "behind";
        // Copied before directTo changes the route, so the check below compares against the
        // waypoint as it was chosen.
        const Waypoint target = route.waypointAt(index);
        route.directTo(index);
        // Records a broken promise if the route now flies anywhere but to this waypoint from the
        // present position.
        expectFlyingDirectTo(route, target);
        return "direct to leg " + std::to_string(index) + " " + target.id() + " (" + ahead + ")";
    }
    case Hold: {
        if (route.size() == 0)
            return "hold on an empty route: nothing";
        const int index = static_cast<int>(step.a % route.size());
        // The hold is built at the chosen waypoint and inserted just after it, with that
        // waypoint's via id; track b % 360 degrees, left turns when c is even, one-minute legs.
        HMHoldingToManualTermination hold = HMHoldingToManualTermination::enteredAt(route.waypointAt(index));
        hold.setHoldingTrack(static_cast<int>(step.b % 360));
        hold.setLeftTurns(step.c % 2 == 0);
        hold.setLegLengthMinutes(1.0);
        route.insertWaypoint(hold, index + 1, route.waypointAt(index).viaId(), false, false);
        return "hold at leg " + std::to_string(index) + " " + hold.id();
    }
    case Airway: {
        if (route.size() == 0)
            return "airway on an empty route: nothing";
        // Mostly an airway through the waypoint, as a crew enters one; now and then any.
        const int index = static_cast<int>(step.b % route.size());
        // Airways through the waypoint at leg index b.
        const std::vector<const Corvane::Navigation::Airway*> through =
            world_.airwaysThrough(route.waypointAt(index));
        const Corvane::Navigation::Airway& airway =
            through.empty() || step.a % 8 == 0 ? world_.airway(step.a) : *through[step.a % through.size()];
        // The airway's end point is picked from all its waypoints by c, even one before the entry.
        const Waypoint& to = airway.waypointAt(static_cast<int>(step.c % airway.size()));
        const int inserted = route.insertAirway(airway, to, index);
        return "airway " + airway.name() + " from leg " + std::to_string(index) + " to " + to.id() + ", " +
               std::to_string(inserted) + " inserted";
    }
    case DeleteAirway: {
        if (route.size() == 0)
            return "delete airway on an empty route: nothing";
        const Waypoint& to = route.waypointAt(static_cast<int>(step.b % route.size()));
        // A waypoint reached without an airway takes a world airway's name, so the deletion may
        // name an airway that isn't in the route.
        const std::string airway = to.viaId().empty() ? world_.airway(step.a).name() : to.viaId();
        const std::string ident = to.id();
        route.deleteAirway(airway, ident);
        return "delete airway " + airway + " to " + ident;
    }
    case Origin: {
        const Airport& airport = world_.airport(step.a);
        route.insertOrigin(airport);
        return "origin " + airport.id();
    }
    case Destination: {
        const Airport& airport = world_.airport(step.a);
        route.appendDestination(airport);
        return "destination " + airport.id();
    }
    case Departure:
    case DepartureTransition: {
        const Airport* origin = route.origin();
        if (origin == nullptr)
            return "departure without an origin: nothing";
        // a picks the SID; b picks its runway for Departure, or its enroute transition for
        // DepartureTransition.
        const std::vector<StandardRoute<0>>& sids = world_.sids(origin->id());
        if (sids.empty())
            return "no departure from " + origin->id();
        const StandardRoute<0>& sid = sids[step.a % sids.size()];
        if (step.kind % KindCount == Departure) {
            const std::vector<std::string> runways = sid.runwayNames();
            // An empty runway name when the SID lists no runways.
            const std::string runway = runways.empty() ? std::string() : runways[step.b % runways.size()];
            route.setSid(sid, runway);
            return "departure " + sid.name() + " " + runway;
        }
        if (sid.enroute_transitions_.empty())
            return "no transition of " + sid.name();
        const Transition& transition = sid.enroute_transitions_[step.b % sid.enroute_transitions_.size()];
        route.setSidTransition(transition);
        return "departure transition " + transition.name();
    }
    case ClearDeparture:
        route.clearSid();
        return "departure cleared";
    case Arrival:
    case ArrivalTransition: {
        const Airport* destination = route.destination();
        if (destination == nullptr)
            return "arrival without a destination: nothing";
        const std::vector<StandardRoute<1>>& stars = world_.stars(destination->id());
        if (stars.empty())
            return "no arrival at " + destination->id();
        const StandardRoute<1>& star = stars[step.a % stars.size()];
        if (step.kind % KindCount == Arrival) {
            const std::vector<std::string> runways = star.runwayNames();
            const std::string runway =
                runways.empty() ? destination->runway_map_.begin()->first : runways[step.b % runways.size()];
            route.setStar(star, runway);
            return "arrival " + star.name() + " " + runway;
        }
        if (star.enroute_transitions_.empty())
            return "no transition of " + star.name();
        const Transition& transition = star.enroute_transitions_[step.b % star.enroute_transitions_.size()];
        route.setStarTransition(transition);
        return "arrival transition " + transition.name();
    }
    case ClearArrival:
        route.clearStar();
        return "arrival cleared";
    case ApproachStep:
    case ApproachTransition: {
        const Airport* destination = route.destination();
        if (destination == nullptr)
            return "approach without a destination: nothing";
        const std::vector<Approach>& approaches = world_.approaches(destination->id());
        if (approaches.empty())
            return "no approach to " + destination->id();
        const Approach& approach = approaches[step.a % approaches.size()];
        if (step.kind % KindCount == ApproachStep) {
            // The approach's own runway is passed both for the approach and for its transition.
            route.setApproach(approach, approach.runway_);
            return "approach " + approach.name();
        }
        if (approach.enroute_transitions_.empty())
            return "no transition of " + approach.name();
        const Transition& transition =
            approach.enroute_transitions_[step.b % approach.enroute_transitions_.size()];
        route.setApproachTransition(transition, approach.runway_);
        return "approach transition " + transition.name() + " of " + approach.name();
    }
    case ClearApproach:
        route.clearApproach();
        return "approach cleared";
    case Divert: {
        const Airport& airport = world_.airport(step.a);
        route.divertTo(airport);
        return "divert to " + airport.id();
    }
    // The remaining route kinds are handled by the member helpers named here, each reading the
    // step's numbers itself.
    case InterceptCourseStep:
        return directToWithInterceptCourse(step, route);
    case HoldEdit:
        return editHold(step, route);
    case PresentPositionHold:
        return holdAtPresentPosition(route);
    case OriginRunway:
        return chooseOriginRunway(step, route);
    case DepartureRunway:
        return chooseOrClearDepartureRunway(step, route);
    case RteOrigin:
        return enterOrigin(step, route);
    case RteDestination:
        return enterDestination(step, route);
    case Rte2Direct:
        return directWaypointOnRoutePage(step, route);
    case Rte2DeleteDirect:
        return deleteDirectWaypointOnRoutePage(step, route);
    case LegsConstraint:
        return enterConstraint(step, route);
    case LegsConstraintDeleted:
        return deleteConstraint(step, route);
    case ExitHold:
        return toggleExitHold(route);
    }
    // Reached for a kind that edits no route; apply never sends one here.
    return "nothing";
}

std::string EditedFlight::applyToThePlans(const Step& step) {
    // Copied before any change, so activation, copy and replace all receive the position at the
    // start of the step.
    const LatLonPair position = present_.position();
    FlightRoute* flown = plans_.activeRouteInPlace();
    switch (step.kind % KindCount) {
    case ShowOtherRoute: {
        // Shows the slot other than the one shown, then reports the slot now shown.
        plans_.showRoute(otherRouteSlot(plans_.displayedSlot()));
        return "RTE " + std::to_string(static_cast<int>(plans_.displayedSlot())) + " shown";
    }
    case Activate:
        // A new activation drops the intercept and the modification's snapshot.
        intercept_.reset();
        modification_start_.reset();
        plans_.activate(plans_.displayedSlot(), &position);
        return "RTE " + std::to_string(static_cast<int>(plans_.displayedSlot())) + " activated";
    case Exec:
        return execute(position);
    case Erase:
        if (!plans_.erase())
            return "ERASE with nothing to erase";
        intercept_.reset();
        return "ERASE";
    case Copy:
        // The intercept is dropped only when the slot other than the shown one is the flown route
        // and no modification is pending.
        if (otherRouteSlot(plans_.displayedSlot()) == plans_.activeSlot() && !plans_.modifiesActiveRoute())
            intercept_.reset();
        modification_start_.reset();
        plans_.copyDisplayedRoute(&position);
        return "RTE COPY of RTE " + std::to_string(static_cast<int>(plans_.displayedSlot()));
    case SaveAndRead: {
        // Saved as a company route, and read back into the route shown, as RTE does; in memory, since the
        // route file tests cover the file itself and a synced file costs more than all the other steps.
        const FlightRoute& shown = plans_.storedRoute(plans_.displayedSlot());
        std::stringstream file;
        RouteFile::write(shown, file);
        // Starts as a copy of the shown route and is then overwritten from the stream.
        FlightRoute loaded(shown);
        RouteFile::read(loaded, file);
        // As with a copy, the intercept goes only when the replaced route is the flown one with no
        // modification pending.
        if (plans_.displaysActiveRoute() && !plans_.modifiesActiveRoute())
            intercept_.reset();
        modification_start_.reset();
        plans_.replaceDisplayedRoute(loaded, &position);
        return "route saved and read back";
    }
    case Sequence: {
        if (flown == nullptr)
            return "sequencing with no route flown: nothing";
        // May point one past the last leg; sequenceTo gets the current zulu time in hours.
        const std::uint32_t next = flown->activeWaypointIndex() + 1;
        flown->sequenceTo(next, state_.zulu_time_h_);
        return "sequenced to leg " + std::to_string(next);
    }
    case ActiveLeg: {
        if (flown == nullptr)
            return "no route flown";
        // Leg 0 on an empty route, so the modulo never divides by zero.
        const std::uint32_t index = flown->size() == 0 ? 0 : step.a % flown->size();
        flown->setActiveWaypointIndex(index);
        return "leg " + std::to_string(index) + " made active";
    }
    case MoveAircraft:
        return move(step);
    case Frames:
        return "frames";
    }
    return "nothing";
}

// Order of a frame: stamp the present position's time, follow a present-position hold, keep a
// direct-to on the aircraft, update every route's legs, guide, predict, then move the aircraft one
// second and re-aim.
void EditedFlight::frame() {
    present_.setActual(
        withField(present_.actual(), &Metadata::overfly_time_, units::Hours(state_.zulu_time_h_)));
    followPresentPositionHold();
    plans_.keepDirectToOnAircraft(present_);
    for (FlightRoute* route : routes())
        route->updateLegs(state_);
    guide();
    if (FlightRoute* flown = plans_.activeRouteInPlace())
        predict(*flown);
    if (FlightRoute* modification = plans_.modificationInPlace())
        predict(*modification);
    // A second later, further along the track, a little faster or slower as the air moves it.
    ++frames_;
    // frames_ % 7 runs 0 to 6, so the change runs from -0.03 to +0.03 kt and sums to zero over
    // seven frames.
    state_.ground_speed_kt_ += 0.01 * static_cast<double>(frames_ % 7) - 0.03;
    // One second is 1/3600 hour.
    state_.zulu_time_h_ += 1.0 / 3600.0;
    // The distance flown in that second, ground speed / 3600 NM: about 0.069 NM at 250 kt.
    present_.setPosition(destinationPoint(present_.position(), state_.true_track_,
                                          units::NauticalMiles(state_.ground_speed_kt_ / 3600.0)));
    // Vertical speed is per minute, so a sixtieth of it per second, and the altitude never goes
    // below zero.
    state_.altitude_ft_ = std::max(0.0, state_.altitude_ft_ + state_.vertical_speed_fpm_ / 60.0);
    aim();
}

// Sequences the flown route as the aircraft reaches its active waypoint, and nothing when no
// waypoint is active.
void EditedFlight::guide() {
    FlightRoute* flown = plans_.activeRouteInPlace();
    const Waypoint* to = flown != nullptr ? flown->activeWaypoint() : nullptr;
    if (to == nullptr)
        return;
    const std::uint32_t active = flown->activeWaypointIndex();
    // The last waypoint is never sequenced past.
    const bool more = active + 1 < flown->size();
    if (const HMHoldingToManualTermination* hold = to->asHold()) {
        // A hold not yet entered is put on its entry leg, stamped with the zulu time in seconds;
        // an entered hold sequences only once its exit is armed and a leg follows.
        if (hold->status() == HoldStatus::NotHolding)
            flown->setHoldStatus(active, HoldStatus::EntryLeg,
                                 static_cast<float>(state_.zulu_time_h_ * 3600.0));
        else if (hold->exitArmed() && more)
            flown->sequenceTo(active + 1, state_.zulu_time_h_);
        return;
    }
    // Other waypoints sequence within 0.5 of the aircraft, unless they end manually.
    if (more && !to->isManualTermination() && present_.distanceTo(*to).m_rep < 0.5)
        flown->sequenceTo(active + 1, state_.zulu_time_h_);
}

// Every leg of the route, those flown too, as the performance object's pass writes them: a climb at
// 300 ft a mile to FL350 from the aircraft's altitude, the top of descent at 3 degrees before the
// destination, at the ground speed burning 2,400 kg an hour.
void EditedFlight::predict(FlightRoute& route) {
    // 318 ft a mile is a 3 degree path: 6076 ft a mile times tan 3 degrees is about 318.
    constexpr double cruiseFt = 35000.0, climbFtPerNm = 300.0, descentFtPerNm = 318.0, fuelKgPerHour = 2400.0;
    const std::size_t size = route.size();
    const std::size_t active = route.activeWaypointIndex();
    const int destination = route.destinationIndex();
    // Speeds below 140 kt are raised to 140, so time and fuel stay finite at rest.
    const double speedKt = std::max(state_.ground_speed_kt_, 140.0);
    double altitudeFt = state_.altitude_ft_;
    bool topOfClimb = false;
    // Waypoint 0 gets no prediction; the loop starts at the leg into waypoint 1.
    for (std::size_t i = 1; i < size; ++i) {
        const double legNm = route.waypoints()[i].legData().distToWptNM.m_rep;
        // Legs already flown get only fuel and time and leave the climb untouched. A 50 NM leg at
        // 250 kt takes 0.2 h and 480 kg.
        if (i < active) {
            route.setPredictedLeg(i, units::Kilograms(legNm / speedKt * fuelKgPerHour),
                                  units::Hours(legNm / speedKt));
            continue;
        }
        // The top of climb is set once, on the first leg that reaches cruise after the first leg,
        // at (cruise - altitude) / 300 NM into it: from 8,000 ft that is 27,000 / 300 = 90 NM.
        if (!topOfClimb && i > 1 && altitudeFt < cruiseFt && altitudeFt + legNm * climbFtPerNm >= cruiseFt) {
            FlightRoutePlanted::setVerticalPoint(
                route, VerticalPointKind::TopOfClimb, static_cast<std::uint32_t>(i - 1),
                units::NauticalMiles((cruiseFt - altitudeFt) / climbFtPerNm));
            topOfClimb = true;
        }
        // The altitude climbs leg by leg and holds at FL350 once reached.
        altitudeFt = std::min(cruiseFt, altitudeFt + legNm * climbFtPerNm);
        route.setPredictedAltitude(i, units::Feet(altitudeFt));
        route.setPredictedSpeed(i, units::Knots(speedKt));
        route.setPredictedLeg(i, units::Kilograms(legNm / speedKt * fuelKgPerHour),
                              units::Hours(legNm / speedKt));
    }
    // A top of descent only when the destination lies ahead of the active leg.
    if (destination > static_cast<int>(active) && destination > 1) {
        // The descent starts from the altitude predicted at the last waypoint.
        const double descentNm = altitudeFt / descentFtPerNm;
        std::uint32_t before = static_cast<std::uint32_t>(destination);
        double remainingNm = descentNm;
        // Walks back from the destination, leg by leg, while the descent is longer than the leg,
        // never past the leg after the active one. From 35,000 ft the descent is about 110 NM;
        // with legs of 40, 50 and 60 NM into the destination it leaves 70, then 20, and stops with
        // 20 NM in the 60 NM leg.
        while (before > active + 1 && remainingNm > route.waypoints()[before].legData().distToWptNM.m_rep) {
            remainingNm -= route.waypoints()[before].legData().distToWptNM.m_rep;
            --before;
        }
        FlightRoutePlanted::verticalPoint(route, VerticalPointKind::TopOfDescent) = {
            before, units::NauticalMiles(remainingNm)};
    }
}

// As the FMS computes them: both routes, and the modification while one is pending.
std::vector<FlightRoute*> EditedFlight::routes() {
    // Route 1, then route 2, then any pending modification; fingerprint and describeRoutes depend
    // on this order.
    std::vector<FlightRoute*> all{&plans_.routeInSlot(RouteSlot::Route1),
                                  &plans_.routeInSlot(RouteSlot::Route2)};
    if (FlightRoute* modification = plans_.modificationInPlace())
        all.push_back(modification);
    return all;
}

std::string EditedFlight::fingerprint() {
    std::ostringstream text;
    // Seventeen digits print each double exactly, so two fingerprints match only when the values
    // are bit for bit the same.
    text.precision(17);
    for (FlightRoute* route : routes())
        text << routeText(*route) << "\nactive " << route->activeWaypointIndex() << "\n";
    text << "shown " << static_cast<int>(plans_.displayedSlot()) << " flown "
         << static_cast<int>(plans_.activeSlot()) << " to activate "
         << static_cast<int>(plans_.slotToActivate()) << " pending " << plans_.modificationPending() << " at "
         << present_.position().lat_.rad() << " " << present_.position().lon_.rad() << " "
         << state_.ground_speed_kt_ << " " << state_.altitude_ft_ << " " << state_.vertical_speed_fpm_;
    return text.str();
}

std::string EditedFlight::describeRoutes() {
    std::ostringstream text;
    for (FlightRoute* route : routes()) {
        text << "     ";
        for (std::size_t i = 0; i < route->size(); ++i)
            text << (i == route->activeWaypointIndex() ? " >" : " ") << route->waypoints()[i].id();
        text << "\n";
    }
    text << "     shown " << static_cast<int>(plans_.displayedSlot()) << " flown "
         << static_cast<int>(plans_.activeSlot()) << " to activate "
         << static_cast<int>(plans_.slotToActivate()) << " pending " << plans_.modificationPending();
    return text.str();
}

std::string EditedFlight::takeBrokenPromise() {
    // Hands out the last message and clears it; an empty string means no broken promise since the
    // last call.
    return std::exchange(broken_promise_, std::string());
}

void EditedFlight::expectFlyingDirectTo(const FlightRoute& route, const Waypoint& target) {
    const Waypoint* active = route.activeWaypoint();
    const Waypoint* from = route.fromWaypoint();
    // The active waypoint must be the target by id and within 0.05 of it; only when it is does the
    // second check ask that the leg start at the present position. Only the first failure is
    // recorded, and a pass leaves an earlier message in place.
    if (active == nullptr || active->id() != target.id() || active->distanceTo(target).m_rep > 0.05)
        broken_promise_ = "the active waypoint is " +
                          (active != nullptr ? active->id() : std::string("none")) + ", not " + target.id();
    else if (from == nullptr || from->id() != present_.id() || from->distanceTo(present_).m_rep > 0.05)
        broken_promise_ = target.id() + " is flown from " +
                          (from != nullptr ? from->id() : std::string("nothing")) +
                          ", not from the present position";
}

std::string EditedFlight::move(const Step& step) {
    const FlightRoute* flown = plans_.activeRouteOrNull();
    const Waypoint* target = flown != nullptr ? flown->activeWaypoint() : nullptr;
    // 0.5 to 39.5 NM, from a.
    const double distanceNm = 0.5 + (step.a % 40);
    // Two steps in three (b % 3 != 0) fly toward the active waypoint: a = 10 with 50 NM to go
    // moves 10.5 / 50 = 0.21 of the way. The fraction is capped at 1.2, so the aircraft may pass
    // the waypoint by up to a fifth of the distance.
    if (target != nullptr && step.b % 3 != 0) {
        const double toGo = present_.distanceTo(*target).m_rep;
        present_.setPosition(intermediatePoint(present_.position(), target->position(),
                                               toGo > 0.0 ? std::min(1.2, distanceNm / toGo) : 0.0));
    } else {
        // Otherwise along a course of b % 36 times 10 degrees.
        present_.setPosition(
            destinationPoint(present_.position(), courseFromDegrees((step.b % 36) * 10.0), distanceNm));
    }
    static const double speeds[] = {140.0, 250.0, 320.0, 480.0};
    static const double climbs[] = {0.0, 1800.0, -1500.0, 150.0};
    // c packs three choices: c % 4 the speed, (c / 4) % 4 the vertical speed, (c / 16) % 36 the
    // altitude in thousands. c = 37 gives 250 kt, 1,800 ft/min and 2,000 ft.
    state_.ground_speed_kt_ = speeds[step.c % 4];
    state_.vertical_speed_fpm_ = climbs[(step.c / 4) % 4];
    state_.altitude_ft_ = (step.c / 16) % 36 * 1000.0;
    aim();
    return "aircraft moved " + number(distanceNm) + " NM, " + number(state_.ground_speed_kt_) + " kt, " +
           number(state_.altitude_ft_) + " ft, " + number(state_.vertical_speed_fpm_) + " ft/min";
}

void EditedFlight::aim() {
    const FlightRoute* flown = plans_.activeRouteOrNull();
    const Waypoint* target = flown != nullptr ? flown->activeWaypoint() : nullptr;
    // Within 0.01 of the target the last track is kept rather than a course to a point the
    // aircraft is already at.
    if (target != nullptr && present_.distanceTo(*target).m_rep > 0.01)
        state_.true_track_ = Corvane::Geometry::Angle<3>(present_.courseTo(*target));
    // Variation is read at the new position each time, and the magnetic heading adds it to the
    // true track.
    state_.magnetic_variation_ = world_.model().variationAt(present_);
    state_.magnetic_heading_ = Corvane::Geometry::Angle<6>(
        Corvane::Geometry::courseSum(state_.true_track_, state_.magnetic_variation_));
}

} // namespace routeedits
