// Every procedure of the sample region flown through the plugin: the crew types each flight plan on
// the CDU, executes it and flies it with the simulator's autopilot in NAV. Every leg sequences in order,
// straight legs are held within the tolerance once established, fixes are left within their turn
// anticipation, holds fly their entry and racetrack, nothing reaches the simulator's log as an error
// and no unexpected message shows. Each flight leaves its pictures under test-pictures/flights/.
//
// A departure and an arrival run with the other tests; all of them carry the label "exhaustive"
// (ctest -L exhaustive).
#include "ProcedurePilot.h"
#include "SampleRegionFlights.h"

#include "tests/kit/SamplePlugin.h"

#include "core/FMS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

using flighttest::ProcedureFlight;

using testkit::longestFlightSeconds;

// Messages a crew sees on these flights and expects: the MCP altitude stands below the route's
// constraints while the aircraft flies without a cruise altitude; an arrival with no approach ends at
// the airport itself, which the aircraft may pass (too close after the last fix to turn onto) before
// the flight stops, and then the route has ended.
const std::set<std::string> expectedMessages = {"RESET MCP ALT", "END OF ROUTE"};

// `withPerfInit`: the crew fills PERF INIT too (reserves 5 t, the departures' level FL150, cost index
// 80), so that its pictures show predictions. `watch` looks at the flight after every frame.
void flyProcedure(const testkit::TempAircraft& aircraft, const ProcedureFlight& flight,
                  const testkit::FlightTolerances& tolerances, bool withPerfInit = false,
                  const std::function<void(testkit::FlightScenario&)>& watch = nullptr) {
    SCOPED_TRACE(flight.name);
    testkit::FlightScenario scenario(aircraft, flight.start);
    flighttest::ProcedurePilot pilot(scenario, flight);
    if (withPerfInit)
        pilot.fillPerfInit("5.0", "FL150", "80");
    ASSERT_TRUE(pilot.prepare()) << pilot.problem();
    scenario.takeCockpitPictures();
    const std::uint32_t middle = static_cast<std::uint32_t>(flight.legIds.size() / 2);
    auto watched = [&](bool pause) {
        if (watch)
            watch(scenario);
        return pause;
    };
    if (!pilot.fly(longestFlightSeconds,
                   [&] { return watched(scenario.fms().activeRoute().activeWaypointIndex() >= middle); }))
        scenario.takeCockpitPictures();
    EXPECT_TRUE(pilot.fly(longestFlightSeconds, [&] { return watched(false); }))
        << "still flying " << scenario.legs().back().id;
    scenario.stopRecording();
    scenario.takeCockpitPictures();
    for (const testkit::FlownLeg& leg : scenario.legs())
        std::printf(
            "%s: leg %u %s from %.0f s, established at %.0f s, largest cross-track error %.3f NM at %.0f s\n",
            flight.name.c_str(), leg.index, leg.id.c_str(), leg.enteredSeconds, leg.establishedSeconds,
            leg.largestCrossTrackNm, leg.largestAtSeconds);
    for (const std::string& problem : scenario.problems(tolerances))
        ADD_FAILURE() << problem;
    for (const std::string& problem : scenario.unexpectedMessages(expectedMessages))
        ADD_FAILURE() << problem;
    EXPECT_GT(scenario.legs().size(), 2u);
    scenario.writePictures(flight.name, tolerances);
}

class SampleProcedureFlight : public testkit::LoadedPluginTest {};

const ProcedureFlight& firstFlight(bool (*wanted)(const ProcedureFlight&)) {
    const std::vector<ProcedureFlight>& flights = flighttest::sampleRegionFlights();
    const auto found = std::find_if(flights.begin(), flights.end(), wanted);
    if (found == flights.end())
        throw std::logic_error("the sample region has no such flight");
    return *found;
}

// Its pictures are the README's (docs/departure-*.png, copied from test-pictures/flights/): the crew
// fills PERF INIT, so that LEGS, PROGRESS and the map show the predictions.
TEST_F(SampleProcedureFlight, DepartureWithATransition) {
    flyProcedure(aircraft_, firstFlight([](const ProcedureFlight& flight) {
                     return flight.departure && !flight.sidTransition.empty();
                 }),
                 testkit::FlightTolerances(), true);
}

TEST_F(SampleProcedureFlight, ArrivalIntoAnApproachWithItsTransitionAndMissedApproach) {
    flyProcedure(aircraft_, firstFlight([](const ProcedureFlight& flight) {
                     return !flight.star.empty() && !flight.approach.empty() &&
                            !flight.approachTransition.empty();
                 }),
                 testkit::FlightTolerances());
}

// The VOR/DME 12 at KEAT ends its final at a missed-approach point a few hundredths of a mile from the
// threshold, off its edge: the missed approach is guided along its published course from that point,
// not along a line planned from the direction of the hop from there to the threshold.
TEST_F(SampleProcedureFlight, AMissedApproachFromAPointBesideTheThresholdIsGuidedOnItsPublishedCourse) {
    const ProcedureFlight& flight = firstFlight([](const ProcedureFlight& candidate) {
        return candidate.destination == "KEAT" && candidate.approach == "D12" && candidate.star.empty();
    });
    int samples = 0;
    double largestOffNm = 0.0;
    flyProcedure(
        aircraft_, flight, testkit::FlightTolerances(), false, [&](testkit::FlightScenario& scenario) {
            const Corvane::Navigation::FlightRoute& route = scenario.fms().activeRoute();
            const std::uint32_t active = route.activeWaypointIndex();
            if (active >= route.size() || static_cast<int>(active) <= route.destinationIndex())
                return;
            const Corvane::Navigation::Waypoint& leg = route.waypoints()[active];
            const auto coded = leg.codedCourse();
            if (!leg.endsAtAltitude() || leg.startFix() == nullptr || !coded)
                return;
            // The published line: from the leg's fix on its course, true there; the guidance's point abeam
            // the aircraft on the line it flies.
            const Corvane::Navigation::LatLonPair fix = leg.startFix()->position();
            const double trueCourse =
                coded->radians - scenario.fms().magnetic_variation_.variationAt(*leg.startFix());
            const Corvane::Navigation::LatLonPair abeam = scenario.fms().lnav_.abeam_point_;
            const double fromFixNm = fix.distanceTo(abeam).get();
            if (fromFixNm < 0.5)
                return;
            ++samples;
            largestOffNm = std::max(largestOffNm,
                                    std::fabs(std::sin(fix.courseTo(abeam).rad() - trueCourse) * fromFixNm));
        });
    EXPECT_GT(samples, 20) << "the climb-out was hardly flown";
    EXPECT_LT(largestOffNm, 0.1);
}

class ExhaustiveSampleProcedureFlights : public testkit::LoadedPluginTest,
                                         public ::testing::WithParamInterface<ProcedureFlight> {};

TEST_P(ExhaustiveSampleProcedureFlights, FliesEveryLegInOrderOnItsPath) {
    flyProcedure(aircraft_, GetParam(), testkit::FlightTolerances());
}

INSTANTIATE_TEST_SUITE_P(SampleRegion, ExhaustiveSampleProcedureFlights,
                         ::testing::ValuesIn(flighttest::sampleRegionFlights()),
                         [](const ::testing::TestParamInfo<ProcedureFlight>& info) {
                             return info.param.name;
                         });

} // namespace
