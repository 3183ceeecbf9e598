// CompanyRouteFiles: the company routes in the aircraft's plugins/Orlavex/routes/ folder, as RTE page 1
// saves and loads them by name and ROUTE REQUEST loads them from its list. Each operation posts its
// own messages; the pages decide what happens to the scratchpad and which page shows next.
#pragma once

#include <string>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class PageContext;
class FMSPerformance;

class CompanyRouteFiles {
public:
    enum class Outcome {
        NotFound, // nothing changed: the name is no file of the folder, it would not open, or a save failed
        Done,     // saved, or loaded with the follow-up of a load
        Failed,   // a load that opened but could not be read: logged, the route unchanged
    };

    // The folder, ending with its separator.
    static std::string folder();
    // A name typed on the CDU names a file of the folder only when it has no path separator, is not
    // made of dots alone and has no control character.
    static bool isPlainFileName(const std::string& name);
    // Whether ROUTE REQUEST lists a folder entry of this name: every one but the temporary file of a
    // save, which a kill during the save may leave behind.
    static bool isListed(const std::string& fileName);
    // A file name as the CDU can show it: characters it cannot draw become '?'.
    static std::string printableName(const std::string& name);

    // Writes `route` under `name` with `name` as its company-route name; "ROUTE SAVED", else
    // "ROUTE COULD NOT BE SAVED" (NotFound: a name that is no file of the folder, or a file the folder
    // will not take or that could not be written whole, which the simulator's log names with the
    // system's reason; the old file stays). The route itself is left to the caller.
    static Outcome save(PageContext& context, const Corvane::Navigation::FlightRoute& route,
                        const std::string& name);
    // Reads the file at `path` into the displayed route, which changes only when the whole file was
    // read: in place, or, when it is the active route, as a modification of it that EXEC applies
    // (FlightPlans::replaceDisplayedRoute). "ROUTE LOADED", the active waypoint the one after the origin
    // when a runway is selected (else the first), the legs shown from the start and the transition
    // altitude and level of its airports (for a modification, on EXEC; for a route not flown, once it is).
    // Else "ROUTE NOT FOUND" (NotFound; the simulator's log says why, unless there is no such file), or the
    // error in the log, "SEE LOGFILE" and "ERROR LOADING ROUTE" (Failed).
    static Outcome load(PageContext& context, FMSPerformance& performance, const std::string& path);
};

} // namespace VorlundQ8
