/*
 * Builds each sample company route from a Plan of identifiers by replaying FlightRoute's editing
 * calls in the CDU's order: origin and destination, departure and its transition, airways,
 * arrival, approach transition, then approach. Each identifier is resolved in the NavDatabase
 * first, through helpers that throw std::runtime_error naming the missing item, so a route is
 * either built whole or not returned. Every route gets the caller's present position and magnetic
 * variation pointers.
 */
#include "CompanyRoutes.h"

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "navdb/NavDatabase.h"

#include <stdexcept>

namespace companyroutes {

using Corvane::Database::NavDatabase;
using namespace Corvane::Navigation;

namespace {

// Needs exactly one airport as counted by findAirports; none or several both throw, and the single
// match is returned by value.
Airport airport(NavDatabase& database, const std::string& ident) {
    std::vector<Airport> found;
    if (database.findAirports(ident, found) != 1)
        throw std::runtime_error("airport " + ident + " is not in the database once");
    return found.front();
}

// Returns a reference to the first element whose name() matches, so the list must outlive its use;
// no match throws naming the kind of item.
template <typename Named>
const Named& named(const std::vector<Named>& list, const std::string& name, const std::string& what) {
    for (const Named& item : list)
        if (item.name() == name)
            return item;
    throw std::runtime_error(what + " " + name + " not found");
}

// The last waypoint of that ident: where an airway joins the route.
int indexOf(const FlightRoute& route, const std::string& ident) {
    // Scans from the end, so when an ident appears twice the airway joins at its later occurrence.
    for (int i = static_cast<int>(route.size()) - 1; i >= 0; --i)
        if (route.waypoints()[static_cast<std::size_t>(i)].id() == ident)
            return i;
    throw std::runtime_error("the route has no waypoint " + ident);
}

// Takes the first airway found under the name and inserts it at the index of from, but only if the
// airway's waypoint list holds to; from must already be on the route, from the SID transition or
// an earlier segment.
void insertAirway(NavDatabase& database, FlightRoute& route, const std::string& name, const std::string& from,
                  const std::string& to) {
    std::vector<Airway> airways;
    database.findAirways(name, airways);
    if (airways.empty())
        throw std::runtime_error("airway " + name + " not found");
    const Airway& airway = airways.front();
    for (const Waypoint& waypoint : airway.wpt_list_)
        if (waypoint.id() == to) {
            route.insertAirway(airway, waypoint, indexOf(route, from));
            return;
        }
    throw std::runtime_error("airway " + name + " does not reach " + to);
}

// Filled by aggregate initialisation in field order below; an empty sidTransition or
// approachTransition skips that step, and airway segments are inserted in vector order.
struct Plan {
    std::string name, origin, destination;
    std::string sid, sidRunway, sidTransition;
    struct AirwaySegment {
        std::string airway, from, to;
    };
    std::vector<AirwaySegment> airways;
    std::string star, approach, approachRunway, approachTransition;
};

// The CDU's order: RTE page, DEPARTURES, the airways on RTE page 2, ARRIVALS.
CompanyRoute build(NavDatabase& database, Waypoint* presentPosition, MagneticVariation* magneticVariation,
                   const Plan& plan) {
    CompanyRoute made{plan.name, FlightRoute(presentPosition, magneticVariation)};
    FlightRoute& route = made.route;
    route.insertOrigin(airport(database, plan.origin));
    route.appendDestination(airport(database, plan.destination));

    std::vector<StandardRoute<0>> sids;
    database.getSids(plan.origin, sids);
    const StandardRoute<0>& sid = named(sids, plan.sid, "departure");
    route.setSid(sid, plan.sidRunway);
    if (!plan.sidTransition.empty())
        route.setSidTransition(named(sid.enroute_transitions_, plan.sidTransition, "departure transition"));

    for (const Plan::AirwaySegment& segment : plan.airways)
        insertAirway(database, route, segment.airway, segment.from, segment.to);

    std::vector<StandardRoute<1>> stars;
    database.getStars(plan.destination, stars);
    route.setStar(named(stars, plan.star, "arrival"), plan.approachRunway);

    std::vector<Approach> approaches;
    // Approaches are fetched for the approach runway only, so plan.approach must be one of that
    // runway's procedures.
    database.getApproachesForRunway(plan.destination, plan.approachRunway, approaches);
    const Approach& approach = named(approaches, plan.approach, "approach");
    if (!plan.approachTransition.empty())
        route.setApproachTransition(
            named(approach.enroute_transitions_, plan.approachTransition, "approach transition"),
            plan.approachRunway);
    route.setApproach(approach, plan.approachRunway);

    route.setCompanyRouteName(plan.name);
    // Activates the waypoint after the origin; with the origin at index 0 the active index is 1.
    route.setActiveWaypointIndex(static_cast<std::uint32_t>(route.originIndex() + 1));
    return made;
}

} // namespace

CompanyRoute seattleToSpokane(NavDatabase& database, Waypoint* presentPosition,
                              MagneticVariation* magneticVariation) {
    // In Plan order: YKM is the departure transition, one J70 segment runs YKM to RAVEN, and the
    // empty last field sets the approach with no transition.
    return build(database, presentPosition, magneticVariation,
                 {"KSEAKGEG",
                  "KSEA",
                  "KGEG",
                  "ELN2",
                  "34R",
                  "YKM",
                  {{"J70", "YKM", "RAVEN"}},
                  "RAVEN1",
                  "I21",
                  "21",
                  ""});
}

CompanyRoute portlandToOlympia(NavDatabase& database, Waypoint* presentPosition,
                               MagneticVariation* magneticVariation) {
    // No departure transition and no airways; ELMAA is the approach transition.
    return build(database, presentPosition, magneticVariation,
                 {"KPDXKOLM", "KPDX", "KOLM", "PDX1", "10R", "", {}, "BTG1", "I35", "35", "ELMAA"});
}

std::vector<CompanyRoute> sampleCompanyRoutes(NavDatabase& database, Waypoint* presentPosition,
                                              MagneticVariation* magneticVariation) {
    // The first throw leaves this function, so callers get both routes or an exception.
    std::vector<CompanyRoute> routes;
    routes.push_back(seattleToSpokane(database, presentPosition, magneticVariation));
    routes.push_back(portlandToOlympia(database, presentPosition, magneticVariation));
    return routes;
}

} // namespace companyroutes
