/*
 * Reads the sample navigation data once into a catalogue of airports, airway fixes and segments,
 * and plans en-route ways between fixes. The constructor parses the ATS, waypoint, navaid and
 * airport text files directly. It then opens a navigation database on the same folder. For every
 * airport it loads each SID, STAR and approach into a throwaway flight route to or from a second
 * airport, and keeps the named fixes that route flies. enroute runs a shortest-path search over
 * airway segments plus direct legs, and lengthNm measures a way again along the same segments.
 */
#include "SampleCatalogue.h"

#include "tests/kit/ShippedFiles.h"
#include "tests/kit/SimTest.h"

#include "nav/Airport.h"
#include "nav/Approach.h"
#include "nav/FlightRoute.h"
#include "nav/MagneticVariation.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "navdb/NavDatabase.h"
#include "navdb/ProcedureParser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <queue>
#include <set>
#include <stdexcept>

namespace scenes {

namespace nav = Corvane::Navigation;

namespace {

// Mean earth radius in nautical miles, used by the haversine distance below.
constexpr double earthRadiusNm = 3440.065;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

// The trailing slash lets file names be appended directly.
std::string navdataFolder() {
    return std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/";
}

// A file that cannot be opened yields no records, since the first getline already fails.
std::vector<std::vector<std::string>> recordsOf(const std::string& file) {
    std::ifstream in(navdataFolder() + file);
    std::vector<std::vector<std::string>> records;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            records.push_back(Corvane::Database::ProcedureParser::splitFields(line));
    return records;
}

// Parses decimal-degree text; std::stod throws std::invalid_argument on a field that holds no
// number.
GeoPoint pointOf(const std::string& latitude, const std::string& longitude) {
    return {std::stod(latitude), std::stod(longitude)};
}

GeoPoint pointOf(const nav::Waypoint& waypoint) {
    return {waypoint.position().latitude().degrees(), waypoint.position().longitude().degrees()};
}

// The runway a final approach ends at, as a fix of its legs or as the runway itself.
bool isRunway(const nav::Waypoint& waypoint) {
    // rfind(..., 0) == 0 is a prefix test: "RW16L" counts, an ident merely containing "RW" later
    // on does not.
    return waypoint.asRunway() != nullptr || waypoint.id().rfind("RW", 0) == 0;
}

// A waypoint the crew can name and fly to: a fix with a place of its own (a leg that ends at an altitude
// or a distance has none before it is computed).
bool isNamedFix(const nav::Waypoint& waypoint) {
    return waypoint.role() != nav::WaypointRole::Discontinuity && !waypoint.isHold() &&
           !waypoint.isManualTermination() && !waypoint.position().isPlaceholder() && !isRunway(waypoint) &&
           waypoint.asAirport() == nullptr;
}

// The procedure's fixes as a route flies them between its origin and destination.
struct Flown {
    std::vector<NamedFix> fixes;
};

// Only waypoints strictly between the origin and destination indices are looked at, so the route's
// bounding airports are never among the fixes; the order is the route's own.
Flown flownFixes(const nav::FlightRoute& route) {
    Flown flown;
    const int origin = route.originIndex();
    const int destination = route.destinationIndex();
    for (int i = origin + 1; i < destination; ++i) {
        const nav::Waypoint& waypoint = route.waypoints()[static_cast<std::size_t>(i)];
        if (isNamedFix(waypoint))
            flown.fixes.push_back({waypoint.id(), pointOf(waypoint)});
    }
    return flown;
}

// Fix idents are kept in flown order. `meets` is the last flown fix when meetsAtEnd (a departure)
// or the first (an arrival or approach). With no flown fixes `meets` keeps an empty ident, which
// the constructor uses to drop the way.
ProcedureWay wayOf(const std::string& procedure, const std::string& runway, const std::string& transition,
                   const Flown& flown, bool meetsAtEnd) {
    ProcedureWay way{procedure, runway, transition, {}, {}, {}};
    for (const NamedFix& fix : flown.fixes)
        way.fixes.push_back(fix.ident);
    if (!flown.fixes.empty())
        way.meets = meetsAtEnd ? flown.fixes.back() : flown.fixes.front();
    return way;
}

} // namespace

// Haversine great-circle distance; min(1.0) keeps rounding from pushing the asin argument past 1
// for near-antipodal points. Example: two points one degree of latitude apart on a meridian give h
// = sin²(0.5°), so 2·3440.065·asin(0.0087265) ≈ 60.0 NM.
double distanceNm(const GeoPoint& a, const GeoPoint& b) {
    const double lat1 = a.latitudeDegrees * radiansPerDegree, lat2 = b.latitudeDegrees * radiansPerDegree;
    const double dLat = lat2 - lat1;
    const double dLon = (b.longitudeDegrees - a.longitudeDegrees) * radiansPerDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * earthRadiusNm * std::asin(std::min(1.0, std::sqrt(h)));
}

// A function-local static: the catalogue is built on the first call only, and the language makes
// that construction thread-safe; all file reading and database work happen then.
const SampleCatalogue& SampleCatalogue::get() {
    static const SampleCatalogue catalogue;
    return catalogue;
}

// Linear search by ident; an unknown ident throws std::invalid_argument rather than returning a
// default.
const AirportOffer& SampleCatalogue::airport(const std::string& ident) const {
    for (const AirportOffer& offer : airports_)
        if (offer.ident == ident)
            return offer;
    throw std::invalid_argument("no sample airport " + ident);
}

SampleCatalogue::SampleCatalogue() {
    // The airways' fixes and segments, as the ATS file lists them.
    std::string airway;
    // An "A" record names the airway that the following "S" records belong to. Each "S" record
    // holds a segment's from ident, latitude and longitude, then its to ident, latitude and
    // longitude. A fix met in several records keeps the last position read, and segments stay
    // one-way, from field 1 to field 4.
    for (const std::vector<std::string>& record : recordsOf("ATS.txt")) {
        if (record[0] == "A" && record.size() > 1) {
            airway = record[1];
        } else if (record[0] == "S" && record.size() > 6) {
            fixes_[record[1]] = pointOf(record[2], record[3]);
            fixes_[record[4]] = pointOf(record[5], record[6]);
            segments_.push_back({airway, record[1], record[4]});
        }
    }
    // The first field of every waypoint and navaid record is what inDatabase answers from.
    for (const char* file : {"Waypoints.txt", "Navaids.txt"})
        for (const std::vector<std::string>& record : recordsOf(file))
            if (!record.empty())
                database_idents_.insert(record[0]);
    // The ILS of each runway, by the name the navaids file gives it: "KSEA 16L ILS".
    std::map<std::string, std::map<std::string, int>> ils;
    for (const std::vector<std::string>& record : recordsOf("Navaids.txt")) {
        if (record.size() < 3)
            continue;
        const std::string& name = record[1];
        const std::size_t space = name.find(' ');
        // Only names with a space and ending in " ILS" count. Example: "KSEA 16L ILS" has its
        // space at 4, so the runway is substr(5, 12 − 4 − 4 − 1 = 3) = "16L" and the airport is
        // "KSEA".
        if (space == std::string::npos || name.size() < 4 || name.compare(name.size() - 4, 4, " ILS") != 0)
            continue;
        const std::string runway = name.substr(space + 1, name.size() - 4 - space - 1);
        // The MHz field times 100 is rounded rather than truncated, so 109.30 becomes 10930 even
        // if the product comes out as 10929.999…; a later record for the same runway replaces an
        // earlier one.
        ils[name.substr(0, space)][runway] = static_cast<int>(std::lround(std::stod(record[2]) * 100));
    }

    // The database keeps its index caches in this temporary directory; the same variation model
    // serves the database and every route built below.
    testkit::TempDir cache("orlavex-scene-catalogue");
    nav::MagneticVariation model(testkit::shippedMagneticModel());
    testkit::CaptureStreams quiet; // no caches yet
    Corvane::Database::NavDatabase database(navdataFolder(), cache.path() + "/", &model);
    // Indexes are built before the find and get queries that follow.
    database.buildAllIndexes();
    std::vector<std::string> idents;
    // Airport idents come from the "A" records of the airports file; each is then resolved through
    // the database, which appends its matches to `all`.
    for (const std::vector<std::string>& record : recordsOf("Airports.txt"))
        if (record[0] == "A" && record.size() > 5)
            idents.push_back(record[1]);
    std::vector<nav::Airport> all;
    for (const std::string& ident : idents)
        database.findAirports(ident, all);
    for (const nav::Airport& airport : all) {
        AirportOffer offer;
        offer.ident = airport.id();
        offer.position = pointOf(airport);
        offer.elevationFt = airport.elevation_ft_.m_rep;
        for (const auto& [runway, data] : airport.runway_map_)
            offer.runways.push_back(runway);
        // operator[] yields an empty map for an airport without an ILS.
        offer.ilsFrequencies = ils[offer.ident];
        // Each procedure flown between this airport and another, to find its fixes.
        const nav::Airport& other = all.front().id() != airport.id() ? all.front() : all.back();
        // Outlives every route the lambda builds during this airport's iteration, since each route
        // holds its address.
        nav::Waypoint presentPosition(airport);
        const auto newRoute = [&](const nav::Airport& from, const nav::Airport& to) {
            nav::FlightRoute route(&presentPosition, &model);
            route.insertOrigin(from);
            route.appendDestination(to);
            return route;
        };
        std::vector<nav::StandardRoute<0>> sids;
        database.getSids(airport.id(), sids);
        for (const nav::StandardRoute<0>& sid : sids) {
            // Each SID is tried with every runway and every transition plus the empty one, so r
            // runways and t transitions give up to r·(t+1) ways.
            std::vector<nav::Transition> transitions = sid.enroute_transitions_;
            transitions.emplace_back(); // the common route alone
            for (const std::string& runway : sid.runwayNames())
                for (const nav::Transition& transition : transitions) {
                    nav::FlightRoute route = newRoute(airport, other);
                    route.setSid(sid, runway);
                    if (!transition.name().empty())
                        route.setSidTransition(transition);
                    const ProcedureWay way =
                        wayOf(sid.name(), runway, transition.name(), flownFixes(route), true);
                    // Combinations that leave no named fix are dropped.
                    if (!way.meets.ident.empty())
                        offer.departures.push_back(way);
                }
        }
        std::vector<nav::StandardRoute<1>> stars;
        database.getStars(airport.id(), stars);
        for (const nav::StandardRoute<1>& star : stars) {
            std::vector<std::string> runways = star.runwayNames();
            // A STAR with no runways is tried once with an empty runway; the route still needs
            // one, so it gets the airport's first runway in map order, while the way records none
            // and so fits any runway later.
            if (runways.empty())
                runways.push_back("");
            // A STAR with transitions goes into the route once one is chosen: none alone.
            std::vector<nav::Transition> transitions = star.enroute_transitions_;
            // Unlike the SID, the empty transition is tried only when the STAR has no transitions
            // of its own.
            if (transitions.empty())
                transitions.emplace_back();
            for (const std::string& runway : runways)
                for (const nav::Transition& transition : transitions) {
                    // Arrival and approach routes fly from the other airport into this one, with
                    // the transition set before the procedure itself.
                    nav::FlightRoute route = newRoute(other, airport);
                    if (!transition.name().empty())
                        route.setStarTransition(transition);
                    route.setStar(star, runway.empty() ? airport.runway_map_.begin()->first : runway);
                    const ProcedureWay way =
                        wayOf(star.name(), runway, transition.name(), flownFixes(route), false);
                    if (!way.meets.ident.empty())
                        offer.arrivals.push_back(way);
                }
        }
        std::vector<nav::Approach> approaches;
        database.getApproaches(airport.id(), approaches);
        for (const nav::Approach& approach : approaches) {
            // An approach with transitions likewise; its own fixes are its final approach's.
            std::vector<nav::Transition> transitions = approach.enroute_transitions_;
            if (transitions.empty())
                transitions.emplace_back();
            // The final approach's own fixes, up to its runway.
            std::vector<std::string> finalFixes;
            // Walks the approach's own legs up to its first runway leg, keeping named fixes only;
            // the result is shared by every transition below.
            for (unsigned i = 0; i < approach.size(); ++i) {
                const nav::Waypoint& leg = approach.waypointAt(static_cast<int>(i));
                if (isRunway(leg))
                    break;
                if (isNamedFix(leg))
                    finalFixes.push_back(leg.id());
            }
            for (const nav::Transition& transition : transitions) {
                nav::FlightRoute route = newRoute(other, airport);
                if (!transition.name().empty())
                    route.setApproachTransition(transition, approach.runway_);
                // An approach is flown to its own runway_ rather than to a list of runway names.
                route.setApproach(approach, approach.runway_);
                ProcedureWay way =
                    wayOf(approach.name(), approach.runway_, transition.name(), flownFixes(route), false);
                way.finalFixes = finalFixes;
                if (!way.meets.ident.empty())
                    offer.approaches.push_back(way);
            }
        }
        airports_.push_back(offer);
    }
}

std::vector<ViaTo> SampleCatalogue::enroute(const NamedFix& from, const NamedFix& to,
                                            double directPenalty) const {
    // With the same ident at both ends there are no lines at all.
    if (from.ident == to.ident)
        return {};
    // The graph: the airways' fixes and the two ends; airway segments both ways, and a direct leg
    // between any two of its fixes.
    std::map<std::string, GeoPoint> nodes = fixes_;
    nodes[from.ident] = from.position;
    nodes[to.ident] = to.position;
    struct Edge {
        std::string to, airway;
        double cost;
    };
    std::map<std::string, std::vector<Edge>> edges;
    // Airway edges run only in the listed direction and cost their true length; fixes_.at finds
    // both ends because the constructor stored them for every segment.
    for (const Segment& segment : segments_) {
        const double length = distanceNm(fixes_.at(segment.from), fixes_.at(segment.to));
        edges[segment.from].push_back({segment.to, segment.airway, length});
    }
    // Every node gets a direct edge to every other, tagged with an empty airway, so `to` is always
    // reachable; this builds n·(n−1) direct edges per call. Example: a 100 NM direct leg with
    // penalty 1.3 costs 130, so a 120 NM airway path between the same fixes wins.
    for (const auto& [a, pa] : nodes)
        for (const auto& [b, pb] : nodes)
            if (a != b)
                edges[a].push_back({b, "", distanceNm(pa, pb) * directPenalty});
    std::map<std::string, double> cost;
    std::map<std::string, std::pair<std::string, std::string>> cameFrom; // fix: previous fix and airway
    using Entry = std::pair<double, std::string>;
    // Min-heap of (cost so far, fix), driving Dijkstra's search with lazy deletion.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[from.ident] = 0;
    open.push({0, from.ident});
    while (!open.empty()) {
        const auto [c, fix] = open.top();
        open.pop();
        // An entry left from before a cheaper cost was found for this fix is stale and skipped.
        if (c > cost[fix])
            continue;
        // Once `to` is popped its cost is final, so the search stops early.
        if (fix == to.ident)
            break;
        for (const Edge& edge : edges[fix]) {
            const double next = c + edge.cost;
            const auto known = cost.find(edge.to);
            // With non-negative costs `from` keeps cost 0 and never gets a cameFrom entry, which
            // is what ends the walk back below.
            if (known == cost.end() || next < known->second) {
                cost[edge.to] = next;
                cameFrom[edge.to] = {fix, edge.airway};
                open.push({next, edge.to});
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> steps; // airway, fix reached
    // Follows predecessors from `to` back to `from`, recording each fix reached and the airway
    // that reached it; reversing puts them in flying order.
    for (std::string fix = to.ident; fix != from.ident; fix = cameFrom.at(fix).first)
        steps.push_back({cameFrom.at(fix).second, fix});
    std::reverse(steps.begin(), steps.end());
    // One line for each run along one airway.
    std::vector<ViaTo> lines;
    // Consecutive steps on the same airway collapse into one line ending at the last of their
    // fixes; direct steps never merge. Example: (J1,A), (J1,B), ("",C), (J1,D) gives J1 to B,
    // direct to C, J1 to D.
    for (const auto& [airway, fix] : steps) {
        if (!airway.empty() && !lines.empty() && lines.back().via == airway)
            lines.back().to = fix;
        else
            lines.push_back({airway, fix});
    }
    return lines;
}

// Sums the way line by line, starting from `from`'s position and ident.
double SampleCatalogue::lengthNm(const NamedFix& from, const std::vector<ViaTo>& way) const {
    double length = 0;
    GeoPoint at = from.position;
    std::string atIdent = from.ident;
    for (const ViaTo& line : way) {
        const auto fix = fixes_.find(line.to);
        // A line whose fix is not an airway fix, such as an airport or an approach's first fix,
        // adds nothing and leaves the current position where it was.
        if (fix == fixes_.end())
            continue;
        if (line.via.empty()) {
            // A direct line counts its great-circle length.
            length += distanceNm(at, fix->second);
        } else {
            // Along the airway's segments, in their direction, from one fix to the other.
            std::string here = atIdent;
            // An airway line is measured segment by segment: from the current fix, it takes the
            // first segment of that airway that starts there. This repeats until the line's fix is
            // reached, no such segment exists, or 50 segments have been taken.
            for (int guard = 0; here != line.to && guard < 50; ++guard) {
                bool moved = false;
                for (const Segment& segment : segments_) {
                    if (segment.airway != line.via)
                        continue;
                    // Walk the way that comes nearer to the fix flown to.
                    if (segment.from == here) {
                        length += distanceNm(fixes_.at(segment.from), fixes_.at(segment.to));
                        here = segment.to;
                        moved = true;
                        break;
                    }
                }
                if (!moved)
                    break;
            }
        }
        // The next line starts from this line's fix whether or not the airway walk reached it.
        at = fix->second;
        atIdent = line.to;
    }
    return length;
}

} // namespace scenes
