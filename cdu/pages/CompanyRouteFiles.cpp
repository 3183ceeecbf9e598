#include "cdu/pages/CompanyRouteFiles.h"

#include "cdu/PageManager.h"
#include "cdu/pages/PageContext.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "perf/model/FMSPerformance.h"
#include "simapi/Utilities.h"
#include "util/AircraftPath.h"
#include "util/ReplaceFile.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace VorlundQ8 {

using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::RouteFile;
using Corvane::Navigation::RouteFileOpenError;

namespace {

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// The simulator's log takes the error's own text.
void logError(const std::exception& error) {
    XPLMDebugString((std::string(error.what()) + "\n").c_str());
}

// Where a loaded route starts. An origin with a runway selected and nothing after it leaves the origin
// active, rather than asking for an index past the route.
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

// The transition altitude and level of the loaded route's airports; for a modification, on its EXEC.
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

std::string CompanyRouteFiles::folder() {
    return Sablek::aircraftRelativePath("plugins/Orlavex/routes/");
}

bool CompanyRouteFiles::isPlainFileName(const std::string& name) {
    const bool onlyDots = std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; });
    const bool separatorOrControl =
        std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || isControl(c); });
    return !onlyDots && !separatorOrControl;
}

bool CompanyRouteFiles::isListed(const std::string& fileName) {
    return !Sablek::isTemporaryFileName(fileName);
}

std::string CompanyRouteFiles::printableName(const std::string& name) {
    std::string shown = name;
    for (char& c : shown)
        if (isControl(c) || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return shown;
}

CompanyRouteFiles::Outcome CompanyRouteFiles::save(PageContext& context, const FlightRoute& route,
                                                   const std::string& name) {
    if (!isPlainFileName(name)) {
        context.screen().postMessage("ROUTE COULD NOT BE SAVED");
        return Outcome::NotFound;
    }
    try {
        FlightRoute named(route);
        named.setCompanyRouteName(name);
        RouteFile::save(named, folder() + name);
    } catch (const std::exception& error) {
        // Whether the folder refused the file (read-only, missing) or the write failed (a full disk):
        // one message on the CDU, the file and the system's reason in the log.
        logError(error);
        context.screen().postMessage("ROUTE COULD NOT BE SAVED");
        return Outcome::NotFound;
    }
    context.screen().postMessage("ROUTE SAVED");
    return Outcome::Done;
}

CompanyRouteFiles::Outcome CompanyRouteFiles::load(PageContext& context, FMSPerformance& performance,
                                                   const std::string& path) {
    FlightRoute loaded(*context.plans().shownRoute());
    try {
        RouteFile::load(loaded, path);
    } catch (const RouteFileOpenError& error) {
        // A name not saved yet is no fault; anything else in its place is said in the log.
        if (!error.missing())
            logError(error);
        context.screen().postMessage("ROUTE NOT FOUND");
        return Outcome::NotFound;
    } catch (const std::exception& error) {
        logError(error);
        context.screen().postMessage("SEE LOGFILE");
        context.screen().postMessage("ERROR LOADING ROUTE");
        return Outcome::Failed;
    }
    context.screen().postMessage("ROUTE LOADED");
    placeActiveWaypoint(loaded);
    publishTransitions(context, performance, context.replaceDisplayedRoute(loaded));
    return Outcome::Done;
}

} // namespace VorlundQ8
