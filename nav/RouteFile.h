// Route files (company routes): a flight plan as the serialization library's XML archive, under the
// top element "route".
#pragma once

#include <iosfwd>
#include <string>

namespace Corvane {
namespace Navigation {

class FlightRoute;

class RouteFile {
public:
    // Writes the route to a temporary file beside `path` and renames it over `path`, so that a failed
    // write leaves an existing file as it was. Throws the archive's exception or std::runtime_error.
    static void save(const FlightRoute& route, const std::string& path);
    // Reads into a copy of the route and assigns it only when the whole file was read, so that a
    // corrupt file leaves the route unchanged. Members the file does not hold keep their values.
    // Throws the archive's exception or std::runtime_error, also for a file that gives one object two
    // owners (which would be deleted twice).
    static void load(FlightRoute& route, const std::string& path);

    // The same on open streams; `read` also changes the route only on success.
    static void write(const FlightRoute& route, std::ostream& out);
    static void read(FlightRoute& route, std::istream& in);
};

} // namespace Navigation
} // namespace Corvane
