/*
 * Wraps a route edit so that it is applied to a copy and kept only if it finishes without an
 * exception.
 */
#include "cdu/pages/RouteEdit.h"

#include "cdu/PageManager.h"
#include "nav/FlightRoute.h"
#include "util/Log.h"

#include <exception>

namespace VorlundQ8 {

bool editRoute(Corvane::CDU::PageManager& screen, Corvane::Navigation::FlightRoute& route,
               const std::function<void(Corvane::Navigation::FlightRoute&)>& edit) {
    try {
        Corvane::Navigation::FlightRoute edited(route);
        edit(edited);
        // The route is assigned only after the edit returns, so an exception leaves it untouched.
        route = edited;
        return true;
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logError << "Route edit refused: " << error.what() << Sablek::logEnd;
    }
    // Reached only from the catch. Exceptions not derived from std::exception pass through to the
    // caller.
    screen.postMessage("INVALID ENTRY");
    return false;
}

} // namespace VorlundQ8
