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

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>

namespace routeedits {

using namespace Corvane::Navigation;
using Corvane::Geometry::courseFromDegrees;

namespace {

// What a crew does, and how often in a hundred steps.
enum Kind : std::uint32_t {
    InsertFix,
    InsertLegOfTheRoute,
    DirectToNewFix,
    DeleteLeg,
    DirectTo,
    Hold,
    Airway,
    DeleteAirway,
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
    ShowOtherRoute,
    Activate,
    Exec,
    Erase,
    Copy,
    SaveAndRead,
    Sequence,
    ActiveLeg,
    MoveAircraft,
    Frames,
    KindCount
};

const char* const kKindNames[KindCount] = {"insert a fix",
                                           "insert a leg of the route",
                                           "direct to a new fix",
                                           "delete a leg",
                                           "direct to a leg",
                                           "hold",
                                           "airway",
                                           "delete an airway",
                                           "origin",
                                           "destination",
                                           "departure",
                                           "departure transition",
                                           "clear departure",
                                           "arrival",
                                           "arrival transition",
                                           "clear arrival",
                                           "approach",
                                           "approach transition",
                                           "clear approach",
                                           "divert",
                                           "RTE 1 or RTE 2 shown",
                                           "ACTIVATE",
                                           "EXEC",
                                           "ERASE",
                                           "RTE COPY",
                                           "save and read",
                                           "sequence",
                                           "active leg",
                                           "move the aircraft",
                                           "frames"};

constexpr std::uint32_t kWeights[KindCount] = {
    8, // InsertFix
    4, // InsertLegOfTheRoute
    3, // DirectToNewFix
    7, // DeleteLeg
    5, // DirectTo
    3, // Hold
    4, // Airway
    1, // DeleteAirway
    2, // Origin
    2, // Destination
    5, // Departure
    3, // DepartureTransition
    1, // ClearDeparture
    5, // Arrival
    3, // ArrivalTransition
    1, // ClearArrival
    5, // ApproachStep
    4, // ApproachTransition
    1, // ClearApproach
    1, // Divert
    2, // ShowOtherRoute
    2, // Activate
    4, // Exec
    2, // Erase
    2, // Copy
    2, // SaveAndRead
    5, // Sequence
    3, // ActiveLeg
    5, // MoveAircraft
    4, // Frames
};

std::string number(double value) {
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

} // namespace

EditedFlight::EditedFlight(SampleWorld& world) : world_(world), plans_(&present_, &world.model()) {
    present_ = createWaypoint(LatLonPair::fromDegrees(47.45, -122.31), "PPOS");
    state_.ppos_ = &present_;
    state_.magnetic_model_ = &world.model();
    state_.ground_speed_kt_ = 250.0;
    state_.true_airspeed_kt_ = 270.0;
    state_.altitude_ft_ = 8000.0;
    state_.zulu_time_h_ = 12.0;
    aim();
}

std::vector<Step> EditedFlight::draw(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 random(seed);
    std::uint32_t total = 0;
    for (std::uint32_t weight : kWeights)
        total += weight;
    std::vector<Step> steps;
    // A route between two airports to begin with, as a crew plans one, and flown.
    steps.push_back({Origin, static_cast<std::uint32_t>(random()), 0, 0});
    steps.push_back({Destination, static_cast<std::uint32_t>(random()), 0, 0});
    steps.push_back({Activate, 0, 0, 0});
    steps.push_back({Exec, 0, 0, 0});
    while (steps.size() < count) {
        std::uint32_t pick = static_cast<std::uint32_t>(random() % total);
        std::uint32_t kind = 0;
        while (pick >= kWeights[kind])
            pick -= kWeights[kind++];
        steps.push_back({kind, static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                         static_cast<std::uint32_t>(random())});
    }
    return steps;
}

std::vector<std::string> EditedFlight::operations() {
    return std::vector<std::string>(std::begin(kKindNames), std::begin(kKindNames) + Frames);
}

const char* EditedFlight::kindOf(const Step& step) {
    return kKindNames[step.kind % KindCount];
}

int EditedFlight::framesAfter(const Step& step) {
    return step.kind % KindCount == Frames ? 1 + static_cast<int>(step.a % 5) : 1;
}

FlightRoute* EditedFlight::routeEditedBy(const Step& step) {
    return step.kind % KindCount < ShowOtherRoute ? plans_.routeToEdit() : nullptr;
}

std::string EditedFlight::apply(const Step& step, FlightRoute* edited) {
    if (edited == nullptr)
        return applyToThePlans(step);
    FlightRoute& route = *edited;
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
        const int from = static_cast<int>(step.a % route.size());
        const int at = static_cast<int>(step.b % (route.size() + 1));
        const std::string ident = route.waypointAt(from).id();
        route.insertWaypoint(route.waypointAt(from), at, "", step.c % 2 == 0, step.c % 3 == 0);
        return "insert a copy of leg " + std::to_string(from) + " " + ident + " at " + std::to_string(at);
    }
    case DirectToNewFix: {
        // The LEGS page's direct-to a fix typed on its first line.
        const Waypoint& fix = world_.fix(step.a);
        route.directTo(fix);
        expectFlyingDirectTo(route, fix);
        return "direct to new fix " + fix.id();
    }
    case DeleteLeg: {
        const int index = static_cast<int>(step.a % (route.size() + 1));
        route.deleteWaypoint(index);
        return "delete leg " + std::to_string(index);
    }
    case DirectTo: {
        const int index = static_cast<int>(step.a % (route.size() + 1));
        const std::string ahead =
            static_cast<unsigned>(index) >= route.activeWaypointIndex() ? "ahead" : "behind";
        const Waypoint target = route.waypointAt(index);
        route.directTo(index);
        expectFlyingDirectTo(route, target);
        return "direct to leg " + std::to_string(index) + " " + target.id() + " (" + ahead + ")";
    }
    case Hold: {
        if (route.size() == 0)
            return "hold on an empty route: nothing";
        const int index = static_cast<int>(step.a % route.size());
        HMHoldingToManualTermination hold(route.waypointAt(index));
        if (hold.flag_ == WaypointRole::Origin || hold.flag_ == WaypointRole::Destination ||
            hold.flag_ == WaypointRole::Discontinuity)
            hold.flag_ = WaypointRole::Plain;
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
        const std::vector<const Corvane::Navigation::Airway*> through =
            world_.airwaysThrough(route.waypointAt(index));
        const Corvane::Navigation::Airway& airway =
            through.empty() || step.a % 8 == 0 ? world_.airway(step.a) : *through[step.a % through.size()];
        const Waypoint& to = airway.waypointAt(static_cast<int>(step.c % airway.size()));
        const int inserted = route.insertAirway(airway, to, index);
        return "airway " + airway.name() + " from leg " + std::to_string(index) + " to " + to.id() + ", " +
               std::to_string(inserted) + " inserted";
    }
    case DeleteAirway: {
        if (route.size() == 0)
            return "delete airway on an empty route: nothing";
        const Waypoint& to = route.waypointAt(static_cast<int>(step.b % route.size()));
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
        const std::vector<StandardRoute<0>>& sids = world_.sids(origin->id());
        if (sids.empty())
            return "no departure from " + origin->id();
        const StandardRoute<0>& sid = sids[step.a % sids.size()];
        if (step.kind % KindCount == Departure) {
            const std::vector<std::string> runways = sid.runwayNames();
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
    }
    return "nothing";
}

std::string EditedFlight::applyToThePlans(const Step& step) {
    const LatLonPair position = present_.position();
    FlightRoute* flown = plans_.activeRouteInPlace();
    switch (step.kind % KindCount) {
    case ShowOtherRoute: {
        plans_.showRoute(otherRouteSlot(plans_.displayedSlot()));
        return "RTE " + std::to_string(static_cast<int>(plans_.displayedSlot())) + " shown";
    }
    case Activate:
        plans_.activate(plans_.displayedSlot(), &position);
        return "RTE " + std::to_string(static_cast<int>(plans_.displayedSlot())) + " activated";
    case Exec:
        return plans_.execute(&position) ? "EXEC" : "EXEC with nothing pending";
    case Erase:
        return plans_.erase() ? "ERASE" : "ERASE with nothing to erase";
    case Copy:
        plans_.copyDisplayedRoute(&position);
        return "RTE COPY of RTE " + std::to_string(static_cast<int>(plans_.displayedSlot()));
    case SaveAndRead: {
        // Saved as a company route, and read back into the route shown, as RTE does; in memory, since the
        // route file tests cover the file itself and a synced file costs more than all the other steps.
        const FlightRoute& shown = plans_.storedRoute(plans_.displayedSlot());
        std::stringstream file;
        RouteFile::write(shown, file);
        FlightRoute loaded(shown);
        RouteFile::read(loaded, file);
        plans_.replaceDisplayedRoute(loaded, &position);
        return "route saved and read back";
    }
    case Sequence: {
        if (flown == nullptr)
            return "sequencing with no route flown: nothing";
        const std::uint32_t next = flown->activeWaypointIndex() + 1;
        flown->sequenceTo(next, state_.zulu_time_h_);
        return "sequenced to leg " + std::to_string(next);
    }
    case ActiveLeg: {
        if (flown == nullptr)
            return "no route flown";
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

void EditedFlight::frame() {
    state_.zulu_time_h_ += 1.0 / 3600.0;
    for (FlightRoute* route : routes())
        route->updateLegs(state_);
}

// As the FMS computes them: both routes, and the modification while one is pending.
std::vector<FlightRoute*> EditedFlight::routes() {
    std::vector<FlightRoute*> all{&plans_.routeInSlot(RouteSlot::Route1),
                                  &plans_.routeInSlot(RouteSlot::Route2)};
    if (FlightRoute* modification = plans_.modificationInPlace())
        all.push_back(modification);
    return all;
}

std::string EditedFlight::fingerprint() {
    std::ostringstream text;
    text.precision(17);
    for (FlightRoute* route : routes())
        text << routeText(*route) << "\nactive " << route->activeWaypointIndex() << "\n";
    text << "shown " << static_cast<int>(plans_.displayedSlot()) << " flown "
         << static_cast<int>(plans_.activeSlot()) << " to activate "
         << static_cast<int>(plans_.slotToActivate()) << " pending " << plans_.modificationPending() << " at "
         << present_.lat_lon_.lat_.rad() << " " << present_.lat_lon_.lon_.rad() << " "
         << state_.ground_speed_kt_ << " " << state_.altitude_ft_ << " " << state_.vertical_speed_fpm_;
    return text.str();
}

std::string EditedFlight::takeBrokenPromise() {
    return std::exchange(broken_promise_, std::string());
}

void EditedFlight::expectFlyingDirectTo(const FlightRoute& route, const Waypoint& target) {
    const Waypoint* active = route.activeWaypoint();
    const Waypoint* from = route.fromWaypoint();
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
    const double distanceNm = 0.5 + (step.a % 40);
    if (target != nullptr && step.b % 3 != 0) {
        const double toGo = present_.distanceTo(*target).m_rep;
        present_.lat_lon_ = intermediatePoint(present_.position(), target->position(),
                                              toGo > 0.0 ? std::min(1.2, distanceNm / toGo) : 0.0);
    } else {
        present_.lat_lon_ =
            destinationPoint(present_.position(), courseFromDegrees((step.b % 36) * 10.0), distanceNm);
    }
    static const double speeds[] = {140.0, 250.0, 320.0, 480.0};
    static const double climbs[] = {0.0, 1800.0, -1500.0, 150.0};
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
    if (target != nullptr && present_.distanceTo(*target).m_rep > 0.01)
        state_.true_track_ = Corvane::Geometry::Angle<3>(present_.courseTo(*target));
    state_.magnetic_variation_ = world_.model().variationAt(present_);
    state_.magnetic_heading_ = Corvane::Geometry::Angle<6>(
        Corvane::Geometry::courseSum(state_.true_track_, state_.magnetic_variation_));
}

} // namespace routeedits
