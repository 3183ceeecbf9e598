// The start of the flights on the Seattle to Spokane company route: the aircraft in flight before ELN,
// the route loaded, activated and executed on the CDU, and PERF INIT filled.
#pragma once

#include "tests/kit/flights/FlightScenario.h"

#include <string>

namespace flighttest {

// `milesBefore` ELN on the ELN2 departure's leg from WINGS, at 16000 ft and 280 kt.
testkit::FlightStart beforeEllensburg(double milesBefore = 10.0);

// Six miles past YKM on J70 towards RAVEN, at FL260 and 280 kt, heading 046.
testkit::FlightStart pastYakima();

// With the flight model paused: the company route KSEAKGEG on RTE, ACTIVATE and EXEC, then PERF INIT for
// the predictions (weight, reserves, the cruise level as typed, cost index). False, with the screen in
// `problem`, when a prompt was not shown or the route not taken.
bool loadCompanyRoute(testkit::FlightScenario& scenario, std::string& problem,
                      const char* cruiseLevel = "160");

// On LEGS, direct to ELN, the VOR-DME (the first of SELECT DESIRED WPT), and EXEC. False, with the screen
// in `problem`, when ELN is not the active waypoint then.
bool directToEllensburg(testkit::FlightScenario& scenario, std::string& problem);

// On LEGS, direct to `fix` (the route's, ahead) and EXEC; then the flight model runs on with LNAV and
// VNAV engaged on the MCP.
void flyDirectInLnavAndVnav(testkit::FlightScenario& scenario, const std::string& fix);

} // namespace flighttest
