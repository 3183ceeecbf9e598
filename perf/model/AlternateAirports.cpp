#include "perf/model/AlternateAirports.h"

#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "navdb/NavDatabase.h"
#include "navdb/PositionLookups.h"
#include "perf/Airspeeds.h"
#include "perf/model/FMSPerformance.h"
#include "perf/model/RoutePredictions.h"
#include "util/Log.h"

#include <algorithm>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double shortestRunwayM = 2500;
constexpr std::size_t estimatedAlternates = 4;
constexpr std::size_t inhibitedIdentsRead = 2;
// Where the cruise table has nothing for the cruise altitude and weight.
constexpr double fallbackCruiseAltitudeFt = 33000;
constexpr double fallbackCruiseWeightKg = 220000;
constexpr std::size_t mostPilotAlternates = 4;
constexpr std::size_t mostInhibited = 2;

// Appends an ident to a list that keeps at most `most`, the oldest going first.
void appendNewest(std::vector<std::string>& idents, const std::string& ident, std::size_t most) {
    if (idents.size() >= most)
        idents.erase(idents.begin());
    idents.push_back(ident);
}

// Only the airports that qualify are copied out of the database, once each, after they are sorted: a tick
// near a busy area meets many small fields, and an airport record with its runways is costly to copy.
void appendNearbyAlternates(const AlternateAirportInputs& inputs, std::vector<Airport>& list) {
    const LatLonPair& here = inputs.presentPosition;
    const std::vector<std::string>& inhibited = inputs.inhibitedIdents;
    std::vector<std::string> excluded(inhibited.begin(),
                                      inhibited.begin() +
                                          static_cast<long>(std::min(inhibitedIdentsRead, inhibited.size())));
    if (const Airport* destination = inputs.activeRoute.destination())
        excluded.push_back(destination->id());
    std::vector<const Airport*> found;
    Corvane::Database::airportsWithinRadius(
        inputs.database, here, alternateSearchRadiusNm,
        [&](const Airport& airport) {
            return airport.longest_rwy_length_m_.m_rep >= shortestRunwayM &&
                   std::find(excluded.begin(), excluded.end(), airport.id()) == excluded.end();
        },
        found);
    // The order sorting the airports themselves by their distance gives, each distance measured once.
    std::vector<std::pair<double, const Airport*>> byDistance;
    byDistance.reserve(found.size());
    for (const Airport* airport : found)
        byDistance.emplace_back(airport->distanceTo(here).m_rep, airport);
    std::sort(byDistance.begin(), byDistance.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    list.reserve(list.size() + byDistance.size());
    for (const auto& [distanceNm, airport] : byDistance)
        list.push_back(*airport);
}

// The descent from the cruise altitude to the airport, as the route predictions fly it; none where
// the table has nothing for it.
RoutePredictions::Segment descentInto(const FMSPerformance& performance, const Airport& airport) {
    const double descentFt = performance.cruiseAltitudeFt() - airport.elevation_ft_.m_rep;
    if (!(descentFt > 0))
        return {};
    try {
        return RoutePredictions::Segment::ofDescent(performance.descentData(descentFt), descentFt);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

// The time and fuel of a diversion along the route DIVERT NOW makes, from where it leaves the route
// straight to the airport: the cruise, then the descent as the route predictions have it.
void estimateDiversions(const FMSPerformance& performance, const FlightRoute& route,
                        std::vector<Airport>& list) {
    const int startIndex = route.diversionStartIndex();
    if (startIndex < 0)
        return;
    const Waypoint& start = route.waypoints()[static_cast<std::size_t>(startIndex)];
    const double baseHours = start.estimated().overfly_time_.m_rep;
    const double baseFuelKg = start.estimated().cummulative_fuel_consumed_.m_rep;
    CRZDATA cruise;
    try {
        cruise = performance.cruiseData(performance.cruiseAltitudeFt(), performance.totalWeightKg());
    } catch (const std::invalid_argument&) {
        cruise = performance.cruiseData(fallbackCruiseAltitudeFt, fallbackCruiseWeightKg);
    }
    const double trueAirspeedKt =
        machToAirspeeds(static_cast<float>(performance.cruiseAltitudeFt()), cruise.mach);
    if (!(trueAirspeedKt > 0))
        return;
    for (std::size_t i = 0; i < std::min(estimatedAlternates, list.size()); ++i) {
        const double distanceNm = start.distanceTo(list[i]).m_rep;
        const RoutePredictions::Segment descent = descentInto(performance, list[i]);
        const double descentNm = std::min(distanceNm, descent.distanceNm);
        const double cruiseHours = (distanceNm - descentNm) / trueAirspeedKt;
        Corvane::Navigation::Metadata predicted = list[i].estimated();
        predicted.overfly_time_ = units::Hours(baseHours + cruiseHours + descent.timeFor(descentNm));
        predicted.cummulative_fuel_consumed_ = units::Kilograms(
            baseFuelKg + 2 * cruiseHours * cruise.fuel_flow_kg_h + descent.fuelFor(descentNm));
        list[i].setEstimated(predicted);
    }
}

} // namespace

std::vector<Airport> alternateAirports(const AlternateAirportInputs& inputs) {
    // The pilot's, the last entered first, then the nearby ones.
    std::vector<Airport> list;
    for (auto ident = inputs.pilotIdents.rbegin(); ident != inputs.pilotIdents.rend(); ++ident) {
        std::vector<Airport> found;
        inputs.database.findAirports(*ident, found);
        if (found.size() == 1)
            list.push_back(std::move(found.front()));
    }
    appendNearbyAlternates(inputs, list);
    estimateDiversions(inputs.performance, inputs.activeRoute, list);
    return list;
}

void AlternateAirportList::addPilotAlternate(const std::string& ident) {
    appendNewest(pilot_idents_, ident, mostPilotAlternates);
}

void AlternateAirportList::removePilotAlternate(const std::string& ident) {
    if (!pilot_idents_.empty() && pilot_idents_[0] == ident)
        pilot_idents_.erase(pilot_idents_.begin());
    if (pilot_idents_.size() >= 2 && pilot_idents_[1] == ident)
        pilot_idents_.erase(pilot_idents_.begin() + 1);
}

void AlternateAirportList::inhibit(const std::string& ident) {
    appendNewest(inhibited_idents_, ident, mostInhibited);
}

void AlternateAirportList::clearInhibited() {
    inhibited_idents_.clear();
}

void AlternateAirportList::rebuild(Corvane::Database::NavDatabase& database, const LatLonPair& here,
                                   const FlightRoute& activeRoute, const FMSPerformance& performance) {
    try {
        airports_ =
            alternateAirports({database, here, activeRoute, performance, pilot_idents_, inhibited_idents_});
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logWarn << "Alternate airports not rebuilt: " << error.what()
                             << Sablek::logEnd;
    }
}

} // namespace VorlundQ8
