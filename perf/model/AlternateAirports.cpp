#include "perf/model/AlternateAirports.h"

#include "nav/CloserToPosition.h"
#include "nav/FlightRoute.h"
#include "nav/IRS.h"
#include "navdb/NavDatabase.h"
#include "navdb/PositionLookups.h"
#include "perf/Airspeeds.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace {

constexpr double searchRadiusNm = 200;
constexpr double shortestRunwayM = 2500;
constexpr std::size_t estimatedAlternates = 4;
constexpr std::size_t inhibitedIdentsRead = 2;
// Where the cruise table has nothing for the cruise altitude and weight.
constexpr double fallbackCruiseAltitudeFt = 33000;
constexpr double fallbackCruiseWeightKg = 220000;

std::vector<Airport> nearbyAlternates(const AlternateAirportInputs& inputs) {
    const LatLonPair& here = inputs.presentPosition;
    const std::vector<std::string>& inhibited = inputs.inhibitedIdents;
    std::vector<Airport> list;
    Corvane::Database::airportsWithinRadius(inputs.database, here, searchRadiusNm, list);
    std::vector<std::string> excluded(inhibited.begin(),
                                      inhibited.begin() +
                                          static_cast<long>(std::min(inhibitedIdentsRead, inhibited.size())));
    if (const Airport* destination = inputs.activeRoute.destination())
        excluded.push_back(destination->id());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Airport& airport) {
                                  return std::find(excluded.begin(), excluded.end(), airport.id()) !=
                                         excluded.end();
                              }),
               list.end());
    list.erase(Corvane::Database::removeShortRunwayAirports(list.begin(), list.end(), shortestRunwayM),
               list.end());
    std::sort(list.begin(), list.end(), Corvane::Navigation::CloserToPosition(here));
    return list;
}

// The time and fuel of a diversion from the waypoint before the destination.
void estimateDiversions(const FMSPerformance& performance, const FlightRoute& route,
                        std::vector<Airport>& list) {
    const int destination = route.destinationIndex();
    const Waypoint& start = route.waypointAt(std::max(destination - 1, 0));
    const double baseHours = start.estimated_.overfly_time_.m_rep;
    const double baseFuelKg = start.estimated_.cummulative_fuel_consumed_.m_rep;
    CRZDATA cruise;
    try {
        cruise = performance.cruiseData(performance.cruise_altitude_ft_, performance.total_weight_.get());
    } catch (const std::invalid_argument&) {
        cruise = performance.cruiseData(fallbackCruiseAltitudeFt, fallbackCruiseWeightKg);
    }
    const double trueAirspeedKt =
        machToAirspeeds(static_cast<float>(performance.cruise_altitude_ft_), cruise.mach);
    if (!(trueAirspeedKt > 0))
        return;
    for (std::size_t i = 0; i < std::min(estimatedAlternates, list.size()); ++i) {
        const double hours = start.distanceTo(list[i]).m_rep / trueAirspeedKt;
        list[i].estimated_.overfly_time_ = units::Hours(baseHours + hours);
        list[i].estimated_.cummulative_fuel_consumed_ =
            units::Kilograms(baseFuelKg + 2 * hours * cruise.fuel_flow_kg_h);
    }
}

} // namespace

std::vector<Airport> alternateAirports(const AlternateAirportInputs& inputs) {
    std::vector<Airport> list = nearbyAlternates(inputs);
    for (const std::string& ident : inputs.pilotIdents) {
        std::vector<Airport> found;
        inputs.database.findAirports(ident, found);
        if (found.size() == 1)
            list.insert(list.begin(), found.front());
    }
    estimateDiversions(inputs.performance, inputs.activeRoute, list);
    return list;
}

} // namespace VorlundQ8
