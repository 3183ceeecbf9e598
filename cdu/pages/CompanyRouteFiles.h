// CompanyRouteFiles: the company routes in the aircraft's plugins/Orlavex/routes/ folder, as RTE page 1
// saves and loads them by name and ROUTE REQUEST loads them from its list (CompanyRouteLoad reads them).
// Each operation posts its own messages; the pages decide what happens to the scratchpad and which page
// shows next.
#pragma once

#include <exception>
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
        Reading,  // a load that opened and goes on over the next frames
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
    // A route file's error, in the simulator's log as its own text.
    static void logError(const std::exception& error);
};

} // namespace VorlundQ8
