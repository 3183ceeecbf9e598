/*
 * Checks, shows and saves company route files in the aircraft's routes folder. A save first checks
 * the typed name, then copies the route, stamps the name on the copy and writes it through
 * RouteFile. Any exception on the way becomes one CDU message and one log line, so callers see
 * only the Outcome.
 */
#include "cdu/pages/CompanyRouteFiles.h"

#include "cdu/PageManager.h"
#include "cdu/pages/PageContext.h"
#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "simapi/Utilities.h"
#include "util/AircraftPath.h"
#include "util/ReplaceFile.h"

#include <algorithm>
#include <exception>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::RouteFile;

namespace {

// The cast to unsigned char keeps bytes above 0x7F, which are negative as plain char, from
// counting as control characters; this catches 0x00 to 0x1F and DEL.
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

} // namespace

std::string CompanyRouteFiles::folder() {
    return Sablek::aircraftRelativePath("plugins/Orlavex/routes/");
}

bool CompanyRouteFiles::isPlainFileName(const std::string& name) {
    // An empty name passes all_of, so it counts as dots alone and is refused, just as "." and ".."
    // are, which would name the folder itself or its parent.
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
    // This is checked before the folder is touched, so a name such as "../x" never reaches the
    // disk. It gets the same message as a failed write.
    if (!isPlainFileName(name)) {
        context.screen().postMessage("ROUTE COULD NOT BE SAVED");
        return Outcome::NotFound;
    }
    try {
        // A copy, so the caller's route keeps its own company-route name.
        FlightRoute named(route);
        named.setCompanyRouteName(name);
        // folder() ends with its separator, so joining the two strings gives the path.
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

void CompanyRouteFiles::logError(const std::exception& error) {
    // The newline is added because the log takes the text exactly as given.
    XPLMDebugString((std::string(error.what()) + "\n").c_str());
}

} // namespace VorlundQ8
