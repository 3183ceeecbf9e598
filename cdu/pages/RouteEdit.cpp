#include "cdu/pages/RouteEdit.h"

#include "cdu/pages/FMSPageManager.h"
#include "nav/FlightRoute.h"
#include "util/Log.h"

#include <exception>

namespace VorlundQ8 {

bool editRoute(FMSPageManager& manager, Corvane::Navigation::FlightRoute& route,
               const std::function<void(Corvane::Navigation::FlightRoute&)>& edit) {
    try {
        Corvane::Navigation::FlightRoute edited(route);
        edit(edited);
        route = edited;
        return true;
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logError << "Route edit refused: " << error.what() << Sablek::logEnd;
    }
    manager.postMessage("INVALID ENTRY");
    return false;
}

} // namespace VorlundQ8
