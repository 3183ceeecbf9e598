// The crew of a procedure flight: types the flight plan on the CDU with the flight model paused (and,
// when asked, PERF INIT, so that the pages show predictions), activates and executes it, arms NAV, slows to
// the approach speed on the approach, climbs away from departures and from the runway of an approach, ends
// manual legs with a direct-to the next fix after half a minute, leaves holds once their racetrack is flown,
// and says when the flight is over.
#pragma once

#include "SampleRegionFlights.h"

#include "tests/kit/flights/FlightScenario.h"

#include <functional>
#include <string>
#include <vector>

namespace flighttest {

class ProcedurePilot {
public:
    ProcedurePilot(testkit::FlightScenario& scenario, const ProcedureFlight& flight)
        : scenario_(scenario), flight_(flight) {}

    // PERF INIT as the crew types it before the activation: reserves (tonnes), cruise altitude (as
    // "FL150") and cost index.
    void fillPerfInit(const std::string& reservesT, const std::string& cruiseAltitude,
                      const std::string& costIndex) {
        perf_init_ = {reservesT, cruiseAltitude, costIndex};
    }
    // The flight plan on the CDU, executed, and the autopilot's NAV armed; false (with the screen in
    // `problem_`) when a line to select was not shown.
    bool prepare();
    // Flies until the procedure's last leg is done, `pauseWhen` says so or `maxSeconds` have passed;
    // whether the procedure is done.
    bool fly(
        double maxSeconds, const std::function<bool()>& pauseWhen = [] { return false; });
    const std::string& problem() const { return problem_; }

private:
    bool select(const std::string& text, int pages = 6);
    bool enterPerfInit();
    void react();
    bool finished() const;
    void directToNextFix();
    void exitHold();
    void climb(double toAltitudeFt);

    testkit::FlightScenario& scenario_;
    const ProcedureFlight& flight_;
    std::string problem_;
    std::vector<std::string> perf_init_; // reserves, cruise altitude, cost index; empty: not filled
    bool climbing_ = false;
    bool exit_armed_ = false;
    bool slowed_ = false;
    std::uint32_t handled_index_ = ~0u;
    double leg_start_seconds_ = 0.0;
};

} // namespace flighttest
