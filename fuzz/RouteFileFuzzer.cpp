// A route file read into a flight route, as the RTE page loads a company route; a route that loads is
// written back, since every object the archive made must be whole.
#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "nav/Waypoint.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

using namespace Corvane::Navigation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Waypoint presentPosition(createWaypoint(LatLonPair::fromDegrees(47.45, -122.31), "PPOS"));
    FlightRoute route(&presentPosition, nullptr);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        RouteFile::read(route, in);
    } catch (const std::exception&) {
        // A damaged file is refused with the archive's or the check's exception.
        return 0;
    }
    std::ostringstream out;
    RouteFile::write(route, out);
    return 0;
}
