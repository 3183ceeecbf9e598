// The flights that fly every procedure of the sample region once: each departure with each of its
// transitions, each arrival with each of its transitions into an approach to one of its runways, and
// each approach with each of its transitions. Each says what the crew selects on the CDU and where the
// aircraft starts: departures over the far end of their runway climbing away, arrivals level on the
// course into their first fix.
#pragma once

#include "tests/kit/flights/FlightScenario.h"

#include <ostream>
#include <string>
#include <vector>

namespace flighttest {

struct ProcedureFlight {
    std::string name; // letters, digits and underscores
    std::string origin, destination;
    bool departure = false;
    std::string runway;
    std::string sid, sidTransition;
    std::string star, starTransition;
    std::string approach, approachTransition;
    testkit::FlightStart start;
    // What the flight asks of the plugin: the legs to fly, as the route was built from the sample data.
    std::vector<std::string> legIds;
};

// A flight by its name in test output.
inline void PrintTo(const ProcedureFlight& flight, std::ostream* out) {
    *out << flight.name;
}

// Built once from the sample navigation data.
const std::vector<ProcedureFlight>& sampleRegionFlights();

} // namespace flighttest
