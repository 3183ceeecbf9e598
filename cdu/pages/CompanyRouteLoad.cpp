#include "cdu/pages/CompanyRouteLoad.h"

#include "cdu/PageManager.h"
#include "cdu/pages/PageContext.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::RouteFileOpenError;
using Corvane::Navigation::RouteFileReading;

namespace {

// Where a loaded route starts: the waypoint after the origin when a runway is selected there, else the
// first. An origin with a runway selected and nothing after it leaves the origin active, rather than
// asking for an index past the route.
void placeActiveWaypoint(FlightRoute& route) {
    const Airport* origin = route.origin();
    std::uint32_t active = 0;
    if (origin != nullptr && origin->active_runway_ != nullptr)
        active = static_cast<std::uint32_t>(route.originIndex() + 1);
    if (active >= route.size())
        active = 0;
    if (route.size() == 0)
        route.resetActiveWaypointIndex();
    else
        route.setActiveWaypointIndex(active);
    if (std::min(route.activeWaypointIndex(), route.fromWaypointIndex()) == 0 && route.size() > 0)
        route.setShowIndex(0);
}

// The transition altitude and level of the loaded route's airports; for a modification, on its EXEC; for
// a route not flown, once it is.
void publishTransitions(PageContext& context, FMSPerformance& performance, const FlightRoute& route) {
    std::optional<float> altitude;
    std::optional<float> level;
    if (const Airport* origin = route.origin())
        altitude = static_cast<float>(origin->transition_alt_ft_.m_rep);
    if (const Airport* destination = route.destination()) {
        const double levelFt = destination->transition_level_ft_.m_rep;
        level = static_cast<float>(levelFt > 0 ? levelFt : destination->transition_alt_ft_.m_rep);
    }
    context.afterRouteEdit(route, [&performance, altitude, level] {
        if (altitude)
            performance.setTransitionAltitude(*altitude);
        if (level)
            performance.setTransitionLevel(*level);
    });
}

} // namespace

CompanyRouteLoad::CompanyRouteLoad() = default;
CompanyRouteLoad::~CompanyRouteLoad() = default;

CompanyRouteLoad::Outcome CompanyRouteLoad::start(PageContext& context, FMSPerformance& performance,
                                                  const std::string& path) {
    reading_.reset();
    try {
        reading_ = std::make_unique<RouteFileReading>(*context.plans().shownRoute(), path);
    } catch (const RouteFileOpenError& error) {
        // A name not saved yet is no fault; anything else in its place is said in the log.
        if (!error.missing())
            CompanyRouteFiles::logError(error);
        context.screen().postMessage("ROUTE NOT FOUND");
        return Outcome::NotFound;
    }
    slot_ = context.plans().displayedSlot();
    const bool atOnce = reading_->fileBytes() <= kReadAtOnceBytes;
    return readOn(context, performance,
                  atOnce ? std::chrono::steady_clock::time_point::max()
                         : std::chrono::steady_clock::now() + read_per_frame_);
}

void CompanyRouteLoad::step(PageContext& context, FMSPerformance& performance) {
    if (reading_ != nullptr)
        readOn(context, performance, std::chrono::steady_clock::now() + read_per_frame_);
}

// The route read changes the route it was asked for only once the whole file is read: in place, or, when
// it is the active route, as a modification of it that EXEC applies.
CompanyRouteLoad::Outcome CompanyRouteLoad::readOn(PageContext& context, FMSPerformance& performance,
                                                   std::chrono::steady_clock::time_point deadline) {
    try {
        if (!reading_->readUntil(deadline))
            return Outcome::Reading;
    } catch (const std::exception& error) {
        reading_.reset();
        CompanyRouteFiles::logError(error);
        context.screen().postMessage("SEE LOGFILE");
        context.screen().postMessage("ERROR LOADING ROUTE");
        return Outcome::Failed;
    }
    const std::unique_ptr<RouteFileReading> reading = std::move(reading_);
    context.screen().postMessage("ROUTE LOADED");
    FlightRoute& loaded = reading->route();
    placeActiveWaypoint(loaded);
    publishTransitions(context, performance, context.replaceRoute(slot_, loaded));
    return Outcome::Done;
}

} // namespace VorlundQ8
